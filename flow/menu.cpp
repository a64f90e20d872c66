// The menu screen and the closing sequence.
//
// The menu is a packed picture with two choice rows, 17 ("Use our own
// viewer", choice 0) and 18 ("Create ASCII DoX", choice 1). menu_choice is
// the chosen row; the highlight is painted over the picture's characters as
// three attribute runs (shades, label, shades) and is the only thing the menu
// ever repaints: the actions it runs leave the screen as they found it.
#include "flow/menu.h"

#include "art/menu_layout.h"
#include "art/unpack.h"
#include "mouse/mouse.h"
#include "output/export.h"
#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/tell.h"
#include "screen/text.h"
#include "screen/window.h"
#include "screen/window_text.h"
#include "viewer/viewer.h"

namespace {

// The extended keys the menu reads: Up and Down.
constexpr char kMenuCursorKeys[] = {kScanUp, kScanDown, '\0'};

int16_t menu_choice = 0;

void paint_choice(int16_t choice, bool selected) {
    const auto row = static_cast<int16_t>(kMenuFirstChoiceRow + choice);
    for (const MenuChoiceRun& run : kMenuChoiceRuns) {
        paint_attribute_run(run.column, row, selected ? run.selected_fg : run.unselected_fg,
                            selected ? run.selected_bg : run.unselected_bg, run.count);
    }
}

// A choice as the menu's art draws it: the characters of its label run.
void tell_choice(int16_t choice) {
    const MenuChoiceRun& label = kMenuChoiceRuns[kMenuLabelRun];
    const auto row = static_cast<int16_t>(kMenuFirstChoiceRow + choice);
    char text[kScreenColumns + 1];
    for (int16_t i = 0; i < label.count; ++i) {
        const uint8_t ch = cell_char(cell_index(static_cast<int16_t>(label.column + i), row));
        text[i] = ch == 0 ? ' ' : static_cast<char>(ch);
    }
    text[label.count] = '\0';
    tell_text(Part::kChoice, choice, text, label.column, row, choice == menu_choice ? 1 : 0);
}

}  // namespace

void menu_module_reset() { menu_choice = 0; }

KeyCode main_menu() {
    con_set_area(1, 1, kScreenColumns, kScreenRows);
    con_set_background(kBlack);
    con_clear();
    unpack_screen(builtin_menu_screen, 0, static_cast<uint16_t>(builtin_menu_screen_length));
    menu_choice = 0;
    int16_t highlighted = 0;
    shows_screen(Shows::kMenu);
    for (;;) {
        // The old row loses its highlight before the new one gets it.
        if (highlighted != menu_choice) {
            paint_choice(highlighted, false);
            highlighted = menu_choice;
        }
        paint_choice(menu_choice, true);
        for (int16_t c = 0; c < kMenuChoiceCount; ++c) tell_choice(c);
        const KeyCode key = read_key_in_sets("\r\x1b", kMenuCursorKeys, 1);
        if (key == kKeyEsc) return kKeyEsc;
        if (key == kKeyUp || key == kKeyDown) {
            // Both keys toggle between the two choices.
            menu_choice = static_cast<int16_t>(1 - menu_choice);
        } else {
            if (menu_choice == 0) {
                run_viewer();
            } else {
                export_ascii();
            }
            // Both leave the menu's screen as they found it.
            shows_screen(Shows::kMenu);
        }
    }
}

void show_exit_screen() {
    con_set_area(1, 1, kScreenColumns, kScreenRows);
    con_set_text_color(kLightGrey);
    con_set_background(kBlack);
    con_clear();
    unpack_screen(builtin_closing_screen, 0, static_cast<uint16_t>(builtin_closing_screen_length));
    shows_screen(Shows::kClosing);
    tell_rows(1, kScreenRows);
    shows_part(Part::kContinue, 0, "", 0, 0, 0);
    // Any key; an extended key's scan code is never read.
    kbd_reads_any();
    kbd_read_char();
    con_set_cursor_shape(kCursorNormal);
    window_set_background(screen_window(), kBlack);
    con_clear();
    // The farewell is checked when the build is configured: valid markup, 80 columns at most.
    window_write_markup(screen_window(), kIdentityFarewell, 1, 1);
    char farewell[kScreenColumns + 1];
    tell_markup_text(kIdentityFarewell, farewell, sizeof farewell);
    shows_screen(Shows::kFarewell);
    tell_text(Part::kLine, 0, farewell, 1, 1, 0);
    // Without a driver no mouse service is called, here as anywhere.
    if (mouse_present() == 1) mouse_set_speed(50, 50);
}
