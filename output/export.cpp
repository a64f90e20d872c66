// The plain-text export: every document line as stored, each followed by
// CR LF (text mode turns "\n" into CR LF), nothing else, in ASCII.DOX (the
// build's export name) in the current directory, with a progress box over
// the menu. The command line's export writes the same bytes through the same
// loop, without the box.
//
// The file services write beside the name and put the file in place only
// when every byte and the close succeeded, and refuse anything but a regular
// file the user may write in the name's place. So a create that fails ends
// the program before the box is drawn, and a write or close that fails ends
// it after the lines, instead of reporting a file that is not there.
#include "output/export.h"

#include <cstring>

#include "document/document.h"
#include "fatal/fatal.h"
#include "output/export_box.h"
#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/window.h"
#include "screen/window_text.h"

namespace {

// 1 when the line and its line end were written.
int export_line(int file, const char* text) {
    const int wrote = dosfile_write(file, text, std::strlen(text));
    return dosfile_write(file, "\n", 1) & wrote;
}

// Every line in order, with the box's progress before each when there is a
// box. 1 when every line was written.
int export_lines(int file, TextWindow* box) {
    int16_t bar_done = kExportBarFirst;
    int written = 1;
    for (int16_t i = 0; i < line_count(); ++i) {
        if (box != nullptr) bar_done = export_box_progress(box, i, line_count(), bar_done);
        written &= export_line(file, line_text(i));
    }
    return written;
}

}  // namespace

int export_to_handle(int file) {
    if (file < 0) return 0;
    const int written = export_lines(file, nullptr);
    return dosfile_close(file) & written;
}

void export_ascii() {
    TextWindow box;
    window_create(&box, 0, 10, kExportBoxWidth, 6, kBlack, kLightGrey);
    text_set_fill_char(176);
    const int file = dosfile_create(kIdentityExportName);
    if (file < 0) fatal_exit(kFatalNoExport);
    export_box_open(&box);
    const int written = export_lines(file, &box);
    // The close also tells whether the file is in place, so it always runs.
    if ((dosfile_close(file) & written) == 0) fatal_exit(kFatalNoExport);
    export_box_done(&box);
    kbd_reads_any();
    kbd_read_char();
    shows_close();
    window_close(&box);
}
