// What the screen means and which keys are read, for the page: the record
// the system fills (platform/meaning.h) as JSON, its texts in UTF-8, sent
// with the frame in which it changed.
#include <string>

#include "codepage/codepage.h"
#include "codepage/utf8.h"
#include "platform/keys_read.h"
#include "platform/meaning.h"
#include "platform/web/bridge.h"
#include "platform/web/web.h"

namespace {

// The names the page knows the screens and parts by.
constexpr const char* kShowsNames[] = {"menu",   "page",  "search",  "dialog",  "printing",
                                       "export", "alert", "closing", "farewell"};
constexpr const char* kPartNames[] = {"choice", "line",   "match", "prompt",  "field",
                                      "answer", "figure", "key",   "continue"};

void add_string(std::string& out, const std::string& cp437) {
    out += '"';
    for (const char c : cp437) {
        const char32_t u = codepage_to_unicode(static_cast<uint8_t>(c));
        if (u == U'"' || u == U'\\') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u < 0x20) {
            // Code page 437 draws glyphs there; a text part never holds them
            // but as its own characters, which JSON escapes.
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            char bytes[4];
            out.append(bytes, static_cast<size_t>(utf8_encode(u, bytes)));
        }
    }
    out += '"';
}

std::string meaning_json() {
    std::string out = "{\"layers\":[";
    bool first_layer = true;
    for (const ShownLayer& layer : meaning_layers()) {
        if (!first_layer) out += ',';
        first_layer = false;
        out += "{\"shows\":\"";
        out += kShowsNames[static_cast<int>(layer.what)];
        out += "\",\"parts\":[";
        bool first_part = true;
        for (const ShownPart& p : layer.parts) {
            if (!first_part) out += ',';
            first_part = false;
            out += "{\"part\":\"";
            out += kPartNames[static_cast<int>(p.part)];
            out += "\",\"index\":" + std::to_string(p.index) + ",\"text\":";
            add_string(out, p.text);
            out += ",\"column\":" + std::to_string(p.column) + ",\"row\":" + std::to_string(p.row) +
                   ",\"current\":" + (p.current != 0 ? "true" : "false") + "}";
        }
        out += "]}";
    }
    out += "],\"keys\":";
    out += web_keys_read_json();
    out += '}';
    return out;
}

unsigned sent_meaning = ~0U;
unsigned sent_keys = ~0U;

}  // namespace

void web_present_meaning() {
    if (sent_meaning == meaning_changes() && sent_keys == keys_read_changes()) return;
    sent_meaning = meaning_changes();
    sent_keys = keys_read_changes();
    const std::string json = meaning_json();
    zoqdox_js_meaning(json.c_str());
}
