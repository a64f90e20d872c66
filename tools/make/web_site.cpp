#include "tools/make/web_site.h"

#ifdef ZOQDOX_HAVE_BROTLI
#include <brotli/encode.h>
#endif

#include <cstdint>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

#include "tools/capture/capture.h"
#include "tools/capture/policy.h"
#include "tools/files.h"
#include "tools/make/package_files.h"
#include "tools/make/template_text.h"
#include "tools/stamp/program_stamp.h"

namespace {

constexpr size_t kMaxFile = size_t{1} << 28;

int read_prebuilt(const std::string& path, std::string& bytes) {
    std::string why;
    if (files_read(path.c_str(), kMaxFile, bytes, why)) return 1;
    files_report(path.c_str(), "cannot read the prebuilt web reader", why);
    return 0;
}

// brotli -q 11 as the build runs it, where this tool was built with the
// encoder; else no .br (a server then sends the .gz).
int brotli_of(const std::string& bytes, std::string& out) {
#ifdef ZOQDOX_HAVE_BROTLI
    size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
    out.resize(size);
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                               reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                               reinterpret_cast<uint8_t*>(out.data())))
        return 0;
    out.resize(size);
    return 1;
#else
    (void)bytes;
    (void)out;
    return 0;
#endif
}

// Each site file from first on also precompressed beside it, as the build's
// site has them, for a server that sends a file's .gz or .br. Each file in a
// thread of its own: Brotli at its best takes a quarter of a second for the
// .wasm alone, and the site's files need not wait for each other.
int compress_site(MadeFiles& files, size_t first) {
    struct Copies {
        std::string gz, br;
        int gz_made = 0, br_made = 0;
    };
    const size_t end = files.size();
    std::vector<Copies> copies(end - first);
    std::vector<std::thread> workers;
    for (size_t i = first; i < end; ++i) {
        workers.emplace_back([&files, &copies, i, first] {
            Copies& made = copies[i - first];
            made.gz_made = package_gzip(files[i].bytes, made.gz);
            made.br_made = brotli_of(files[i].bytes, made.br);
        });
    }
    for (std::thread& worker : workers) worker.join();
    for (size_t i = first; i < end; ++i) {
        Copies& made = copies[i - first];
        if (made.gz_made == 0) {
            std::fprintf(stderr, "zoqdox-make: error: cannot compress %s\n", files[i].path.c_str());
            return 0;
        }
        files.push_back({files[i].path + ".gz", std::move(made.gz), false});
        if (made.br_made != 0) files.push_back({files[i].path + ".br", std::move(made.br), false});
    }
    return 1;
}

}  // namespace

std::string web_html_escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

int web_site_make(const std::string& readers, const Settings& settings, const std::string& payload,
                  const std::string& menu, const std::string& folder, MadeFiles& files) {
    const std::string prebuilt = readers + "/zoqdox-web";
    std::string wasm, script, loader, style, page, glyphs, stamped, why;
    if (!read_prebuilt(prebuilt + ".wasm", wasm) || !read_prebuilt(prebuilt + ".js", script) ||
        !read_prebuilt(prebuilt + "-loader.js", loader) || !read_prebuilt(prebuilt + ".css", style) ||
        !read_prebuilt(prebuilt + ".html.in", page) || !read_prebuilt(prebuilt + "-font.bin", glyphs))
        return 0;
    std::string captured;
    if (!capture_page(page, menu, glyphs, std::stoi(settings.at("ZOQDOX_CODEPAGE")), captured, why)) {
        files_report((prebuilt + ".html.in").c_str(), "cannot capture the first screen", why);
        return 0;
    }
    page = captured;
    if (!stamp_program(wasm, payload, stamped, why)) {
        files_report((prebuilt + ".wasm").c_str(), "cannot stamp the reader", why);
        return 0;
    }
    const std::string program = settings.at("ZOQDOX_PROGRAM");
    page = template_replaced(page, "@ZOQDOX_PAGE_TITLE@", web_html_escaped(settings.at("ZOQDOX_TITLE")));
    page =
        template_replaced(page, "@ZOQDOX_EXPORT_HTML@", web_html_escaped(settings.at("ZOQDOX_EXPORT_NAME")));
    page = template_replaced(page, "@ZOQDOX_PROGRAM_HTML@", web_html_escaped(program));
    page = template_replaced(page, "@ZOQDOX_LANGUAGE@", web_html_escaped(settings.at("ZOQDOX_LANGUAGE")));
    if (!policy_page(page, captured, why)) {
        files_report((prebuilt + ".html.in").c_str(), "cannot write the page's policy", why);
        return 0;
    }
    page = captured;
    const std::string at = folder + "/";
    const size_t first = files.size();
    files.push_back({at + "index.html", page});
    files.push_back({at + program + "-loader.js", loader});
    files.push_back({at + program + ".css", style});
    files.push_back({at + program + ".js", script});
    files.push_back({at + program + ".wasm", stamped});
    return compress_site(files, first);
}
