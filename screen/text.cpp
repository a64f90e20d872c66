// The text output that is not a window's own: attribute runs on absolute
// cells and the message box.
#include "screen/text.h"

#include <cstring>

#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/tell.h"
#include "screen/window.h"
#include "screen/window_text.h"

namespace {

int16_t text_length(const char* text) { return static_cast<int16_t>(std::strlen(text)); }

uint8_t low_byte(int v) { return static_cast<uint8_t>(v & 0xFF); }

}  // namespace

void paint_attribute_run(int16_t col, int16_t row, int16_t fg, int16_t bg, int16_t count) {
    int16_t index = cell_index(col, row);
    const uint8_t attribute = low_byte(make_attribute(fg, bg));
    for (int16_t i = 0; i < count; ++i, ++index) cell_store_attribute(index, attribute);
}

void message_box(const char* text, int16_t col, int16_t row, int16_t fg, int16_t bg, int16_t wait) {
    const int16_t n = text_length(text);
    if (col == 0) col = static_cast<int16_t>((kScreenColumns - n) / 2);
    TextWindow box;
    window_create(&box, static_cast<int16_t>(col - 1), static_cast<int16_t>(row - 1), n, 1, fg, bg);
    window_open(&box, 1);
    window_write(&box, text, 1, 1);
    shows_box(Shows::kAlert);
    window_tell(&box, Part::kLine, 0, text, 1, 1, 0);
    con_put_char(7);
    if (wait != 0) {
        pause_ms(wait);
    } else {
        shows_part(Part::kContinue, 0, "", 0, 0, 0);
        kbd_reads_any();
        kbd_read_char();
    }
    shows_close();
    window_close(&box);
}
