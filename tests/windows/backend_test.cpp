// The pure parts of the Windows console backend, cross-built and run under
// wine: key events into the DOS character stream, the frame's changed
// rectangle and its cells, the wheel and motion counters.
#include "platform/windows/backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/windows/console_frame.h"
#include "platform/windows/key_events.h"

// The mouse driver reads the console before it answers: nothing to read here.
void input_pump() {}

namespace {

constexpr DWORD kShift = SHIFT_PRESSED;
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED;
constexpr DWORD kAlt = LEFT_ALT_PRESSED;
constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;

struct KeyCase {
    const char* name;
    BOOL down;
    WORD vk;
    WCHAR ch;
    DWORD state;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> bytes_of(const KeyCase& c) {
    KEY_EVENT_RECORD event{};
    event.bKeyDown = c.down;
    event.wRepeatCount = 1;
    event.wVirtualKeyCode = c.vk;
    event.uChar.UnicodeChar = c.ch;
    event.dwControlKeyState = c.state;
    uint8_t out[2] = {0xEE, 0xEE};
    const int n = key_event_bytes(event, out);
    return {out, out + n};
}

TEST(WindowsKeys, EventsBecomeTheDosCharacterStream) {
    const KeyCase cases[] = {
        {"Esc with character 0", TRUE, VK_ESCAPE, 0, 0, {27}},
        {"Esc with character 1Bh", TRUE, VK_ESCAPE, 0x1B, 0, {27}},
        {"Enter", TRUE, VK_RETURN, '\r', 0, {13}},
        {"Backspace", TRUE, VK_BACK, 8, 0, {8}},
        {"Tab", TRUE, VK_TAB, '\t', 0, {9}},
        {"Up", TRUE, VK_UP, 0, 0, {0, 72}},
        {"Down", TRUE, VK_DOWN, 0, 0, {0, 80}},
        {"PgDn", TRUE, VK_NEXT, 0, 0, {0, 81}},
        {"Home", TRUE, VK_HOME, 0, 0, {0, 71}},
        {"End", TRUE, VK_END, 0, 0, {0, 79}},
        {"Del", TRUE, VK_DELETE, 0, 0, {0, 83}},
        {"F1", TRUE, VK_F1, 0, 0, {0, 59}},
        {"F2", TRUE, VK_F2, 0, 0, {0, 60}},
        {"Shift-F1", TRUE, VK_F1, 0, kShift, {0, 84}},
        {"Ctrl-F1", TRUE, VK_F1, 0, kCtrl, {0, 94}},
        {"Alt-F1", TRUE, VK_F1, 0, kAlt, {0, 104}},
        {"F11", TRUE, VK_F11, 0, 0, {0, 133}},
        {"Ctrl-Up", TRUE, VK_UP, 0, kCtrl, {0, 141}},
        {"Ctrl-PgDn", TRUE, VK_NEXT, 0, kCtrl, {0, 118}},
        {"a", TRUE, 'A', 'a', 0, {'a'}},
        {"Shift-a", TRUE, 'A', 'A', kShift, {'A'}},
        {"Ctrl-X", TRUE, 'X', 0x18, kCtrl, {24}},
        {"e acute", TRUE, 0, 0x00E9, 0, {0x82}},
        {"light shade", TRUE, 0, 0x2591, 0, {0xB0}},
        {"euro sign: not in code page 437", TRUE, 0, 0x20AC, 0, {}},
        {"a surrogate half", TRUE, 0, 0xD83D, 0, {}},
        {"numeric pad 5", TRUE, VK_NUMPAD5, '5', 0, {'5'}},
        {"AltGr with a character", TRUE, 'Q', '@', kAltGr, {'@'}},
        {"Alt with a letter", TRUE, 'A', 'a', kAlt, {}},
        {"release of a", FALSE, 'A', 'a', 0, {}},
        {"release of Up", FALSE, VK_UP, 0, 0, {}},
        {"Shift alone", TRUE, VK_SHIFT, 0, kShift, {}},
        {"Ctrl alone", TRUE, VK_CONTROL, 0, kCtrl, {}},
        {"Alt alone", TRUE, VK_MENU, 0, kAlt, {}},
        {"Caps Lock", TRUE, VK_CAPITAL, 0, 0, {}},
        {"Alt and the numeric pad: the character with Alt's release", FALSE, VK_MENU, 0x00E9, 0, {0x82}},
        {"Alt's release alone", FALSE, VK_MENU, 0, 0, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bytes_of(c), c.bytes);
    }
}

std::vector<uint8_t> blank_page() {
    std::vector<uint8_t> page(kScreenBytes);
    for (int i = 0; i < kScreenCells; ++i) {
        page[2 * static_cast<size_t>(i)] = ' ';
        page[2 * static_cast<size_t>(i) + 1] = 0x07;
    }
    return page;
}

void put(std::vector<uint8_t>& page, int row, int column, uint8_t ch, uint8_t attribute) {
    const size_t i = 2 * static_cast<size_t>(row * kScreenColumns + column);
    page[i] = ch;
    page[i + 1] = attribute;
}

struct Rect {
    int left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};

void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

// The rectangle of one frame, or none.
std::vector<Rect> frame_rect(ConsoleFrame* frame, const std::vector<uint8_t>& page) {
    SMALL_RECT r{};
    if (console_frame_update(frame, page.data(), &r) == 0) return {};
    return {Rect{r.Left, r.Top, r.Right, r.Bottom}};
}

TEST(WindowsFrame, OnlyTheRectangleAroundWhatChanged) {
    static ConsoleFrame frame;
    std::vector<uint8_t> page = blank_page();
    EXPECT_EQ(frame_rect(&frame, page), (std::vector<Rect>{{0, 0, 79, 24}})) << "the first frame is whole";
    EXPECT_EQ(frame_rect(&frame, page), std::vector<Rect>{}) << "nothing changed";
    put(page, 10, 5, 'x', 0x07);
    EXPECT_EQ(frame_rect(&frame, page), (std::vector<Rect>{{5, 10, 5, 10}}));
    put(page, 2, 70, 'y', 0x07);
    put(page, 20, 3, 'z', 0x07);
    EXPECT_EQ(frame_rect(&frame, page), (std::vector<Rect>{{3, 2, 70, 20}}));
    put(page, 24, 79, 'z', 0x1E);
    EXPECT_EQ(frame_rect(&frame, page), (std::vector<Rect>{{79, 24, 79, 24}})) << "a colour alone";
    frame.valid = false;
    EXPECT_EQ(frame_rect(&frame, page), (std::vector<Rect>{{0, 0, 79, 24}})) << "an unknown console";
}

TEST(WindowsFrame, CellsAreCodePage437GlyphsWithTheAttributeAsItIs) {
    struct CellCase {
        uint8_t ch, attribute;
        WCHAR glyph;
    };
    const CellCase cases[] = {
        {0xB3, 0x1E, 0x2502}, {0xB0, 0x07, 0x2591}, {0x18, 0x70, 0x2191},
        {0x00, 0x07, L' '},   {'A', 0x9F, L'A'},  // bit 7: the console's bright background
        {0xFE, 0xCE, 0x25A0},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ch));
        const CHAR_INFO cell = console_cell(c.ch, c.attribute);
        EXPECT_EQ(cell.Char.UnicodeChar, c.glyph);
        EXPECT_EQ(cell.Attributes, c.attribute);
    }
}

