// Every reader but the screen source's fills a canvas of the file's own size;
// the window the reader shows is taken from it here, and the iCE choice made
// on the cells of that window only.
#include "tools/pack/import.h"

#include <cctype>
#include <cstdio>
#include <exception>

#include "codepage/codepage.h"
#include "codepage/utf8.h"
#include "tools/code_page_option.h"
#include "tools/encoding.h"
#include "tools/pack/ansi_reader.h"
#include "tools/pack/bin_reader.h"
#include "tools/pack/canvas.h"
#include "tools/pack/decode.h"
#include "tools/pack/sauce.h"
#include "tools/pack/source_reader.h"
#include "tools/pack/xbin_reader.h"

namespace {

bool has_extension(const std::string& name, const char* extension) {
    const std::string tail = std::string(".").append(extension);
    if (name.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - tail.size() + i])) != tail[i])
            return false;
    return true;
}

// Whether the text begins, after comments and blank lines, as a screen source.
bool looks_like_source(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        const size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos && line[first] != '#') {
            line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
            return line == "palette" || line == "glyphs";
        }
        at = end + 1;
    }
    return false;
}

Canvas canvas_of(const Picture& picture) {
    Canvas canvas;
    canvas.width = kPictureColumns;
    canvas.height = kPictureRows;
    canvas.cells.assign(picture.cells.begin(), picture.cells.end());
    return canvas;
}

std::string size_text(const Canvas& canvas) {
    return std::to_string(canvas.width) + " x " + std::to_string(canvas.height) + " cells";
}

// "rows 23-25" or "row 25": the last count of total.
std::string last_ones(const char* what, int count, int total) {
    const int first = total - count + 1;
    return std::string(what) + (count == 1 ? " " + std::to_string(total)
                                           : "s " + std::to_string(first) + "-" + std::to_string(total));
}

// A window that runs past the canvas's last row or column: the screen's rows
// and columns that show none of the picture, named.
void warn_past_end(const Canvas& canvas, const ImportOptions& options, std::vector<std::string>& warnings) {
    const int rows_past = options.crop_row + kPictureRows - canvas.height;
    const int columns_past = options.crop_column + kPictureColumns - canvas.width;
    if (rows_past <= 0 && columns_past <= 0) return;
    const bool one = (rows_past == 1 && columns_past <= 0) || (columns_past == 1 && rows_past <= 0);
    std::string where;
    if (rows_past > 0) where = "screen " + last_ones("row", rows_past, kPictureRows);
    if (columns_past > 0)
        where += (where.empty() ? "screen " : " and ") + last_ones("column", columns_past, kPictureColumns);
    warnings.push_back("--crop " + std::to_string(options.crop_column) + "," +
                       std::to_string(options.crop_row) + " runs past the picture of " + size_text(canvas) +
                       ": " + where + (one ? " shows" : " show") + " none of it, only the cleared screen");
}

// The 80x25 window of canvas at the crop position; cells of the window
// beyond the canvas are left untouched.
bool take_window(const Canvas& canvas, const ImportOptions& options, Picture& picture,
                 std::vector<std::string>& warnings, PackDiagnostic& fault) {
    if (!options.crop && (canvas.width > kPictureColumns || canvas.height > kPictureRows)) {
        fault = {0, 0,
                 "the picture is " + size_text(canvas) +
                     ", larger than the 80 x 25 screen: --crop X,Y takes the 80 x 25 window whose top-left "
                     "cell is column X, row Y (counted from 0)"};
        return false;
    }
    if (options.crop && (options.crop_column >= canvas.width || options.crop_row >= canvas.height)) {
        fault = {0, 0,
                 "--crop " + std::to_string(options.crop_column) + "," + std::to_string(options.crop_row) +
                     " lies outside the picture of " + size_text(canvas) + " (columns 0-" +
                     std::to_string(canvas.width - 1) + ", rows 0-" + std::to_string(canvas.height - 1) +
                     ")"};
        return false;
    }
    if (options.crop) warn_past_end(canvas, options, warnings);
    picture = Picture{};
    for (int row = 0; row < kPictureRows; ++row) {
        for (int column = 0; column < kPictureColumns; ++column) {
            const int x = column + options.crop_column, y = row + options.crop_row;
            if (x >= canvas.width || y >= canvas.height) continue;
            picture.cells[static_cast<size_t>(row * kPictureColumns + column)] = canvas.at(x, y);
        }
    }
    return true;
}

