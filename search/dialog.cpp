// The search dialog and its state. The box (interior 38 x 5, black on light
// grey, centred: frame column 21, rows 10-16) holds the prompt on row 1, the
// input field (columns 4-35, yellow on blue, "\xB0" fill) on row 2, the
// question on row 4 and the YES/NO choice on row 5 from column 16.
#include "search/dialog.h"

#include <cstring>

#include "codepage/codepage.h"
#include "input/keys.h"
#include "platform/platform.h"
#include "screen/cells.h"
#include "screen/editor.h"
#include "screen/tell.h"
#include "screen/window.h"
#include "screen/window_text.h"

namespace {

constexpr int16_t kTextLength = 32;
constexpr int16_t kFieldColumn = 4;
constexpr int16_t kFieldRow = 2;
constexpr int16_t kChoiceColumn = 16;
constexpr int16_t kChoiceRow = 5;
constexpr int16_t kShadeFill = 176;

struct DialogState {
    char input[kTextLength + 1] = "";
    char pattern[kTextLength + 1] = "";
    int16_t case_sensitive = 0;
    TextWindow* window = nullptr;  // the box, only while it is open
};

DialogState state;

// The pattern: the accepted text, each letter in its capital unless case
// counts, by the code page's case mapping (é as É, я as Я, σ and ς as Σ),
// as the lines searched are folded.
void make_pattern() {
    std::strcpy(state.pattern, state.input);
    if (state.case_sensitive != 0) return;
    for (char* c = state.pattern; *c != '\0'; ++c)
        *c = static_cast<char>(codepage_capital(static_cast<uint8_t>(*c)));
}

// Field and choice until the text is accepted with a choice (1) or the field
// is left with Esc (0). A text without a visible character keeps the field.
constexpr const char* kPrompt = "Enter text string to search for:";
constexpr const char* kCaseQuestion = "Case-sensitive search?";
constexpr int16_t kPromptRow = 1;
constexpr int16_t kQuestionRow = 4;

// Which of the two is asked now: the text (0) or the case (1).
void tell_asking(int question) {
    window_tell(state.window, Part::kPrompt, 0, kPrompt, 0, kPromptRow, question == 0 ? 1 : 0);
    window_tell(state.window, Part::kPrompt, 1, kCaseQuestion, 0, kQuestionRow, question == 1 ? 1 : 0);
}

int16_t dialog_edit() {
    for (;;) {
        tell_asking(0);
        if (edit_line(state.window, state.input, kFieldColumn, kFieldRow, kTextLength, 0) == 0) return 0;
        if (search_text_valid() == 0) continue;
        tell_asking(1);
        if (choose_case(kChoiceColumn, kChoiceRow) == 1) return 1;
    }
}

}  // namespace

int16_t search_dialog() {
    state.window = window_create(nullptr, 0, 10, 38, 5, kBlack, kLightGrey);
    window_open(state.window, 1);
    editor_set_input_background(kBlue);
    text_set_fill_char(kShadeFill);
    window_write(state.window, kPrompt, 0, kPromptRow);
    window_write(state.window, kCaseQuestion, 0, kQuestionRow);
    shows_box(Shows::kDialog);
    draw_case_choice(kChoiceColumn, kChoiceRow);
    const int16_t result = dialog_edit();
    if (result == 1) make_pattern();
    shows_close();
    window_close(state.window);
    window_destroy(state.window);
    state.window = nullptr;
    return result;
}

void draw_case_choice(int16_t column, int16_t row) {
    TextWindow* w = state.window;
    const auto no_column = static_cast<int16_t>(column + 5);
    const char* yes = state.case_sensitive != 0 ? "YES" : "yes";
    const char* no = state.case_sensitive != 0 ? "no" : "NO";
    if (state.case_sensitive != 0) {
        window_write_colored(w, yes, column, row, kYellow, kBlue);
        window_write_colored(w, no, no_column, row, w->fg, w->bg);
    } else {
        window_write_colored(w, no, no_column, row, kYellow, kBlue);
        window_write_colored(w, yes, column, row, w->fg, w->bg);
    }
    window_tell(w, Part::kAnswer, 0, yes, column, row, state.case_sensitive != 0 ? 1 : 0);
    window_tell(w, Part::kAnswer, 1, no, no_column, row, state.case_sensitive != 0 ? 0 : 1);
    // The cursor takes the colour of its cell: yellow behind the choice.
    const auto cursor_column = static_cast<int16_t>(column + 7);
    window_put_char_colored(w, ' ', cursor_column, row, kYellow, w->bg);
    window_goto(w, cursor_column, row);
}

int16_t choose_case(int16_t column, int16_t row) {
    con_set_cursor_shape(kCursorNormal);
    int key = 0;
    for (;;) {
        draw_case_choice(column, row);
        kbd_reads_any();
        key = kbd_read_char();
        if (key == kKeyEnter || key == kKeyEsc) break;
        state.case_sensitive = state.case_sensitive == 0 ? 1 : 0;
    }
    con_set_cursor_shape(kCursorHidden);
    return key == kKeyEnter ? 1 : 0;
}

int16_t search_text_valid() {
    for (const char* c = state.input; *c != '\0'; ++c) {
        if (key_in_set(static_cast<int8_t>(*c), "!..~") != 0) return 1;
        // Above 127 every character of the code page shows but its blanks.
        const char32_t glyph = codepage_to_unicode(static_cast<uint8_t>(*c));
        if (static_cast<uint8_t>(*c) > 127 && glyph != U' ' && glyph != U'\x00A0') return 1;
    }
    return 0;
}

const char* search_input() { return state.input; }

const char* search_pattern() { return state.pattern; }

int16_t case_sensitive() { return state.case_sensitive; }

void search_forget() {
    state.input[0] = '\0';
    state.case_sensitive = 0;
}

void search_module_reset() {
    // A box left open by an ended run belongs to that run's heap.
    state = DialogState{};
}
