// Console key events as the DOS character stream: see key_events.h.
#include "platform/windows/key_events.h"

#include "codepage/cp437.h"

namespace {

constexpr DWORD kAlt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

// Scan codes of an extended key: plain, with Shift, with Ctrl, with Alt.
struct ScanCodes {
    uint8_t plain, shift, ctrl, alt;
};

// 1 and the key's scan codes when vk is an extended key.
int extended_key(WORD vk, ScanCodes* codes) {
    switch (vk) {
        case VK_HOME: *codes = {71, 71, 119, 151}; return 1;
        case VK_UP: *codes = {72, 72, 141, 152}; return 1;
        case VK_PRIOR: *codes = {73, 73, 132, 153}; return 1;
        case VK_LEFT: *codes = {75, 75, 115, 155}; return 1;
        case VK_RIGHT: *codes = {77, 77, 116, 157}; return 1;
        case VK_END: *codes = {79, 79, 117, 159}; return 1;
        case VK_DOWN: *codes = {80, 80, 145, 160}; return 1;
        case VK_NEXT: *codes = {81, 81, 118, 161}; return 1;
        case VK_INSERT: *codes = {82, 82, 146, 162}; return 1;
        case VK_DELETE: *codes = {83, 83, 147, 163}; return 1;
        case VK_F11: *codes = {133, 135, 137, 139}; return 1;
        case VK_F12: *codes = {134, 136, 138, 140}; return 1;
        default: break;
    }
    if (vk < VK_F1 || vk > VK_F10) return 0;
    const auto i = static_cast<uint8_t>(vk - VK_F1);
    *codes = {static_cast<uint8_t>(59 + i), static_cast<uint8_t>(84 + i), static_cast<uint8_t>(94 + i),
              static_cast<uint8_t>(104 + i)};
    return 1;
}

uint8_t scan_for(const ScanCodes& codes, DWORD state) {
    if ((state & kAlt) != 0) return codes.alt;
    if ((state & kCtrl) != 0) return codes.ctrl;
    if ((state & SHIFT_PRESSED) != 0) return codes.shift;
    return codes.plain;
}

bool modifier_only(WORD vk) {
    switch (vk) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_LMENU:
        case VK_RMENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL: return true;
        default: return false;
    }
}

// The code page 437 byte of a typed character: control characters (Ctrl
// with a letter) as they are, others by their glyph; -1 when it has none.
int typed_byte(WCHAR ch) {
    if (ch == 0 || (ch >= 0xD800 && ch <= 0xDFFF)) return -1;
    if (ch < 0x20 || ch == 0x7F) return ch;
    return cp437_from_unicode(ch);
}

int one(uint8_t byte, uint8_t out[2]) {
    out[0] = byte;
    return 1;
}

}  // namespace

int key_event_bytes(const KEY_EVENT_RECORD& event, uint8_t out[2]) {
    const WORD vk = event.wVirtualKeyCode;
    const WCHAR ch = event.uChar.UnicodeChar;
    if (event.bKeyDown == 0) {
        // Alt and digits on the numeric pad: the character comes with Alt's release.
        if (vk == VK_MENU && ch != 0) {
            const int code = typed_byte(ch);
            return code >= 0 ? one(static_cast<uint8_t>(code), out) : 0;
        }
        return 0;
    }
    if (modifier_only(vk)) return 0;
    switch (vk) {
        case VK_ESCAPE: return one(27, out);
        case VK_RETURN: return one(13, out);
        case VK_BACK: return one(8, out);
        case VK_TAB: return one(9, out);
        default: break;
    }
    ScanCodes codes{};
    if (extended_key(vk, &codes) == 1) {
        out[0] = 0;
        out[1] = scan_for(codes, event.dwControlKeyState);
        return 2;
    }
    // Alt with a key is no typed character (AltGr, Ctrl and Alt together, is).
    const DWORD state = event.dwControlKeyState;
    if ((state & kAlt) != 0 && (state & kCtrl) == 0) return 0;
    const int code = typed_byte(ch);
    return code >= 0 ? one(static_cast<uint8_t>(code), out) : 0;
}
