// zoqdox-stamp READER OUT [--zero-fill] NAME FILE [[--zero-fill] NAME FILE ...]
// zoqdox-stamp --payload-only OUT [--zero-fill] NAME FILE [...]
// Writes OUT: the prebuilt READER (a Linux, Windows or web reader) with a
// payload of the named blobs, each FILE's bytes (with --zero-fill up to the
// first zero after the last nonzero byte, as the document image is carried).
// The build makes its readers this way; zoqdox-make does the same in one
// command with the checks of the build.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/files.h"
#include "tools/stamp/payload_writer.h"
#include "tools/stamp/program_stamp.h"

namespace {

constexpr size_t kMaxFile = size_t{1} << 28;

int stamp_tool(int argc, char** argv) {
    const auto usage = [] {
        std::fprintf(stderr, "usage: zoqdox-stamp READER OUT [--zero-fill] NAME FILE [...]\n");
        return 2;
    };
    if (argc < 5) return usage();
    // --payload-only OUT: the payload alone, for a program that compiles it in.
    const bool payload_only = std::string(argv[1]) == "--payload-only";
    std::vector<PayloadBlob> blobs;
    std::string why;
    for (int i = 3; i < argc; i += 2) {
        const bool zero_fill = std::string(argv[i]) == "--zero-fill";
        if (zero_fill) ++i;
        if (i + 1 >= argc) return usage();
        PayloadBlob blob{argv[i], {}};
        if (!files_read(argv[i + 1], kMaxFile, blob.bytes, why)) {
            files_report(argv[i + 1], "cannot read the file", why);
            return 1;
        }
        if (zero_fill) blob.bytes = payload_cut_zero_fill(std::move(blob.bytes));
        blobs.push_back(std::move(blob));
    }
    std::string reader, payload, out;
    if (payload_only) {
        if (!payload_write(blobs, payload, why)) {
            files_report(argv[2], "cannot write the payload", why);
            return 1;
        }
        if (!files_write(argv[2], payload.data(), payload.size(), why)) {
            files_report(argv[2], "cannot write the file", why);
            return 1;
        }
        return 0;
    }
    if (!files_read(argv[1], kMaxFile, reader, why)) {
        files_report(argv[1], "cannot read the reader", why);
        return 1;
    }
    if (!payload_write(blobs, payload, why) || !stamp_program(reader, payload, out, why)) {
        files_report(argv[1], "cannot stamp the reader", why);
        return 1;
    }
    if (!files_check_output(argv[1], argv[2], why) || !files_write(argv[2], out.data(), out.size(), why) ||
        (stamp_kind(out) != ProgramKind::kWasm && !files_make_executable(argv[2], why))) {
        files_report(argv[2], "cannot write the file", why);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return files_run_tool("zoqdox-stamp", stamp_tool, argc, argv); }
