// The cells of a frame: page 0 as console cells (code page 437 glyphs in
// Unicode, the attribute byte as it is), kept as the console shows them, so
// that a frame is the rectangle around what changed, written in one call.
// Pure: no console handle.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "codepage/text_screen.h"

struct ConsoleFrame {
    CHAR_INFO cells[kScreenCells];  // what the console shows, once valid
    bool valid = false;             // false: the next frame is the whole screen
};

// The console cell of one character and attribute byte. Bit 7 of the
// attribute is the console's bright background (it has no blink).
CHAR_INFO console_cell(uint8_t character, uint8_t attribute);
// Takes page (4000 bytes) into frame->cells. Returns 1 and the rectangle
// (0-based, inclusive) that holds every changed cell, or 0 when nothing
// changed. Every cell of the screen counts as changed while frame is not
// valid; frame is valid afterwards.
int console_frame_update(ConsoleFrame* frame, const uint8_t* page, SMALL_RECT* changed);
// A UTF-8 text (the title, a message that holds it) as the console's
// UTF-16; a sequence that is not UTF-8 becomes U+FFFD.
std::wstring console_wide(const char* utf8);
// The console's UTF-16 (a command-line argument, the system's words for an
// error) as UTF-8; a lone surrogate becomes U+FFFD.
std::string console_utf8(const std::wstring& wide);
