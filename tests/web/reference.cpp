// zoqdox-web-reference SCENARIOS OUT_DIR
// Runs each scenario of SCENARIOS (see scenarios.txt) on the headless
// backend with the manual built into the reader and writes what the browser
// suite expects of the web build: OUT_DIR/SCENARIO/SHOT.golden for every
// shot and the final screen, printed.txt (the pages of the run's printer
// stream, each ended by a form feed, when it printed) and the files the run
// created (ASCII.DOX), and farewell.txt (the rows the final screen leaves,
// one a line), each in the scenario's folder; and OUT_DIR/keys.json,
// the PC's scan codes of every extended key alone and with Shift, Ctrl, Alt.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "codepage/cp437.h"
#include "document/image_source.h"
#include "flow/reset.h"
#include "input/keys.h"
#include "platform/final_rows.h"
#include "platform/headless/headless.h"
#include "platform/pc_keys.h"
#include "platform/print_pages.h"
#include "tests/support/golden.h"
#include "tests/support/golden_format.h"
#include "tests/support/system.h"

namespace {

struct Scenario {
    std::string name;
    std::vector<std::pair<std::string, std::string>> steps;  // verb, argument
};

std::vector<Scenario> read_scenarios(const char* path) {
    std::ifstream in(path);
    std::vector<Scenario> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        const std::string verb = line.substr(0, space);
        const std::string arg = space == std::string::npos ? "" : line.substr(space + 1);
        if (verb == "scenario") {
            out.push_back({arg, {}});
        } else if (!out.empty()) {
            out.back().steps.emplace_back(verb, arg);
        }
    }
    return out;
}

// The DOS bytes of a key name, or "" when it names none.
std::string key_bytes(const std::string& name) {
    static const std::map<std::string, std::string> ordinary = {
        {"Enter", "\r"}, {"Esc", "\x1b"}, {"Space", " "}, {"CtrlX", "\x18"}};
    static const std::map<std::string, KeyCode> extended = {
        {"F1", kKeyF1},     {"F2", kKeyF2},     {"Up", kKeyUp},     {"Down", kKeyDown},
        {"PgUp", kKeyPgUp}, {"PgDn", kKeyPgDn}, {"Home", kKeyHome}, {"End", kKeyEnd}};
    if (const auto o = ordinary.find(name); o != ordinary.end()) return o->second;
    if (const auto e = extended.find(name); e != extended.end())
        return std::string(1, '\0') + static_cast<char>(e->second - 100);
    return name.size() == 1 ? name : "";
}

// The code page 437 bytes that typing text gives (platform/pc_keys.h).
std::string typed_bytes(const std::string& text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        char32_t cp = 0;
        const int n = cp437_utf8_decode(text.data() + at, text.size() - at, &cp);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
        const int byte = pc_typed_byte(cp);
        if (byte >= 0) out += static_cast<char>(byte);
    }
    return out;
}

// The bytes of a key step, or "" when it is no key step or names no key.
std::string step_bytes(const std::string& verb, const std::string& arg) {
    if (verb == "text") return arg;
    if (verb == "typed") return typed_bytes(arg);
    if (verb == "wheel" || verb == "trackpad") return key_bytes(arg == "up" ? "Up" : "Down");
    if (verb == "pointer") return key_bytes(std::stoi(arg) < 0 ? "Up" : "Down");
    if (verb != "key" && verb != "together") return "";
    std::istringstream names(arg);
    std::string name;
    std::string bytes;
    while (names >> name) {
        const std::string one = key_bytes(name);
        if (one.empty()) return "";
        bytes += one;
    }
    return bytes;
}

// Keys are given as the browser suite presses them: each step's keys when
// the reader waits for a key with none left, so a key never arrives while
// the reader is busy (printing, say) unless the script presses keys together.
struct Feeder {
    const Scenario* scenario = nullptr;
    size_t next = 0;
    std::map<std::string, ScreenBytes> shots;
    bool failed = false;

    void on_read() {
        if (headless_keys_left() != 0) return;
        while (next < scenario->steps.size()) {
            const auto& [verb, arg] = scenario->steps[next++];
            if (verb == "shot" || verb == "golden") {
                shots[arg] = headless_screen();
                continue;
            }
            const std::string bytes = step_bytes(verb, arg);
            if (verb == "typed" && bytes.empty()) continue;  // keys that give no character
            if (bytes.empty()) {
                std::fprintf(stderr, "%s: cannot run step \"%s %s\"\n", scenario->name.c_str(), verb.c_str(),
                             arg.c_str());
                failed = true;
                return;
            }
            headless_feed(bytes);
            return;
        }
    }
};

int write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return out.good() ? 1 : 0;
}

// The rows the final screen leaves, each up to its last visible cell.
std::string farewell_rows(const ScreenBytes& page) {
    std::string out;
    for (int row = 1; row <= final_rows_last(page.data()); ++row) {
        const int length = final_rows_length(page.data(), row);
        for (int c = 0; c < length; ++c) {
            char utf8[4];
            const char32_t glyph = cp437_to_unicode(page[static_cast<size_t>(((row - 1) * 80 + c) * 2)]);
            out.append(utf8, static_cast<size_t>(cp437_utf8_encode(glyph, utf8)));
        }
        out += '\n';
    }
    return out;
}

int run(const Scenario& s, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    headless_reset();
    zoqdox_reset();
    document_use_image(nullptr);
    Feeder feeder;
    feeder.scenario = &s;
    headless_on_read([&feeder](size_t) { feeder.on_read(); });
    const RunResult result = run_program();
    if (feeder.failed) return 0;
    if (!result.ended || feeder.next != s.steps.size()) {
        std::fprintf(stderr, "%s: the run did not end where its script does\n", s.name.c_str());
        return 0;
    }
    int ok = 1;
    for (const auto& [name, screen] : feeder.shots)
        ok &= write_file(dir / (name + ".golden"), golden_format(screen));
    ok &= write_file(dir / "final.golden", golden_format(headless_screen()));
    ok &= write_file(dir / "farewell.txt", farewell_rows(headless_screen()));
    const std::string& stream = headless_printer_stream();
    if (!stream.empty()) {
        std::string pages;
        for (const std::string& page : print_pages(stream.data(), stream.size())) pages += page + '\f';
        ok &= write_file(dir / "printed.txt", pages);
    }
    return ok;
}

// {"F1": [plain, shift, ctrl, alt], ...}
std::string key_table_json() {
    std::string out = "{";
    for (const PcKeyCodes& k : kPcKeys) {
        if (out.size() > 1) out += ", ";
        out += "\"" + std::string(k.name) + "\": [" + std::to_string(k.plain) + ", " +
               std::to_string(k.shift) + ", " + std::to_string(k.ctrl) + ", " + std::to_string(k.alt) + "]";
    }
    return out + "}\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zoqdox-web-reference SCENARIOS OUT_DIR\n");
        return 2;
    }
    std::vector<Scenario> scenarios = read_scenarios(argv[1]);
    const std::filesystem::path out = std::filesystem::absolute(argv[2]);
    std::filesystem::create_directories(out);
    if (write_file(out / "keys.json", key_table_json()) == 0) return 1;
    for (const Scenario& s : scenarios) {
        if (run(s, out / s.name) == 0) return 1;
    }
    return 0;
}
