// Golden screens: the cell-by-cell comparison, the update and dump switches,
// and the digest that ties a picture to its golden file.
#include "tests/support/golden.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/platform.h"
#include "tests/support/golden_format.h"

namespace {

std::string golden_path(const std::string& name) {
    return std::string(ZOQDOX_SOURCE_DIR) + "/tests/golden/" + name + ".golden";
}

std::string differences(const ScreenBytes& actual, const ScreenBytes& golden) {
    std::ostringstream out;
    int count = 0;
    for (int r = 1; r <= kScreenRows; ++r) {
        int row_count = 0;
        for (int c = 1; c <= kScreenColumns; ++c) {
            if (screen_byte(actual, r, c) == screen_byte(golden, r, c) &&
                screen_attribute(actual, r, c) == screen_attribute(golden, r, c))
                continue;
            if (++count <= 40)
                out << "  (row " << r << ", column " << c << ") shows " << describe_cell(actual, r, c)
                    << ", golden " << describe_cell(golden, r, c) << "\n";
            ++row_count;
        }
        if (row_count > 0)
            out << "  row " << r << " shown  |" << screen_row_glyphs(actual, r) << "|\n"
                << "  row " << r << " golden |" << screen_row_glyphs(golden, r) << "|\n";
    }
    if (count > 40) out << "  ... " << count - 40 << " more cells differ\n";
    return std::to_string(count) + " cells differ:\n" + out.str();
}

std::string read_file(const std::string& path, bool* found) {
    std::ifstream in(path, std::ios::binary);
    *found = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' && std::string(v) != "0";
}

void dump_screen(const std::string& name, const ScreenBytes& screen) {
    const char* dir = std::getenv("ZOQDOX_SCREEN_DUMP_DIR");
    if (dir == nullptr || *dir == '\0') return;
    std::ofstream out(std::string(dir) + "/" + name + ".bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(screen.data()), static_cast<std::streamsize>(screen.size()));
}

}  // namespace

::testing::AssertionResult golden_screen_matches(const std::string& name, const ScreenBytes& screen) {
    if (screen.size() != static_cast<size_t>(kScreenBytes))
        return ::testing::AssertionFailure() << "screen for " << name << " was never taken";
    dump_screen(name, screen);
    const std::string path = golden_path(name);
    if (env_set("ZOQDOX_UPDATE_GOLDEN")) {
        std::ofstream out(path, std::ios::binary);
        out << golden_format(screen);
        if (!out) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    bool found = false;
    const std::string text = read_file(path, &found);
    if (!found)
        return ::testing::AssertionFailure()
               << "no golden screen " << name << " (run with ZOQDOX_UPDATE_GOLDEN=1 to make it)";
    ScreenBytes golden;
    std::string error;
    if (golden_parse(text, golden, error) == 0)
        return ::testing::AssertionFailure() << "golden screen " << name << " unreadable: " << error;
    if (golden == screen) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "screen differs from golden " << name << ": " << differences(screen, golden)
           << "(ZOQDOX_UPDATE_GOLDEN=1 rewrites it)";
}

::testing::AssertionResult same_screen(const ScreenBytes& shown, const ScreenBytes& expected) {
    if (shown.size() != static_cast<size_t>(kScreenBytes) ||
        expected.size() != static_cast<size_t>(kScreenBytes))
        return ::testing::AssertionFailure() << "a screen was never taken";
    if (shown == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences(shown, expected);
}

// OpenSSL's one-shot digest; an empty result if it fails.
std::string sha256_hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) return "";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        char part[3];
        std::snprintf(part, sizeof part, "%02x", digest[i]);
        out += part;
    }
    return out;
}

std::string golden_file_digest(const std::string& name) {
    bool found = false;
    const std::string text = read_file(golden_path(name), &found);
    return found ? sha256_hex(text) : "";
}
