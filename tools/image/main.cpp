// zoqdox-image INPUT OUTPUT: builds the document image from a UTF-8 manual.
// zoqdox-image --fix INPUT OUTPUT: writes a mended copy of the manual that
// the first form takes.
// Every fault is reported, in line order, as FILE:LINE:COLUMN: error:
// MESSAGE, saying what --fix would do about it. Nothing is written unless
// the whole result is made; OUTPUT is then replaced whole.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/files.h"
#include "tools/image/image_builder.h"
#include "tools/image/manual_lint.h"

namespace {

constexpr size_t kShownFaults = 100;

void image_print(const char* input, const char* kind, const ManualFault& fault) {
    if (fault.line > 0)
        std::fprintf(stderr, "%s:%d:%d: %s: %s\n", input, fault.line, fault.column, kind,
                     fault.message.c_str());
    else
        std::fprintf(stderr, "%s: %s: %s\n", input, kind, fault.message.c_str());
}

// Prints the faults kept and how many more there are; 1 when there were any.
int image_report(const char* input, const ManualReport& report) {
    for (const ManualFault& fault : report.faults) image_print(input, "error", fault);
    const long left = report.total - static_cast<long>(report.faults.size());
    if (left > 0)
        std::fprintf(stderr, "%s: note: %ld more errors not shown (%ld in all)\n", input, left, report.total);
    return report.total > 0;
}

int image_build_file(const char* input, const std::string& text, const char* output) {
    ManualReport report;
    manual_lint(text, kShownFaults, report);
    if (image_report(input, report)) return 1;
    std::vector<uint8_t> image;
    ImageDiagnostic fault;
    if (!image_build(text, image, fault)) {
        std::fprintf(stderr, "%s:%d:%d: error: %s\n", input, fault.line, fault.column, fault.message.c_str());
        return 1;
    }
    std::string why;
    if (!files_write(output, image.data(), image.size(), why)) {
        files_report(output, "cannot write the file", why);
        return 1;
    }
    return 0;
}

int image_fix_file(const char* input, const std::string& text, const char* output) {
    ManualFix fix;
    manual_fix(text, kShownFaults, fix);
    if (image_report(input, fix.errors)) {
        std::fprintf(stderr, "%s: error: not written: --fix cannot mend the faults above\n", output);
        return 1;
    }
    std::vector<uint8_t> image;
    ImageDiagnostic fault;
    if (!image_build(fix.text, image, fault)) {  // what --fix writes must be an image builder input
        std::fprintf(stderr, "%s: error: not written: the mended line %d is still refused at column %d: %s\n",
                     output, fault.line, fault.column, fault.message.c_str());
        return 1;
    }
    std::string why;
    if (!files_write(output, fix.text.data(), fix.text.size(), why)) {
        files_report(output, "cannot write the file", why);
        return 1;
    }
    for (const ManualFault& cut : fix.warnings) image_print(input, "warning", cut);
    std::printf("%s: %s\n", output, manual_fix_summary(fix).c_str());
    return 0;
}

int image_tool(int argc, char** argv) {
    const bool fixing = argc == 4 && std::strcmp(argv[1], "--fix") == 0;
    if ((argc != 3 && !fixing) || argv[argc - 2][0] == '-' || argv[argc - 1][0] == '-') {
        std::fprintf(stderr, "usage: zoqdox-image [--fix] INPUT OUTPUT\n");
        return 2;
    }
    const char* input = argv[argc - 2];
    const char* output = argv[argc - 1];
    std::string text;
    std::string why;
    if (!files_read(input, text, why)) {
        files_report(input, "cannot read the file", why);
        return 1;
    }
    if (!files_check_output(input, output, why)) {
        files_report(output, fixing ? "cannot write the mended manual here" : "cannot write the image here",
                     why);
        return 1;
    }
    return fixing ? image_fix_file(input, text, output) : image_build_file(input, text, output);
}

}  // namespace

int main(int argc, char** argv) { return files_run_tool("zoqdox-image", image_tool, argc, argv); }
