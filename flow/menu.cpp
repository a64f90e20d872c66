// The menu screen and the closing sequence.
#include "flow/menu.h"

#include <cstddef>

#include "art/unpack.h"
#include "mouse/mouse.h"
#include "output/export.h"
#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/text.h"
#include "screen/window.h"
#include "viewer/viewer.h"

extern const unsigned char builtin_menu_screen[];
extern const std::size_t builtin_menu_screen_length;
extern const unsigned char builtin_closing_screen[];
extern const std::size_t builtin_closing_screen_length;

namespace {

constexpr int16_t kFirstChoiceRow = 17;
int16_t menu_choice = 0;

// The three runs of a choice row: shades, label, shades.
void paint_choice(int16_t choice, bool selected) {
    const auto row = static_cast<int16_t>(kFirstChoiceRow + choice);
    const int16_t shade_fg = selected ? kBlue : kBlack;
    paint_attribute_run(27, row, shade_fg, kBlack, 3);
    if (selected) {
        paint_attribute_run(30, row, kWhite, kBlue, 22);
    } else {
        paint_attribute_run(30, row, kLightRed, kBlack, 22);
    }
    paint_attribute_run(52, row, shade_fg, kBlack, 3);
}

}  // namespace

void menu_module_reset() { menu_choice = 0; }

KeyCode main_menu() {
    con_set_area(1, 1, 80, 25);
    con_set_background(kBlack);
    con_clear();
    unpack_screen(builtin_menu_screen, 0, static_cast<uint16_t>(builtin_menu_screen_length));
    menu_choice = 0;
    int16_t highlighted = 0;
    for (;;) {
        if (highlighted != menu_choice) {
            paint_choice(highlighted, false);
            highlighted = menu_choice;
        }
        paint_choice(menu_choice, true);
        const KeyCode key = read_key_in_sets("\r\x1b", "HP", 1);
        if (key == kKeyEsc) return kKeyEsc;
        if (key == kKeyUp || key == kKeyDown) {
            menu_choice = static_cast<int16_t>(1 - menu_choice);
        } else if (menu_choice == 0) {
            run_viewer();
        } else {
            export_ascii();
        }
    }
}

void show_exit_screen() {
    con_set_area(1, 1, 80, 25);
    con_set_text_color(kLightGrey);
    con_set_background(kBlack);
    con_clear();
    unpack_screen(builtin_closing_screen, 0, static_cast<uint16_t>(builtin_closing_screen_length));
    kbd_read_char();
    con_set_cursor_shape(kCursorNormal);
    window_set_background(screen_window(), kBlack);
    con_clear();
    window_write_markup(screen_window(), "|14Thanks for choosing |12Z|15O|09Q|07/|11Quelbrand!", 1, 1);
    if (mouse_present() == 1) mouse_set_speed(50, 50);
}
