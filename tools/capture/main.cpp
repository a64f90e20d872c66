// zoqdox-capture MENU.pck GLYPH_TABLES CODE_PAGE PAGE_IN PAGE_OUT
// Writes the web page with the capture of its first screen in it (the menu
// picture packed for the reader, drawn in the code page's glyphs) and its
// own policy, with the hashes of its inline style and script.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/capture/capture.h"
#include "tools/capture/policy.h"
#include "tools/files.h"

namespace {

constexpr size_t kMaxFile = size_t{1} << 24;

int capture_tool(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: zoqdox-capture MENU.pck GLYPH_TABLES CODE_PAGE PAGE_IN PAGE_OUT\n");
        return 2;
    }
    std::string menu, tables, page, out, why;
    const char* paths[] = {argv[1], argv[2], argv[4]};
    std::string* contents[] = {&menu, &tables, &page};
    for (int i = 0; i < 3; ++i) {
        if (!files_read(paths[i], kMaxFile, *contents[i], why)) {
            files_report(paths[i], "cannot read", why);
            return 1;
        }
    }
    std::string captured;
    if (!capture_page(page, menu, tables, std::atoi(argv[3]), captured, why) ||
        !policy_page(captured, out, why)) {
        std::fprintf(stderr, "zoqdox-capture: error: %s\n", why.c_str());
        return 1;
    }
    if (!files_write(argv[5], out.data(), out.size(), why)) {
        files_report(argv[5], "cannot write", why);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return files_run_tool("zoqdox-capture", capture_tool, argc, argv); }
