// A libvterm screen to feed frames to: the bytes go in, the cells, the cursor
// and whether the cursor is shown come out. Rows and columns count from 0,
// row first, as libvterm counts them.
#pragma once

#include <vterm.h>

#include <string>

struct VTermScreenEmulator {
    VTerm* vt;
    VTermScreen* screen;
    bool cursor_visible = true;

    VTermScreenEmulator(int rows, int columns) : vt(vterm_new(rows, columns)) {
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        static VTermScreenCallbacks callbacks{};
        callbacks.settermprop = settermprop;
        vterm_screen_set_callbacks(screen, &callbacks, this);
        vterm_screen_reset(screen, 1);
    }
    ~VTermScreenEmulator() { vterm_free(vt); }
    VTermScreenEmulator(const VTermScreenEmulator&) = delete;
    VTermScreenEmulator& operator=(const VTermScreenEmulator&) = delete;

    static int settermprop(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE)
            static_cast<VTermScreenEmulator*>(user)->cursor_visible = value->boolean != 0;
        return 1;
    }
    void write(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }
    VTermScreenCell cell(int row, int column) const {
        VTermScreenCell c;
        vterm_screen_get_cell(screen, VTermPos{row, column}, &c);
        return c;
    }
    VTermPos cursor() const {
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
        return pos;
    }
};
