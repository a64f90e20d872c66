#include "tools/make/web_site.h"

#include "tools/files.h"
#include "tools/stamp/program_stamp.h"

namespace {

constexpr size_t kMaxFile = size_t{1} << 28;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

int read_prebuilt(const std::string& path, std::string& bytes) {
    std::string why;
    if (files_read(path.c_str(), kMaxFile, bytes, why)) return 1;
    files_report(path.c_str(), "cannot read the prebuilt web reader", why);
    return 0;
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
                  const std::string& folder, MadeFiles& files) {
    const std::string prebuilt = readers + "/zoqdox-web";
    std::string wasm, script, loader, style, page, stamped, why;
    if (!read_prebuilt(prebuilt + ".wasm", wasm) || !read_prebuilt(prebuilt + ".js", script) ||
        !read_prebuilt(prebuilt + "-loader.js", loader) || !read_prebuilt(prebuilt + ".css", style) ||
        !read_prebuilt(prebuilt + ".html.in", page))
        return 0;
    if (!stamp_program(wasm, payload, stamped, why)) {
        files_report((prebuilt + ".wasm").c_str(), "cannot stamp the reader", why);
        return 0;
    }
    const std::string program = settings.at("ZOQDOX_PROGRAM");
    page = replaced(page, "@ZOQDOX_PAGE_TITLE@", web_html_escaped(settings.at("ZOQDOX_TITLE")));
    page = replaced(page, "@ZOQDOX_EXPORT_HTML@", web_html_escaped(settings.at("ZOQDOX_EXPORT_NAME")));
    page = replaced(page, "@ZOQDOX_PROGRAM_HTML@", web_html_escaped(program));
    const std::string at = folder + "/";
    files.push_back({at + "index.html", page});
    files.push_back({at + program + "-loader.js", loader});
    files.push_back({at + program + ".css", style});
    files.push_back({at + program + ".js", script});
    files.push_back({at + program + ".wasm", stamped});
    return 1;
}
