/*
 * Replays a scripted key scenario against the real reader in a pseudo-terminal and collects what a
 * test compares afterwards. Steps run strictly in order through one Runner, which turns input
 * steps into terminal bytes, sends them to the PtySession and stores screens as character and
 * attribute bytes in the run's points. The first step that fails sets the run's error and ends the
 * replay. Input and screen steps first wait for the reader to be idle, while steps about a timed
 * message or the reader's end do their own waiting. After the last step the title and the files
 * left in the reader's directory are gathered.
 */
#include "tests/terminal/support/scenario_pty.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "tests/support/golden_format.h"
#include "tests/terminal/support/key_strings.h"

namespace {

constexpr int kMessageMs = 10000;

// Where a terminal user's pointer rests before any mouse step.
constexpr int kPointerColumn = 40;
constexpr int kPointerRow = 13;

// The bytes the terminal sends for the key NAME; "" when it has none.
std::string key_string(const std::string& term, const std::string& name) {
    static const std::map<std::string, std::string> plain = {
        {"Enter", "\r"}, {"Esc", "\x1b"}, {"Space", " "}, {"Tab", "\t"}, {"CtrlX", "\x18"}};
    // These keys differ between terminals, so each maps to a terminfo capability name that is
    // looked up for the scenario's TERM.
    static const std::map<std::string, const char*> capabilities = {
        {"F1", "kf1"},     {"F2", "kf2"},      {"F3", "kf3"},       {"Up", "kcuu1"}, {"Down", "kcud1"},
        {"Left", "kcub1"}, {"Right", "kcuf1"}, {"PgUp", "kpp"},     {"PgDn", "knp"}, {"Home", "khome"},
        {"End", "kend"},   {"Del", "kdch1"},   {"Backspace", "kbs"}};
    if (const auto p = plain.find(name); p != plain.end()) return p->second;
    if (const auto c = capabilities.find(name); c != capabilities.end())
        return terminfo_key_string(term, c->second);
    // A one-character name stands for itself, so "q" sends q. A longer unknown name gives "",
    // which input_bytes reports as a failure.
    return name.size() == 1 ? name : "";
}

// An SGR mouse report: button 64 at column 40, row 13 becomes ESC [ < 64;40;13 M, column before
// row.
std::string sgr_mouse(int button, int column, int row) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" + std::to_string(row) + "M";
}

// Holds references only, so the scenario, the reader and the run must outlive it. It is
// brace-initialised, so the order of the first four fields matters.
struct Runner {
    const Scenario& scenario;
    PtySession& reader;
    std::string term;
    TerminalScenarioRun& run;
    bool typed_since_idle = true;  // the start counts: the reader has not yet waited
    int pointer_row = kPointerRow;

    // Always returns false, so a step can record its error and give up in one return statement.
    bool fail(const ScenarioStep& step, const std::string& why) {
        run.error = scenario.name + ".keys:" + std::to_string(step.line) + ": " + why;
        return false;
    }

    // Until the reader waits for input with nothing left unread.
    bool settle(const ScenarioStep& step) {
        // Without new input since the last idle moment the screen is taken as settled, so
        // consecutive screen steps wait only once.
        if (!typed_since_idle) return true;
        if (!reader.wait_idle()) {
            return fail(step, reader.running() ? "the reader never waited for input"
                                               : "the reader ended before this step");
        }
        typed_since_idle = false;
        return true;
    }

    bool mouse_on(const ScenarioStep& step) {
        if (reader.mouse_mode() != 0) return true;
        return fail(step, "the reader has not switched mouse reports on");
    }

    // The bytes of an input step; false (error set) when it has none here.
    bool input_bytes(const ScenarioStep& step, std::string& bytes) {
        if (step.verb == "text" || step.verb == "typed") {
            bytes = step.arg;
            return true;
        }
        if (step.verb == "wheel" || step.verb == "trackpad") {
            if (!mouse_on(step)) return false;
            // 64 is the wheel-up button and 65 wheel-down; any argument other than "up" scrolls
            // down.
            bytes = sgr_mouse(step.arg == "up" ? 64 : 65, kPointerColumn, pointer_row);
            return true;
        }
        if (step.verb == "pointer") {
            if (!mouse_on(step)) return false;
            // The argument is a signed row offset, kept on the screen: from row 13 of 25, "20"
            // gives 25 and "-20" gives 1.
            const int to = std::clamp(pointer_row + std::stoi(step.arg), 1, reader.rows());
            // Button 35 is motion with no button held (32 + 3). Both reports go out in one send,
            // the old row first, so the movement carries its own starting point.
            bytes = sgr_mouse(35, kPointerColumn, pointer_row) + sgr_mouse(35, kPointerColumn, to);
            pointer_row = to;
            return true;
        }
        if (step.verb != "key" && step.verb != "together")
            return fail(step, "the terminal has no step \"" + step.verb + "\"");
        // Splits at single spaces and joins the keys' bytes into one send. For "Up Down", end is
        // 2, then the missing space is clamped to the length 7. A doubled space yields an empty
        // name, which fails.
        for (size_t at = 0; at < step.arg.size();) {
            const size_t end = std::min(step.arg.find(' ', at), step.arg.size());
            const std::string name = step.arg.substr(at, end - at);
            const std::string one = key_string(term, name);
            if (one.empty()) return fail(step, "no key \"" + name + "\" on " + term);
            bytes += one;
            at = end + 1;
        }
        return true;
    }

