// The web site of an author's reader: the prebuilt web reader (readers/
// zoqdox-web.wasm and .js) stamped with the payload, under the program's
// names, beside the page made from the prebuilt page's template with the
// author's title, program and export name (escaped for HTML, as the build
// escapes them) and the capture of its first screen (the packed menu drawn
// in the glyphs of the manual's code page, tools/capture), and the page's
// loader and style.
#pragma once

#include <string>

#include "tools/make/outputs.h"
#include "tools/make/settings.h"

// The five files of the site into files, each under folder, and beside each
// its .gz and, where this tool has Brotli's encoder, its .br. 1, or 0 with
// the fault on standard error.
int web_site_make(const std::string& readers, const Settings& settings, const std::string& payload,
                  const std::string& menu, const std::string& folder, MadeFiles& files);

// text with & < > " ' written as HTML's entities.
std::string web_html_escaped(const std::string& text);