// bit7_blinks: the format stores blink as attribute bit 7 (BIN, XBin), so a
// cell with it set asks for blink as ESC [ 5 m does.
void apply_ice(Picture& picture, const ImportOptions& options, const ImportNotes& notes, bool bit7_blinks,
               std::vector<std::string>& warnings) {
    int blinking = 0;
    for (PictureCell& cell : picture.cells) {
        if (!cell.written || (cell.attribute & 0x80) == 0) continue;
        ++blinking;
        if (options.ice == IceMode::kDim) cell.attribute &= 0x7F;
    }
    if (options.ice != IceMode::kUnset || (!notes.ice && !notes.blink && !bit7_blinks) || blinking == 0)
        return;
    const std::string cells = std::to_string(blinking) + (blinking == 1 ? " cell" : " cells");
    if (!notes.ice && !notes.blink) {
        warnings.push_back("the picture sets attribute bit 7 (blink): " + cells +
                           " will blink; --ice dim shows them steady on their dark background, --ice blink "
                           "keeps the blink");
        return;
    }
    if (!notes.ice) {
        warnings.push_back("the picture asks for blink (ESC [ 5 m): " + cells +
                           " will blink; --ice dim shows them steady on their dark background, --ice blink "
                           "keeps the blink");
        return;
    }
    warnings.push_back(
        "the picture uses iCE colours (" + notes.ice_source +
        "): attribute bit 7 is a bright background there, but the reader shows it as blink, so " + cells +
        " will blink; --ice dim shows them on the dark background instead, --ice blink keeps the "
        "blink");
}

// A picture whose every cell shows as the cleared screen: a blank (or an
// unwritten cell) on black.
void warn_if_nothing_drawn(const Picture& picture, std::vector<std::string>& warnings) {
    for (const PictureCell& cell : picture.cells) {
        const bool blank = cell.ch == 0x20 || cell.ch == 0x00 || cell.ch == 0xFF;
        if (cell.written && (!blank || (cell.attribute & 0x70) != 0)) return;
    }
    warnings.push_back("the picture draws nothing: every cell is a blank on black, as the cleared screen is");
}

bool read_canvas(PictureFormat format, const std::string& bytes, const ImportOptions& options, Canvas& canvas,
                 ImportNotes& notes, PackDiagnostic& fault) {
    if ((format == PictureFormat::kXBin || format == PictureFormat::kSource ||
         format == PictureFormat::kPacked) &&
        options.width != 0) {
        fault = {0, 0, "--width is for a BIN or ANSI art; this picture gives its own width"};
        return false;
    }
    // ANSI art is the code page's bytes; today's tools (toilet, figlet with
    // a UTF-8 font, editors saving UTF-8) write the glyphs as UTF-8, which
    // would show as two or three wrong characters each and wrap the rows.
    if (format == PictureFormat::kAnsi && encoding_is_utf8_text(bytes) == 1) {
        fault = {0, 0,
                 "this ANSI art is written in UTF-8, not in " + code_page_name() +
                     " as ANSI art is: convert it with iconv -f UTF-8 -t " +
                     codepage_iconv_name(codepage_number()) +
                     "//TRANSLIT (toilet and figlet write it so with --export ansi)"};
        return false;
    }
    // A screen source is UTF-8 text; another encoding is named once.
    EncodingGuess encoding;
    if (format == PictureFormat::kSource && encoding_guess(bytes, encoding) == 1) {
        fault = {0, 0,
                 "this is " + encoding.name +
                     ", not UTF-8: a screen source is UTF-8 text; convert it with "
                     "iconv -f " +
                     encoding.iconv + " -t UTF-8"};
        return false;
    }
    switch (format) {
        case PictureFormat::kBin: return bin_read(bytes, options.width, canvas, notes, fault);
        case PictureFormat::kAnsi: return ansi_read(bytes, options.width, canvas, notes, fault);
        case PictureFormat::kXBin: return xbin_read(bytes, canvas, notes, fault);
        case PictureFormat::kPacked:
            canvas = canvas_of(pack_decode_to_picture(std::vector<uint8_t>(bytes.begin(), bytes.end())));
            return true;
        case PictureFormat::kSource: break;
    }
    Picture picture;
    if (!source_read(bytes, picture, fault)) return false;
    canvas = canvas_of(picture);
    return true;
}

