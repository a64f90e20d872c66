// The document image's format, shared by the reader (document/) and the tool
// that builds it (tools/image). Integers are little-endian.
//
//   offset 0      4 bytes   offset of the line table from the image's first byte
//   offset 4      2 bytes   line count, read as signed 16-bit
//   offset 6                the lines, each its characters and one NUL
//   table offset  4 a line  offset of each line's first character, from the
//                           image's first byte
//   after it                zero fill up to the image's size
//
// Header only and free of the platform, so the build-time tool can use it.
#pragma once

#include <cstddef>

constexpr int kDocumentImageSize = 300000;
constexpr size_t kImageTableOffsetField = 0;  // 4 bytes
constexpr size_t kImageLineCountField = 4;    // 2 bytes
constexpr size_t kImageFirstLine = 6;         // the header's size
constexpr size_t kImageEntrySize = 4;         // one line table entry
// The line count is signed 16-bit.
constexpr int kImageMaxLines = 32767;
// The width of the viewer's text area.
constexpr int kImageMaxLineLength = 80;
// The sizes an image may be given: room for one empty line, up to the most
// a manual can fill (every line of the most there may be at its longest);
// more would be zero fill only.
constexpr size_t kImageMinBytes = kImageFirstLine + 1 + kImageEntrySize;
constexpr size_t kImageMaxBytes =
    kImageFirstLine + static_cast<size_t>(kImageMaxLines) * (kImageMaxLineLength + 1 + kImageEntrySize);
