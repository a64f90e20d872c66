// zoqdox-identity [--codepage=N] BLOB PROGRAM TITLE FAREWELL EXPORT_NAME VERSION
// Writes the identity blob of a reader's payload (identity_blob.h): each
// text in UTF-8 where it leaves the screen and in the build's code page (N,
// 437 unless given) where the screen shows it. A text with a character the
// screen cannot show, or wider than its place, is refused as
// SETTING:1:COLUMN: error: MESSAGE and nothing is written. The build has
// checked everything else about them.
#include <cstdio>
#include <string>

#include "tools/code_page_option.h"
#include "tools/files.h"
#include "tools/identity/identity_blob.h"

namespace {

int identity_tool(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]).rfind("--codepage=", 0) == 0) {
        std::string message;
        if (code_page_option(std::string(argv[1]).substr(sizeof "--codepage=" - 1), message) == 0) {
            std::fprintf(stderr, "zoqdox-identity: %s\n", message.c_str());
            return 1;
        }
        --argc;
        ++argv;
    }
    if (argc != 7) {
        std::fprintf(
            stderr,
            "usage: zoqdox-identity [--codepage=N] BLOB PROGRAM TITLE FAREWELL EXPORT_NAME VERSION\n");
        return 2;
    }
    const IdentitySettings settings{argv[2], argv[3], argv[4], argv[5], argv[6]};
    std::string blob;
    if (!identity_blob(settings, blob)) return 1;
    std::string why;
    if (!files_write(argv[1], blob.data(), blob.size(), why)) {
        files_report(argv[1], "cannot write the file", why);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return files_run_tool("zoqdox-identity", identity_tool, argc, argv); }
