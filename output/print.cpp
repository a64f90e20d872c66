// Printing the whole document: one carriage return, every line as stored
// followed by LF CR, one form feed. The printer stream is opened before the
// first byte and closed after the form feed; each line goes out before the
// keyboard is looked at, and that look reads at most one character, so an
// extended key is compared with Ctrl-X as its two characters at two lines.
#include "output/print.h"

#include <cstring>

#include "document/document.h"
#include "input/keys.h"
#include "output/ready.h"
#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/tell.h"
#include "screen/text.h"
#include "screen/window.h"
#include "screen/window_text.h"

namespace {

// The line and its line end; an empty line is only its line end, so the
// stream never sees a write of nothing.
void print_line(const char* text) {
    const size_t length = std::strlen(text);
    if (length != 0) lpt_write(text, length);
    lpt_write("\n\r", 2);
}

// 1 when the user asked to stop: one waiting character, and it is Ctrl-X.
int print_stop_requested() {
    if (kbd_char_waiting() == 0) return 0;
    return kbd_read_char() == kKeyCtrlX ? 1 : 0;
}

}  // namespace

void print_document() {
    TextWindow box;
    window_create(&box, 0, 11, 39, 1, kBlack, kLightGrey);
    if (printer_ready() == 0) {
        message_box("  Printer not ready!  ", 0, 12, kBlack, kLightGrey, 1500);
        return;
    }
    window_open(&box, 1);
    constexpr const char* kPrinting = "  Now Printing... Press [^X] to Abort  ";
    window_write(&box, kPrinting, 0, 1);
    shows_box(Shows::kPrinting);
    window_tell(&box, Part::kLine, 0, kPrinting, 0, 1, 0);
    // Only Ctrl-X is looked for; every other key is read and dropped.
    key_sets_announce("\x18", "", 0);
    // The printer's answers are not looked at: a failing printer does not
    // end the loop, and the box closes as always.
    lpt_open();
    lpt_write("\r", 1);
    for (int16_t i = 0; i < line_count(); ++i) {
        print_line(line_text(i));
        if (print_stop_requested() == 1) break;
    }
    lpt_write("\f", 1);
    lpt_close();
    shows_close();
    window_close(&box);
}
