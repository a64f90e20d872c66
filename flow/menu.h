// The main menu and the closing sequence.
#pragma once

#include "input/keys.h"

// The menu screen with its two choices; Enter runs the viewer or the export,
// Up and Down toggle the highlight. Returns Esc (27), the key that ended it.
KeyCode main_menu();
// The closing art, a key, the farewell line; the mouse speed back to 50 when
// a driver was found.
void show_exit_screen();

void menu_module_reset();
