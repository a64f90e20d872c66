// Window records, their save slots and their edges.
#include "screen/window.h"

#include <cstddef>

#include "fatal/fatal.h"
#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/window_text.h"

namespace {

struct SaveSlot {
    uint8_t* area = nullptr;  // the saved cells, row-major, two bytes each
    int16_t in_use = 0;
};

TextWindow the_screen_window{};
SaveSlot save_slots[kSaveSlots + 1];  // slot 0 stands for none and is never used

// Cells of the area under a window: interior, both edge rows, one column on
// each side. Counted in full width, so no window can overrun its block.
size_t area_cells(const TextWindow* w) {
    const long rows = static_cast<long>(w->bottom) - w->y + 1;
    const long columns = static_cast<long>(w->right) - w->x + 1;
    return rows > 0 && columns > 0 ? static_cast<size_t>(rows * columns) : 0;
}

}  // namespace

TextWindow* screen_window() { return &the_screen_window; }

TextWindow* window_create(TextWindow* record, int16_t x, int16_t y, int16_t width, int16_t height, int16_t fg,
                          int16_t bg) {
    if (record == nullptr) {
        record = static_cast<TextWindow*>(heap_alloc(sizeof(TextWindow)));
        if (record == nullptr) fatal_exit(kFatalNoMemory);
    }
    record->width = width;
    record->height = height;
    // The window with its two frame columns centred on the screen; the
    // difference is taken on 16 bits before the signed halving.
    if (x == 0 && y != 0) x = static_cast<int16_t>(static_cast<int16_t>(kScreenColumns - 2 - width) / 2 + 1);
    record->x = x;
    record->y = y;
    record->right = static_cast<int16_t>(x + width + 1);
    record->bottom = static_cast<int16_t>(y + height + 1);
    record->fg = fg;
    record->bg = bg;
    record->slot = 0;
    record->cursor = cell_index(x, y);
    record->attribute = make_attribute(fg, bg);
    return record;
}

void window_destroy(TextWindow* window) { heap_free(window); }

void window_open(TextWindow* window, int16_t save) {
    if (save == 1) {
        int16_t n = 1;
        while (n <= kSaveSlots && save_slots[n].in_use != 0) ++n;
        if (n > kSaveSlots) fatal_exit(kFatalUnknown);
        window_save_area(window, n);
        window->slot = n;
        save_slots[n].in_use = 1;
    }
    window_draw(window);
}

void window_save_area(TextWindow* window, int16_t slot) {
    auto* area = static_cast<uint8_t*>(heap_alloc(area_cells(window) * 2 + 1));
    if (area == nullptr) fatal_exit(kFatalNoMemory);
    save_slots[slot].area = area;
    // Wider counters than the fields, so a bound of 32767 still ends the walk.
    for (int row = window->y; row <= window->bottom; ++row) {
        for (int column = window->x; column <= window->right; ++column) {
            const int16_t index = cell_index(static_cast<int16_t>(column), static_cast<int16_t>(row));
            *area++ = cell_char(index);
            *area++ = cell_attribute(index);
        }
    }
}

void window_restore_area(TextWindow* window, int16_t slot) {
    const uint8_t* area = save_slots[slot].area;
    for (int row = window->y; row <= window->bottom; ++row) {
        for (int column = window->x; column <= window->right; ++column) {
            cell_store(cell_index(static_cast<int16_t>(column), static_cast<int16_t>(row)), area[0], area[1]);
            area += 2;
        }
    }
}

void window_close(TextWindow* window) {
    const int16_t slot = window->slot;
    if (slot == 0) return;
    window_restore_area(window, slot);
    heap_free(save_slots[slot].area);
    save_slots[slot].area = nullptr;
    save_slots[slot].in_use = 0;
    window->slot = 0;
}

void window_draw(TextWindow* window) {
    for (int i = 0; i < window->width; ++i)
        window_put_char_colored(screen_window(), 223, static_cast<int16_t>(window->x + 1 + i), window->y,
                                kWhite, window->bg);
    for (int i = 0; i < window->width; ++i)
        window_put_char_colored(screen_window(), 220, static_cast<int16_t>(window->x + 1 + i), window->bottom,
                                kDarkGrey, window->bg);
    window_clear(window);
}

void window_clear(TextWindow* window) {
    for (int row = 1; row <= window->height; ++row)
        for (int column = 1; column <= window->width; ++column)
            window_put_char(window, ' ', static_cast<int16_t>(column), static_cast<int16_t>(row));
}

void window_set_background(TextWindow* window, int16_t bg) {
    window->bg = bg;
    window->attribute = static_cast<int16_t>((window->attribute & 0x0F) | (bg << 4));
}

int16_t window_foreground(const TextWindow* window) { return window->fg; }

int16_t window_background(const TextWindow* window) { return window->bg; }

int window_slot_in_use(int16_t slot) {
    return slot >= 1 && slot <= kSaveSlots && save_slots[slot].in_use != 0 ? 1 : 0;
}

void window_module_reset() {
    // The blocks themselves belong to the heap of the run being reset.
    for (SaveSlot& s : save_slots) s = SaveSlot{};
    window_create(&the_screen_window, 0, 0, kScreenColumns, kScreenRows, kBlack, kBlue);
}
