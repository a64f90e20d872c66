// Console key events as the DOS character stream: see key_events.h.
#include "platform/windows/key_events.h"

#include "platform/pc_keys.h"

namespace {

constexpr DWORD kAlt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

// 1 and the PC's key when vk is an extended key.
int extended_key(WORD vk, PcKey* key) {
    switch (vk) {
        case VK_HOME: *key = PcKey::kHome; return 1;
        case VK_UP: *key = PcKey::kUp; return 1;
        case VK_PRIOR: *key = PcKey::kPgUp; return 1;
        case VK_LEFT: *key = PcKey::kLeft; return 1;
        case VK_RIGHT: *key = PcKey::kRight; return 1;
        case VK_END: *key = PcKey::kEnd; return 1;
        case VK_DOWN: *key = PcKey::kDown; return 1;
        case VK_NEXT: *key = PcKey::kPgDn; return 1;
        case VK_INSERT: *key = PcKey::kIns; return 1;
        case VK_DELETE: *key = PcKey::kDel; return 1;
        default: break;
    }
    if (vk < VK_F1 || vk > VK_F12) return 0;
    *key = pc_function_key(vk - VK_F1 + 1);
    return 1;
}

int pc_modifiers(DWORD state) {
    return ((state & kAlt) != 0 ? kPcAlt : 0) | ((state & kCtrl) != 0 ? kPcCtrl : 0) |
           ((state & SHIFT_PRESSED) != 0 ? kPcShift : 0);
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
    return pc_typed_byte(ch);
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
        case VK_ESCAPE: return one(kPcEsc, out);
        case VK_RETURN: return one(kPcEnter, out);
        case VK_BACK: return one(kPcBackspace, out);
        case VK_TAB: return one(kPcTab, out);
        default: break;
    }
    PcKey key{};
    if (extended_key(vk, &key) == 1) {
        out[0] = 0;
        out[1] = pc_scan(key, pc_modifiers(event.dwControlKeyState));
        return 2;
    }
    // Alt with a key is no typed character (AltGr, Ctrl and Alt together, is).
    const DWORD state = event.dwControlKeyState;
    if ((state & kAlt) != 0 && (state & kCtrl) == 0) return 0;
    const int code = typed_byte(ch);
    return code >= 0 ? one(static_cast<uint8_t>(code), out) : 0;
}