// A picture of bytes (BIN, ANSI art, XBin) drawn for code page 437 shows
// other glyphs where the build's code page differs: frames and blocks of
// 437 that are letters here are said once, with the first few.
void warn_of_other_glyphs(PictureFormat format, const Picture& picture, std::vector<std::string>& warnings) {
    if (codepage_number() == 437 || format == PictureFormat::kSource || format == PictureFormat::kPacked)
        return;
    bool seen[256] = {};
    long cells = 0;
    std::string first;
    int named = 0;
    for (const PictureCell& cell : picture.cells) {
        if (!cell.written) continue;
        const char32_t drawn = codepage_glyph(437, cell.ch);
        const char32_t shown = codepage_to_unicode(cell.ch);
        if (drawn == shown || drawn < 0x2500 || drawn > 0x25FF) continue;
        ++cells;
        if (seen[cell.ch] || named == 3) continue;
        seen[cell.ch] = true;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02Xh", cell.ch);
        char drawn_utf8[4];
        char shown_utf8[4];
        first += std::string(named > 0 ? ", " : "") + hex + " " +
                 std::string(drawn_utf8, static_cast<size_t>(utf8_encode(drawn, drawn_utf8))) + " as " +
                 std::string(shown_utf8, static_cast<size_t>(utf8_encode(shown, shown_utf8)));
        ++named;
    }
    if (cells == 0) return;
    warnings.push_back(encoding_count(cells, "cell") +
                       " hold bytes that are frames or blocks in code page 437 but " +
                       "other characters in " + code_page_name() + " (" + first +
                       "): art drawn for 437 shows so here; a screen source keeps its glyphs");
}

}  // namespace

PictureFormat picture_format(const std::string& name, const std::string& bytes) {
    if (bytes.compare(0, 5, "XBIN\x1A") == 0 || has_extension(name, "xb")) return PictureFormat::kXBin;
    if (has_extension(name, "bin")) return PictureFormat::kBin;
    if (has_extension(name, "ans")) return PictureFormat::kAnsi;
    if (has_extension(name, "pck")) return PictureFormat::kPacked;
    Sauce sauce;
    sauce_read(bytes, sauce);
    if (sauce.data_type == kSauceBinaryText) return PictureFormat::kBin;
    if (sauce.data_type == kSauceXBin) return PictureFormat::kXBin;
    // Plain text is ANSI art without escapes.
    if (sauce.data_type == kSauceCharacter && sauce.file_type <= kSauceAnsiFile) return PictureFormat::kAnsi;
    if (bytes.find("\x1B[") != std::string::npos && !looks_like_source(bytes)) return PictureFormat::kAnsi;
    return PictureFormat::kSource;
}

bool picture_import(const std::string& name, const std::string& bytes, const ImportOptions& options,
                    Picture& picture, std::vector<std::string>& warnings, PackDiagnostic& fault) {
    try {
        Canvas canvas;
        ImportNotes notes;
        const PictureFormat format = picture_format(name, bytes);
        if (!read_canvas(format, bytes, options, canvas, notes, fault)) return false;
        if (!take_window(canvas, options, picture, warnings, fault)) return false;
        warn_of_other_glyphs(format, picture, warnings);
        warnings.insert(warnings.end(), notes.warnings.begin(), notes.warnings.end());
        apply_ice(picture, options, notes, format == PictureFormat::kBin || format == PictureFormat::kXBin,
                  warnings);
        warn_if_nothing_drawn(picture, warnings);
        return true;
    } catch (const std::exception& e) {
        // Only an allocation can throw here, for a picture too large to hold.
        fault = {0, 0, std::string("the picture cannot be held in memory (") + e.what() + ")"};
        return false;
    }
}
