// zoqdox-pack [OPTION]... INPUT OUTPUT (or --check INPUT): packs a picture (a screen source, a
// BIN, ANSI art, an XBin or a packed screen) into a PackedScreen. With --bin,
// OUTPUT is the packed screen decoded again as a 4000-byte BIN, for a text-art
// viewer; with --source, the picture as an editable screen source. --menu
// checks the picture against the reader's menu layout. A fault is reported as
// FILE:LINE:COLUMN: error: MESSAGE. Nothing is written unless the picture is
// made; OUTPUT is then replaced whole. --check goes as far and writes nothing.
#include <cstdio>
#include <string>

#include "tools/files.h"
#include "tools/pack/decode.h"
#include "tools/pack/import.h"
#include "tools/pack/menu_check.h"
#include "tools/pack/menu_labels.h"
#include "tools/pack/options.h"
#include "tools/pack/packer.h"
#include "tools/pack/preview.h"
#include "tools/pack/source_writer.h"

namespace {

void report(const char* file, const PackDiagnostic& fault) {
    if (fault.line > 0) {
        std::fprintf(stderr, "%s:%d:%d: error: %s\n", file, fault.line, fault.column, fault.message.c_str());
    } else {
        std::fprintf(stderr, "%s: error: %s\n", file, fault.message.c_str());
    }
}

void report_all(const char* file, const char* kind, const std::vector<std::string>& messages) {
    for (const std::string& message : messages)
        std::fprintf(stderr, "%s: %s: %s\n", file, kind, message.c_str());
}

// The bytes OUTPUT gets for the picture.
bool output_bytes(const Picture& picture, PackOutput kind, std::vector<uint8_t>& bytes,
                  std::vector<std::string>& warnings, PackDiagnostic& fault) {
    if (kind == PackOutput::kSource) {
        std::string text;
        if (!source_write(picture, text, warnings, fault)) return false;
        bytes.assign(text.begin(), text.end());
        return true;
    }
    if (!pack_picture(picture, bytes, fault)) return false;
    if (kind == PackOutput::kBin) bytes = pack_decode_to_bin(bytes);
    return true;
}

int pack_tool(int argc, char** argv) {
    PackOptions options;
    std::string usage_fault;
    if (!pack_parse_options(argc, argv, options, usage_fault)) {
        if (options.help) {
            std::fputs(kPackUsage, stdout);
            return 0;
        }
        if (options.version) {
            std::puts("zoqdox-pack (ZOQ-DoX) " ZOQDOX_TOOLS_VERSION);
            return 0;
        }
        std::fprintf(stderr,
                     "zoqdox-pack: %s (usage: zoqdox-pack [OPTION]... INPUT OUTPUT; --help tells more)\n",
                     usage_fault.c_str());
        return 2;
    }
    const char* input = options.input.c_str();
    const char* output = options.output_path.c_str();
    std::string text;
    std::string why;
    if (!files_read(input, kPackMaxInputBytes, text, why)) {
        files_report(input, "cannot read the file", why);
        return 1;
    }
    const std::string foreign = files_foreign_kind(text);
    if (!foreign.empty()) {
        const char* hint = foreign.find("gzip") != std::string::npos ? "unpack it with gunzip first"
                           : foreign.find("PDF") != std::string::npos
                               ? "a document is no picture"
                               : "img2txt (libcaca) turns a picture into ANSI art";
        std::fprintf(stderr,
                     "%s: error: this is %s, not a picture the packer reads (a screen source, BIN, ANSI art, "
                     "XBin or packed screen); %s\n",
                     input, foreign.c_str(), hint);
        return 1;
    }
    if (!options.check && !files_check_output(input, output, why)) {
        files_report(output, "cannot write the screen here", why);
        return 1;
    }
    Picture picture;
    PackDiagnostic fault;
    std::vector<std::string> warnings;
    if (!picture_import(input, text, options.import, picture, warnings, fault)) {
        report(input, fault);
        return 1;
    }
    report_all(input, "warning", warnings);
    if (options.menu_labels) {
        std::vector<std::string> labels;
        if (!menu_labels_parse(options.menu_label_text, labels, why)) {
            std::fprintf(stderr, "zoqdox-pack: --menu-labels: %s\n", why.c_str());
            return 2;
        }
        menu_labels_draw(picture, labels);
    }
    bool faulty = false;
    if (options.menu != MenuCheck::kNone) {
        const std::vector<std::string> menu_faults = menu_check(picture);
        report_all(input, options.menu == MenuCheck::kError ? "error" : "warning", menu_faults);
        faulty = options.menu == MenuCheck::kError && !menu_faults.empty();
        if (faulty && !options.check) return 1;
    }
    std::vector<uint8_t> bytes;
    warnings.clear();
    const bool made = output_bytes(picture, options.output, bytes, warnings, fault);
    report_all(input, "warning", warnings);
    if (!made) {
        report(input, fault);
        return 1;
    }
    if (options.check || faulty) return faulty ? 1 : 0;
    if (!files_write(output, bytes.data(), bytes.size(), why)) {
        files_report(output, "cannot write the file", why);
        return 1;
    }
    if (!options.preview.empty() &&
        !preview_write(options.preview, menu_preview_bin(picture, options.preview_choice - 1), why)) {
        files_report(options.preview.c_str(), "cannot write the preview", why);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return files_run_tool("zoqdox-pack", pack_tool, argc, argv); }
