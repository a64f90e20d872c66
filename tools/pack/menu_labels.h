// The menu's two choices drawn into any picture, so that an author's art
// becomes a working menu with no hand edit: at the layout's rows
// (art/menu_layout.h) the shades and each label centred in its run, in the
// colours the reader repaints a choice that is not highlighted (the reader
// paints the highlight over them, as over the built-in picture). And the
// menu as the reader paints it with one choice highlighted, for a preview.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack/picture.h"

// Labels given as "FIRST|SECOND" (UTF-8) into the code page in use (--codepage), or the reader's
// own for "". 1, or 0 with why (a character the code page lacks, a label
// longer than its run, not two labels).
int menu_labels_parse(const std::string& given, std::vector<std::string>& labels, std::string& why);

// Draws the choices with labels (in the code page in use) into picture; the cells
// before them in their rows become the clear screen's blanks where the
// picture left them.
void menu_labels_draw(Picture& picture, const std::vector<std::string>& labels);

// The menu screen as the reader shows it, a 4000-byte BIN: the picture on
// the clear screen, then the highlight painted as the reader paints it,
// choice (0 or 1) in its selected colours, the other in its unselected
// ones; only attributes change.
std::vector<uint8_t> menu_preview_bin(const Picture& picture, int choice);
