// Takes a picture file of any accepted format to the 80x25 picture the packer
// packs. The format is told by the content first, then by the name:
//
//   XBin            starts with "XBIN" and 1Ah, or named .xb
//   BIN             named .bin, or a SAUCE record says binary text
//   ANSI art        named .ans, or a SAUCE record says ANSI or ASCII, or
//                   the file holds ESC [ and no screen source's "palette"
//                   or "glyphs" line
//   packed screen   named .pck (what zoqdox-pack writes)
//   screen source   anything else (see source_reader.h)
//
// A picture larger than the screen needs --crop; a picture that means
// attribute bit 7 as a bright background (iCE colours) is shown blinking
// unless --ice says dim.
#pragma once

#include <string>
#include <vector>

#include "tools/pack/picture.h"

enum class IceMode { kUnset, kBlink, kDim };

struct ImportOptions {
    int width = 0;  // --width: a BIN's or an ANSI picture's width; 0 when not given
    bool crop = false;
    int crop_column = 0, crop_row = 0;  // --crop X,Y, 0-based
    IceMode ice = IceMode::kUnset;
};

enum class PictureFormat { kSource, kBin, kAnsi, kXBin, kPacked };

// The format of the file named name that holds bytes.
PictureFormat picture_format(const std::string& name, const std::string& bytes);

// Reads the file named name that holds bytes into picture. warnings gets what
// the author should know (in the order found); fault the reason when it
// returns false.
bool picture_import(const std::string& name, const std::string& bytes, const ImportOptions& options,
                    Picture& picture, std::vector<std::string>& warnings, PackDiagnostic& fault);
