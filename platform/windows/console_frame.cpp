// Console cells of page 0: see console_frame.h.
#include "platform/windows/console_frame.h"

#include "codepage/codepage.h"

CHAR_INFO console_cell(uint8_t character, uint8_t attribute) {
    CHAR_INFO cell{};
    // Every glyph of code page 437 lies in the Basic Multilingual Plane.
    cell.Char.UnicodeChar = static_cast<WCHAR>(codepage_to_unicode(character));
    cell.Attributes = attribute;
    return cell;
}

int console_frame_update(ConsoleFrame* frame, const uint8_t* page, SMALL_RECT* changed) {
    int top = kScreenRows;
    int bottom = -1;
    int left = kScreenColumns;
    int right = -1;
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < kScreenColumns; ++column) {
            const int i = row * kScreenColumns + column;
            const CHAR_INFO cell = console_cell(page[2 * i], page[2 * i + 1]);
            CHAR_INFO& shown = frame->cells[i];
            if (frame->valid && shown.Char.UnicodeChar == cell.Char.UnicodeChar &&
                shown.Attributes == cell.Attributes)
                continue;
            shown = cell;
            if (row < top) top = row;
            bottom = row;
            if (column < left) left = column;
            if (column > right) right = column;
        }
    }
    frame->valid = true;
    if (bottom < 0) return 0;
    *changed = SMALL_RECT{static_cast<SHORT>(left), static_cast<SHORT>(top), static_cast<SHORT>(right),
                          static_cast<SHORT>(bottom)};
    return 1;
}

std::wstring console_wide(const char* utf8) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length - 1));  // the terminating zero
    return wide;
}

std::string console_utf8(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::string();
    std::string utf8(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}
