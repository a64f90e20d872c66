// Key codes and key sets.
//
// KeyCode: an ordinary key is its character code 1..255; an extended key is
// 100 + its scan code (F1 = 159, Up = 172, PgDn = 181 ...). The two ranges
// overlap; only the caller's key sets tell them apart.
//
// KeySet: a NUL-terminated byte string of accepted codes, in which two dots
// between two bytes also accept every code strictly between them (compared as
// signed 8-bit values). Ranges chain ("a..c..e"); a final ".." is two dots.
#pragma once

#include <cstdint>

#include "platform/platform.h"

using KeyCode = int16_t;

// The scan codes of the extended keys the system reads: the byte that follows
// the 0 in the character stream, and what an extended key set lists. The
// keyboard's own table (pc_scan, through platform/platform.h) gives them.
// clang-format off
enum : uint8_t {
    kScanF1 = pc_scan(PcKey::kF1), kScanF2 = pc_scan(PcKey::kF2), kScanF3 = pc_scan(PcKey::kF3),
    kScanF4 = pc_scan(PcKey::kF4), kScanF5 = pc_scan(PcKey::kF5), kScanF6 = pc_scan(PcKey::kF6),
    kScanHome = pc_scan(PcKey::kHome), kScanUp = pc_scan(PcKey::kUp), kScanPgUp = pc_scan(PcKey::kPgUp),
    kScanLeft = pc_scan(PcKey::kLeft), kScanRight = pc_scan(PcKey::kRight), kScanEnd = pc_scan(PcKey::kEnd),
    kScanDown = pc_scan(PcKey::kDown), kScanPgDn = pc_scan(PcKey::kPgDn), kScanDel = pc_scan(PcKey::kDel)
};

// An extended key's KeyCode is this plus its scan code.
constexpr KeyCode kExtendedKeyBase = 100;

enum : KeyCode {
    kKeyBackspace = kPcBackspace, kKeyEnter = kPcEnter, kKeyCtrlX = pc_ctrl_letter('X'), kKeyEsc = kPcEsc,
    kKeySpace = 32,
    kKeyF1 = kExtendedKeyBase + kScanF1, kKeyF2 = kExtendedKeyBase + kScanF2,
    kKeyF3 = kExtendedKeyBase + kScanF3, kKeyF4 = kExtendedKeyBase + kScanF4,
    kKeyF5 = kExtendedKeyBase + kScanF5, kKeyF6 = kExtendedKeyBase + kScanF6,
    kKeyHome = kExtendedKeyBase + kScanHome, kKeyUp = kExtendedKeyBase + kScanUp,
    kKeyPgUp = kExtendedKeyBase + kScanPgUp, kKeyLeft = kExtendedKeyBase + kScanLeft,
    kKeyRight = kExtendedKeyBase + kScanRight, kKeyEnd = kExtendedKeyBase + kScanEnd,
    kKeyDown = kExtendedKeyBase + kScanDown, kKeyPgDn = kExtendedKeyBase + kScanPgDn,
    kKeyDel = kExtendedKeyBase + kScanDel
};
// clang-format on

// The capital of a..z; every other code, 128..255 included, as it is. The
// one folding of the system: upcase keys and the search's ignored case.
// Inline, as the search folds every character of the lines it scans.
constexpr int key_upcase(int c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }
// The 1-based position of the byte that admits key (for a range, that of its
// first dot), or 0.
int16_t key_in_set(int8_t key, const char* set);
// Tells the platform which keys a read by these sets takes (kbd_reads): every
// code they admit, a..z too where upcase is set and A..Z are admitted.
void key_sets_announce(const char* normal_set, const char* extended_set, int16_t upcase);
// Reads key presses until one is admitted: an ordinary key by normal_set
// (a..z upper-cased first when upcase is set), an extended key by its scan
// code in extended_set. Others are dropped silently, both bytes of an
// extended key included. The sets are announced first.
KeyCode read_key_in_sets(const char* normal_set, const char* extended_set, int16_t upcase);
// 1 when the last key read_key_in_sets returned was an extended key, 0 when
// it was a typed character: a reader whose normal set admits codes of 159
// and more (letters of the code page) tells á (160) from F2 by it.
int16_t key_was_extended();
// The last key's kind back to its start value (typed).
void keys_module_reset();
