// The PC keyboard as the DOS character stream gives it: the scan code of
// each extended key alone and with Shift, Ctrl or Alt (the byte that follows
// the 0), the bytes of the keys that are ordinary characters, and the byte a
// typed character gives. Every backend turns its keys into these; the
// system names the scan codes it reads in input/keys.h.
#pragma once

#include <cstdint>

// The extended keys that have a plain, a Shift, a Ctrl and an Alt code.
// clang-format off
enum class PcKey : uint8_t {
    kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
    kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown, kPgDn, kIns, kDel,
};
// clang-format on
constexpr int kPcKeyCount = 22;

// Modifier bits of a key press.
constexpr int kPcShift = 1;
constexpr int kPcCtrl = 2;
constexpr int kPcAlt = 4;

struct PcKeyCodes {
    const char* name;  // as the keyboard's cap reads: "F1", "Up", "PgDn"
    uint8_t plain, shift, ctrl, alt;
};

// clang-format off
constexpr PcKeyCodes kPcKeys[kPcKeyCount] = {
    {"F1", 59, 84, 94, 104},  {"F2", 60, 85, 95, 105},   {"F3", 61, 86, 96, 106},
    {"F4", 62, 87, 97, 107},  {"F5", 63, 88, 98, 108},   {"F6", 64, 89, 99, 109},
    {"F7", 65, 90, 100, 110}, {"F8", 66, 91, 101, 111},  {"F9", 67, 92, 102, 112},
    {"F10", 68, 93, 103, 113}, {"F11", 133, 135, 137, 139}, {"F12", 134, 136, 138, 140},
    // The grey keys: Shift does not change their code.
    {"Home", 71, 71, 119, 151}, {"Up", 72, 72, 141, 152},    {"PgUp", 73, 73, 132, 153},
    {"Left", 75, 75, 115, 155}, {"Right", 77, 77, 116, 157}, {"End", 79, 79, 117, 159},
    {"Down", 80, 80, 145, 160}, {"PgDn", 81, 81, 118, 161},  {"Ins", 82, 82, 146, 162},
    {"Del", 83, 83, 147, 163},
};
// clang-format on

// The scan code of key pressed with modifiers: Alt wins over Ctrl, Ctrl over
// Shift, as the keyboard's handler reads the shift states.
constexpr uint8_t pc_scan(PcKey key, int modifiers = 0) {
    const PcKeyCodes& k = kPcKeys[static_cast<int>(key)];
    if ((modifiers & kPcAlt) != 0) return k.alt;
    if ((modifiers & kPcCtrl) != 0) return k.ctrl;
    if ((modifiers & kPcShift) != 0) return k.shift;
    return k.plain;
}

// F1..F12 by number (1..12).
constexpr PcKey pc_function_key(int n) { return static_cast<PcKey>(static_cast<int>(PcKey::kF1) + n - 1); }

// Extended codes of keys outside the table.
constexpr uint8_t kPcScanShiftTab = 15;
constexpr uint8_t kPcScanCtrlAt = 3;  // Ctrl-@: the character 0 cannot stand for itself

// Keys that are ordinary characters.
constexpr uint8_t kPcBackspace = 8;
constexpr uint8_t kPcTab = 9;
constexpr uint8_t kPcEnter = 13;
constexpr uint8_t kPcEsc = 27;

// Ctrl and a letter (A..Z or a..z): 1..26.
constexpr uint8_t pc_ctrl_letter(char letter) { return static_cast<uint8_t>((letter & 0x1F)); }

// The byte a typed character gives: its code page 437 byte, or -1 when code
// page 437 lacks it or keeps it below 20h or at 7Fh (a glyph there would
// read as a control key).
int pc_typed_byte(char32_t code_point);
