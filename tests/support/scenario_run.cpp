// Scenarios on the headless backend.
#include "tests/support/scenario_run.h"

#include <algorithm>
#include <map>

#include "codepage/codepage.h"
#include "codepage/utf8.h"
#include "document/image_source.h"
#include "flow/reset.h"
#include "platform/headless/headless.h"
#include "platform/pc_keys.h"
#include "tests/support/keys.h"
#include "tests/support/scenario_names.h"

namespace {

// The DOS bytes of a key name, or "" when it names none.
std::string key_bytes(const std::string& name) {
    static const std::map<std::string, std::string> ordinary = {{"Enter", "\r"}, {"Esc", "\x1b"},
                                                                {"Space", " "},  {"Backspace", "\b"},
                                                                {"Tab", "\t"},   {"CtrlX", "\x18"}};
    static const std::map<std::string, KeyCode> extended = {
        {"F1", kKeyF1},     {"F2", kKeyF2},     {"F3", kKeyF3},       {"Up", kKeyUp},
        {"Down", kKeyDown}, {"Left", kKeyLeft}, {"Right", kKeyRight}, {"PgUp", kKeyPgUp},
        {"PgDn", kKeyPgDn}, {"Home", kKeyHome}, {"End", kKeyEnd},     {"Del", kKeyDel}};
    if (const auto o = ordinary.find(name); o != ordinary.end()) return o->second;
    if (const auto e = extended.find(name); e != extended.end()) return key(e->second);
    return name.size() == 1 ? name : "";
}

// The code page 437 bytes that typing text gives: a character the PC's
// keyboard cannot type gives none.
std::string typed_bytes(const std::string& text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        char32_t cp = 0;
        const int n = utf8_decode(text.data() + at, text.size() - at, &cp);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
        const int byte = pc_typed_byte(cp);
        if (byte >= 0) out += static_cast<char>(byte);
    }
    return out;
}

// The bytes of an input step; "" with known set when it is one but names
// no key the headless backend has.
std::string step_bytes(const ScenarioStep& step, bool& input) {
    input = true;
    const std::string& arg = step.arg;
    if (step.verb == "text") return arg;
    if (step.verb == "typed") return typed_bytes(arg);
    // The headless backend has no pointer: what a notch or a row of motion
    // does in the viewer, a line up or down.
    if (step.verb == "wheel" || step.verb == "trackpad") return key_bytes(arg == "up" ? "Up" : "Down");
    if (step.verb == "pointer") return key_bytes(std::stoi(arg) < 0 ? "Up" : "Down");
    if (step.verb != "key" && step.verb != "together") {
        input = false;
        return "";
    }
    std::string bytes;
    size_t at = 0;
    while (at < arg.size()) {
        const size_t end = std::min(arg.find(' ', at), arg.size());
        const std::string one = key_bytes(arg.substr(at, end - at));
        if (one.empty()) return "";
        bytes += one;
        at = end + 1;
    }
    return bytes;
}

bool is_point(const ScenarioStep& step) { return scenario_step_is_golden(step) != 0 || step.verb == "shot"; }

struct Feeder {
    const Scenario* scenario = nullptr;
    ScenarioRun* run = nullptr;
    size_t next = 0;

    void fail(const ScenarioStep& step, const std::string& why) {
        if (run->error.empty())
            run->error = scenario->name + ".keys:" + std::to_string(step.line) + ": " + why;
    }

    // A timed message: the point right after the keys that brought it.
    void on_pause() {
        if (headless_keys_left() != 0 || next >= scenario->steps.size()) return;
        const ScenarioStep& step = scenario->steps[next];
        if (step.verb != "message") return;
        run->points.emplace_back(step, headless_screen());
        ++next;
    }

    void on_read() {
        if (headless_keys_left() != 0) return;
        while (next < scenario->steps.size()) {
            const ScenarioStep& step = scenario->steps[next];
            if (step.verb == "exit" || step.verb == "final") return;  // checked after the run
            ++next;
            if (step.verb == "message")
                return fail(step, "no timed message came before the reader read a key");
            if (is_point(step)) {
                run->points.emplace_back(step, headless_screen());
                continue;
            }
            bool input = false;
            const std::string bytes = step_bytes(step, input);
            if (!input) return fail(step, "the headless backend has no step \"" + step.verb + "\"");
            if (bytes.empty()) {
                if (step.verb == "typed") continue;  // characters that give no key
                return fail(step, "no key \"" + step.arg + "\"");
            }
            headless_feed(bytes);
            return;
        }
    }
};

}  // namespace

const ScreenBytes& ScenarioRun::screen(const std::string& name) const {
    static const ScreenBytes none;
    for (const auto& [step, screen] : points)
        if (step.arg == name) return screen;
    return none;
}

ScenarioRun scenario_run_headless(const Scenario& scenario) {
    ScenarioRun run;
    if (scenario.manual == "builtin") {
        headless_reset();
        zoqdox_reset();
        document_use_image(nullptr);
    } else {
        // The image is built in the scenario's code page, which the reader
        // then draws and reads keys in, as one built with it would.
        codepage_use(scenario.code_page);
        fresh_system(scenario_manual_file(scenario.manual));
    }
    codepage_use(scenario.code_page);
    Feeder feeder;
    feeder.scenario = &scenario;
    feeder.run = &run;
    headless_on_read([&feeder](size_t) { feeder.on_read(); });
    headless_on_pause([&feeder](int) { feeder.on_pause(); });
    run.result = run_program();
    headless_on_read(nullptr);
    headless_on_pause(nullptr);
    run.final_screen = headless_screen();
    if (!run.error.empty()) return run;
    if (!run.result.ended) {
        run.error = scenario.name + ": the reader still waits for a key where the script ends";
        return run;
    }
    for (; feeder.next < scenario.steps.size(); ++feeder.next) {
        const ScenarioStep& step = scenario.steps[feeder.next];
        if (step.verb == "exit") {
            if (std::to_string(run.result.status) != step.arg)
                feeder.fail(step, "exit status " + std::to_string(run.result.status));
        } else if (step.verb == "final") {
            run.points.emplace_back(step, run.final_screen);
        } else {
            feeder.fail(step, "the reader ended before this step");
        }
    }
    return run;
}

ScenarioRun scenario_run_named(const std::string& name) {
    Scenario scenario;
    ScenarioRun run;
    if (scenario_read(scenario_path(name), scenario, run.error) == 0) return run;
    return scenario_run_headless(scenario);
}