// The title and the size message hold the author's UTF-8 title: each
// character one UTF-16 unit (or a pair), never one unit per byte.
TEST(WindowsText, Utf8TitlesBecomeTheirCharacters) {
    struct TextCase {
        const char* utf8;
        std::wstring wide;
    };
    const TextCase cases[] = {
        {"ZOQ-DoX", L"ZOQ-DoX"},
        {"Widget-Handbuch f\xC3\xBCr Autoren", L"Widget-Handbuch f\u00FCr Autoren"},
        {"Merci d\xE2\x80\x99"
         "avoir lu",
         L"Merci d\u2019avoir lu"},
        {"\xF0\x9F\x93\x96", L"\xD83D\xDCD6"},
        {"", L""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(console_wide(c.utf8), c.wide);
    }
}

MOUSE_EVENT_RECORD mouse_at(SHORT column, SHORT row, DWORD flags, SHORT wheel = 0) {
    MOUSE_EVENT_RECORD event{};
    event.dwMousePosition = COORD{column, row};
    event.dwEventFlags = flags;
    event.dwButtonState = static_cast<DWORD>(static_cast<WORD>(wheel)) << 16;
    return event;
}

std::vector<int> vertical_reads(int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        int16_t h = 0;
        int16_t v = 0;
        mdrv_read_motion(&h, &v);
        out.push_back(v);
    }
    return out;
}

TEST(WindowsMouse, WheelNotchesOf120AndMotionInRows) {
    struct WheelCase {
        const char* name;
        std::vector<SHORT> deltas;
        std::vector<int> reads;
    };
    const WheelCase cases[] = {
        {"a notch up", {120}, {-1, 0}},
        {"a notch down", {-120}, {1, 0}},
        {"two notches in one event", {240}, {-1, -1, 0}},
        {"three thirds of a notch", {40, 40, 40}, {-1, 0}},
        {"two thirds: no notch yet", {40, 40}, {0}},
        {"up then down", {120, -120}, {-1, 1, 0}},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        mouse_start();
        for (SHORT d : c.deltas) mouse_event(mouse_at(40, 12, MOUSE_WHEELED, d));
        EXPECT_EQ(vertical_reads(static_cast<int>(c.reads.size())), c.reads);
    }
    mouse_start();
    mouse_event(mouse_at(10, 5, MOUSE_MOVED));
    EXPECT_EQ(mouse_motion_waiting(), 0) << "the first event only places the mouse";
    mouse_event(mouse_at(12, 8, MOUSE_MOVED));
    mouse_event(mouse_at(12, 7, MOUSE_MOVED));
    EXPECT_EQ(mouse_motion_waiting(), 1);
    int16_t h = 0;
    int16_t v = 0;
    mdrv_read_motion(&h, &v);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(v, 2);
    mdrv_read_motion(&h, &v);
    EXPECT_EQ(v, 0) << "a read clears the counters";
}

}  // namespace
