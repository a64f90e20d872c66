// The viewer's two windows. The entry sequence creates them once; they are
// never released, and every visit to the viewer draws into the same records.
#include "codepage/text_screen.h"
#include "screen/cells.h"
#include "screen/window.h"
#include "viewer/viewer.h"

namespace {

TextWindow* the_content_window = nullptr;
TextWindow* the_status_window = nullptr;

}  // namespace

void viewer_create_windows() {
    the_content_window = window_create(nullptr, 0, 3, kScreenColumns, 22, kYellow, kBlue);
    the_status_window = window_create(nullptr, 0, 1, kScreenColumns, 1, kBlack, kLightGrey);
}

TextWindow* content_window() { return the_content_window; }

TextWindow* status_window() { return the_status_window; }

void viewer_windows_reset() {
    the_content_window = nullptr;
    the_status_window = nullptr;
}