    // A timed message shows while the reader pauses, not when it waits.
    bool message(const ScenarioStep& step) {
        ScreenBytes expected;
        std::string why;
        if (golden_file_screen(step.arg, expected, why) == 0) return fail(step, why);
        // The result is not checked: on a timeout the screen of that moment is recorded all the
        // same, and the difference shows when the points are compared.
        reader.wait_until([&](const PtySession& shown) { return terminal_screen(shown) == expected; },
                          kMessageMs);
        run.points.emplace_back(step, terminal_screen(reader));
        return true;
    }

    bool exit(const ScenarioStep& step) {
        if (!reader.wait_exit()) return fail(step, "the reader did not end");
        // Compared as text, so the argument must be written as std::to_string prints it. A reader
        // ended by a signal has status -1, hence the signal in the error.
        if (std::to_string(reader.exit_status()) != step.arg)
            return fail(step, "exit status " + std::to_string(reader.exit_status()) + ", signal " +
                                  std::to_string(reader.exit_signal()));
        return true;
    }

    // The terminal as the reader found it: what its modes are for a console.
    bool modes(const ScenarioStep& step) {
        if (reader.running() && !reader.wait_exit()) return fail(step, "the reader did not end");
        if (!reader.settings_restored())
            return fail(step, "the terminal's settings are not those of the start");
        if (reader.mouse_mode() != 0) return fail(step, "mouse reports left on");
        if (!reader.cursor_visible()) return fail(step, "the cursor left hidden");
        if (reader.alternate_screen()) return fail(step, "the alternate screen left on");
        return true;
    }

    bool step(const ScenarioStep& step) {
        // These verbs are handled before settle, which would wait through a timed message and
        // fails once the reader has ended.
        if (step.verb == "message") return message(step);
        if (step.verb == "exit") return exit(step);
        if (step.verb == "final") {
            if (reader.running() && !reader.wait_exit()) return fail(step, "the reader did not end");
            run.points.emplace_back(step, terminal_screen(reader));
            return true;
        }
        if (step.verb == "modes") return modes(step);
        if (!settle(step)) return false;
        if (step.verb == "golden" || step.verb == "shot") {
            run.points.emplace_back(step, terminal_screen(reader));
            return true;
        }
        std::string bytes;
        if (!input_bytes(step, bytes)) return false;
        reader.send(bytes);
        // Makes the next input or screen step wait until the reader has taken these bytes, so
        // separate input steps never run together.
        typed_since_idle = true;
        return true;
    }
};

}  // namespace

TerminalScenarioRun scenario_run_terminal(const Scenario& scenario, const PtyOptions& options) {
    TerminalScenarioRun run;
    PtySession reader(options);
    Runner runner{scenario, reader, options.term, run};
    for (const ScenarioStep& step : scenario.steps)
        if (!runner.step(step)) return run;
    // Unlike a failed step, this error does not cut the run short: the title and files are still
    // collected.
    if (reader.running()) run.error = scenario.name + ": the reader still runs where the script ends";
    run.title = reader.title();
    // Must happen while the session is alive, since its destructor removes the directory.
    for (const auto& entry : std::filesystem::directory_iterator(reader.directory())) {
        std::ifstream in(entry.path(), std::ios::binary);
        run.files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in),
                                                       std::istreambuf_iterator<char>()};
    }
    return run;
}

// Each cell takes two bytes, character then attribute, over the fixed kScreenRows by
// kScreenColumns area, whatever size the terminal has.
ScreenBytes terminal_screen(const PtySession& terminal) {
    ScreenBytes screen(kScreenBytes, 0);
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            const int byte = terminal.cell_byte(row, column);
            const DosColours c = terminal.cell_colours(row, column);
            const bool in_palette = c.fg >= 0 && c.fg < 16 && c.bg >= 0 && c.bg < 8;
            screen[screen_offset(row, column)] = static_cast<uint8_t>(byte >= 0 ? byte : '?');
            // Foreground in the low four bits, background above it, blink on top: 15 on 1 gives
            // 0x1F, blinking 0x9F. A colour outside the DOS range is stored as 0xFF.
            screen[screen_offset(row, column) + 1] =
                in_palette ? static_cast<uint8_t>(c.fg | c.bg << 4 | (c.blink ? 0x80 : 0)) : 0xFF;
        }
    }
    return screen;
}

// Returns 1 on success, or 0 with error naming the path, whether the file could not be opened or
// did not parse.
int golden_file_screen(const std::string& name, ScreenBytes& screen, std::string& error) {
    const std::string path = std::string(ZOQDOX_SOURCE_DIR) + "/tests/golden/" + name + ".golden";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return 0;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (golden_parse(text, screen, error) == 0) {
        error = path + ": " + error;
        return 0;
    }
    return 1;
}
