// zoqdox-image [OPTION]... INPUT OUTPUT: builds the document image from a
// UTF-8 manual; with --fix, writes a mended copy of the manual that the
// first form takes; with --check (and no OUTPUT), goes as far and writes
// nothing. Faults are reported as FILE:LINE:COLUMN: error: MESSAGE, saying
// what --fix would do about each: first what blocks (the image's limits,
// then what --fix cannot mend), then kind by kind a count with the first few.
// Nothing is written unless the whole result is made; OUTPUT is then
// replaced whole.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "codepage/codepage.h"
#include "codepage/utf8.h"
#include "document/image_format.h"
#include "tools/code_page_option.h"
#include "tools/encoding.h"
#include "tools/files.h"
#include "tools/image/image_builder.h"
#include "tools/image/manual_lint.h"

namespace {

const char* const kImageUsage =
    "usage: zoqdox-image [OPTION]... INPUT OUTPUT\n"
    "       zoqdox-image --check [OPTION]... INPUT\n"
    "Builds the document image a ZOQ-DoX reader carries from a UTF-8 manual.\n"
    "\n"
    "  --fix             write OUTPUT as a mended copy of the manual (tabs\n"
    "                    expanded, characters spelt in the code page, long lines\n"
    "                    wrapped) that the image builder takes\n"
    "  --replace-unknown=CHAR  with --fix, write CHAR (a character of the code\n"
    "                    page) for each character --fix cannot spell\n"
    "  --codepage N      the code page the image is written in (default 437;\n"
    "                    737, 775, 850, 852, 855, 857, 860, 861, 863, 865, 866)\n"
    "  --check           report every fault the build (or with --fix, the fix)\n"
    "                    would, write nothing; exit 0 when there is none\n"
    "  --image-bytes N   the image's size in bytes (default 300000, from 11 to\n"
    "                    2785201); the manual may take four times as many\n"
    "  --help            show this text\n"
    "  --version         show the version\n"
    "\n"
    "Faults are reported as FILE:LINE:COLUMN: error: MESSAGE: first the image's\n"
    "limits and what --fix cannot mend, then each kind --fix mends with its count\n"
    "and first few. Nothing is written unless the whole result is made.\n";

struct ImageOptions {
    bool fix = false, check = false, help = false, version = false, replace_given = false;
    ManualOptions manual;
    std::string input, output;
};

bool image_value(const std::string& name, const std::string& value, ImageOptions& options,
                 std::string& message) {
    if (name == "--codepage") return code_page_option(value, message) == 1;
    if (name == "--image-bytes") {
        const bool digits =
            !value.empty() && value.size() <= 9 && value.find_first_not_of("0123456789") == std::string::npos;
        const size_t bytes = digits ? std::stoul(value) : 0;
        if (bytes < kImageMinBytes || bytes > kImageMaxBytes) {
            message = "--image-bytes takes a number of bytes from " + std::to_string(kImageMinBytes) +
                      " to " + std::to_string(kImageMaxBytes) + ", not \"" + value + "\"";
            return false;
        }
        options.manual.image_bytes = bytes;
        return true;
    }
    options.manual.mend.replace_unknown = value;
    options.replace_given = true;
    return true;
}

// After every option: the character must be one of the code page chosen.
bool image_check_replacement(const std::string& value, std::string& message) {
    char32_t cp = 0;
    const int used = utf8_decode(value.data(), value.size(), &cp);
    if (used > 0 && static_cast<size_t>(used) == value.size() && cp >= 0x20 &&
        codepage_from_unicode(cp) >= 0x20)
        return true;
    message = "--replace-unknown takes one character " + code_page_name() + " shows (as UTF-8), such as ?";
    return false;
}

bool image_parse(int argc, char** argv, ImageOptions& options, std::string& message) {
    std::vector<std::string> operands;
    bool options_end = false;
    for (int at = 1; at < argc; ++at) {
        std::string arg = argv[at];
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        std::string value;
        const size_t equals = arg.find('=');
        const bool has_value = equals != std::string::npos;
        if (has_value) value = arg.substr(equals + 1), arg.resize(equals);
        if (arg == "--image-bytes" || arg == "--replace-unknown" || arg == "--codepage") {
            if (!has_value) {
                if (at + 1 >= argc) {
                    message = arg + " needs a value";
                    return false;
                }
                value = argv[++at];
            }
            if (!image_value(arg, value, options, message)) return false;
            continue;
        }
        bool* flag = arg == "--fix"       ? &options.fix
                     : arg == "--check"   ? &options.check
                     : arg == "--help"    ? &options.help
                     : arg == "--version" ? &options.version
                                          : nullptr;
        if (flag == nullptr) {
            message = "unknown option " + std::string(argv[at]);
            return false;
        }
        if (has_value) {
            message = arg + " takes no value";
            return false;
        }
        *flag = true;
    }
    if (options.help || options.version) return true;
    if (options.replace_given && !options.fix) {
        message = "--replace-unknown is for --fix";
        return false;
    }
    if (options.replace_given && !image_check_replacement(options.manual.mend.replace_unknown, message))
        return false;
    const size_t wanted = options.check ? 1 : 2;
    if (operands.size() != wanted) {
        message = operands.size() < wanted
                      ? (options.check ? "INPUT is needed" : "INPUT and OUTPUT are needed")
                      : "one operand too many: \"" + operands[wanted] + "\"";
        return false;
    }
    options.input = operands[0];
    if (!options.check) options.output = operands[1];
    return true;
}

void image_print(const char* input, const char* kind, const ManualFault& fault) {
    if (fault.line > 0)
        std::fprintf(stderr, "%s:%d:%d: %s: %s\n", input, fault.line, fault.column, kind,
                     fault.message.c_str());
    else
        std::fprintf(stderr, "%s: %s: %s\n", input, kind, fault.message.c_str());
}

// Prints the report in its order; 1 when there were faults.
int image_report(const char* input, const ManualReport& report) {
    for (const ManualFault& fault : report.limits) image_print(input, "error", fault);
    for (const ManualFault& fault : report.blocking) image_print(input, "error", fault);
    const long left = report.blocking_total - static_cast<long>(report.blocking.size());
    if (left > 0)
        std::fprintf(stderr, "%s: note: %ld more errors --fix cannot mend not shown (%ld in all)\n", input,
                     left, report.blocking_total);
    for (const FaultGroup& group : report.groups) {
        for (const ManualFault& fault : group.first) image_print(input, "error", fault);
        const long more = group.count - static_cast<long>(group.first.size());
        if (more > 0)
            std::fprintf(stderr, "%s: note: %ld more of these (%s), %ld in all; --fix mends them\n", input,
                         more, manual_group_name(group).c_str(), group.count);
    }
    return report.total > 0;
}

int image_write(const char* output, const void* data, size_t size) {
    std::string why;
    if (files_write(output, data, size, why)) return 0;
    files_report(output, "cannot write the file", why);
    return 1;
}

int image_build_file(const ImageOptions& options, const std::string& text) {
    const char* input = options.input.c_str();
    ManualReport report;
    manual_lint(text, options.manual, report);
    if (image_report(input, report)) return 1;
    std::vector<uint8_t> image;
    ImageDiagnostic fault;
    if (!image_build(text, image, fault, manual_image_bytes(options.manual))) {
        std::fprintf(stderr, "%s:%d:%d: error: %s\n", input, fault.line, fault.column, fault.message.c_str());
        return 1;
    }
    return options.check ? 0 : image_write(options.output.c_str(), image.data(), image.size());
}

int image_fix_file(const ImageOptions& options, const std::string& text) {
    const char* input = options.input.c_str();
    const char* output = options.check ? input : options.output.c_str();
    ManualFix fix;
    manual_fix(text, options.manual, fix);
    if (image_report(input, fix.errors)) {
        std::fprintf(stderr, "%s: error: %s: --fix cannot mend the faults above\n", output,
                     options.check ? "would not be mended" : "not written");
        return 1;
    }
    std::vector<uint8_t> image;
    ImageDiagnostic fault;
    // What --fix writes must be an image builder input.
    if (!image_build(fix.text, image, fault, manual_image_bytes(options.manual))) {
        std::fprintf(stderr, "%s: error: not written: the mended line %d is still refused at column %d: %s\n",
                     output, fault.line, fault.column, fault.message.c_str());
        return 1;
    }
    if (!options.check && image_write(output, fix.text.data(), fix.text.size()) != 0) return 1;
    for (const ManualFault& cut : fix.warnings) image_print(input, "warning", cut);
    std::printf("%s: %s%s\n", output, options.check ? "--fix would make: " : "",
                manual_fix_summary(fix).c_str());
    return 0;
}

int image_tool(int argc, char** argv) {
    ImageOptions options;
    std::string message;
    if (!image_parse(argc, argv, options, message)) {
        std::fprintf(stderr,
                     "zoqdox-image: %s (usage: zoqdox-image [OPTION]... INPUT OUTPUT; --help tells more)\n",
                     message.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(kImageUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::puts("zoqdox-image (ZOQ-DoX) " ZOQDOX_TOOLS_VERSION);
        return 0;
    }
    const char* input = options.input.c_str();
    std::string text;
    std::string why;
    if (!files_read(input, manual_max_input_bytes(manual_image_bytes(options.manual)), text, why)) {
        // The bound is four times the image's size: a larger image reads more.
        if (why.find("this tool reads") != std::string::npos)
            why += " (four times --image-bytes, the build's ZOQDOX_IMAGE_BYTES: a larger image reads more)";
        files_report(input, "cannot read the file", why);
        return 1;
    }
    const std::string foreign = files_foreign_kind(text);
    if (!foreign.empty()) {
        const char* hint = foreign.find("gzip") != std::string::npos  ? "unpack it with gunzip first"
                           : foreign.find("PDF") != std::string::npos ? "pdftotext -layout makes it text"
                                                                      : "a picture holds no text to carry";
        std::fprintf(stderr, "%s: error: this is %s, not a manual: the manual is UTF-8 text; %s\n", input,
                     foreign.c_str(), hint);
        return 1;
    }
    // Text in another encoding, named once with its conversion, rather than
    // a fault for each of its bytes.
    EncodingGuess encoding;
    if (encoding_guess(text, encoding) == 1) {
        std::fprintf(stderr,
                     "%s: error: this is %s, not UTF-8: the manual is UTF-8 text; convert it with "
                     "iconv -f %s -t UTF-8 %s > manual-utf8.txt\n",
                     input, encoding.name.c_str(), encoding.iconv.c_str(), input);
        return 1;
    }
    if (!options.check && !files_check_output(input, options.output.c_str(), why)) {
        files_report(options.output.c_str(),
                     options.fix ? "cannot write the mended manual here" : "cannot write the image here",
                     why);
        return 1;
    }
    return options.fix ? image_fix_file(options, text) : image_build_file(options, text);
}

}  // namespace

int main(int argc, char** argv) { return files_run_tool("zoqdox-image", image_tool, argc, argv); }
