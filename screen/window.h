// TextWindow: a rectangle with a one-row edge above and below its interior,
// which can be opened with the screen area under it saved in one of six save
// slots and put back when it closes.
//
// Interior position (c, r), counted from 1, is screen cell (x + c, y + r);
// column 0 and row 0 are the frame column and the top edge. Nothing clips.
#pragma once

#include <cstdint>

struct TextWindow {
    int16_t x;       // frame column, just left of the interior
    int16_t y;       // frame row: the top edge
    int16_t width;   // interior columns
    int16_t height;  // interior rows
    int16_t right;   // x + width + 1
    int16_t bottom;  // y + height + 1
    int16_t fg;
    int16_t bg;
    int16_t slot;       // save slot 1..6 while open with saving, else 0
    int16_t cursor;     // cell index of the next plain write
    int16_t attribute;  // attribute of plain writes
};

constexpr int kSaveSlots = 6;

// The full-screen window (frame corner 0, 0): its interior positions are
// absolute screen positions. Filled before the program's entry point.
TextWindow* screen_window();

// Fills record (or, given nullptr, a record allocated from the heap) and
// returns it. x 0 with y not 0 centres the window: x = (78 - width) / 2 + 1.
// A record that cannot be allocated ends the program ("ERROR: Not enuff memory!").
TextWindow* window_create(TextWindow* record, int16_t x, int16_t y, int16_t width, int16_t height, int16_t fg,
                          int16_t bg);
// Releases a record that window_create allocated.
void window_destroy(TextWindow* window);
// save == 1 saves the area under the window first (fatal exits when no slot
// is free or no memory is left); then the window is drawn.
void window_open(TextWindow* window, int16_t save);
// Puts back the saved area and frees its slot; nothing for a window without one.
void window_close(TextWindow* window);
// Top edge "▀" white on bg, bottom edge "▄" dark grey on bg, then clears.
void window_draw(TextWindow* window);
// Blanks the interior in the current attribute, moving cursor behind it.
void window_clear(TextWindow* window);
void window_save_area(TextWindow* window, int16_t slot);
void window_restore_area(TextWindow* window, int16_t slot);
// New background; the attribute keeps its foreground nibble.
void window_set_background(TextWindow* window, int16_t bg);
int16_t window_foreground(const TextWindow* window);
int16_t window_background(const TextWindow* window);

// 1 when the save slot (1..6) belongs to an open window, else 0.
int window_slot_in_use(int16_t slot);
// Frees every save slot and fills screen_window again, as at start-up.
void window_module_reset();
