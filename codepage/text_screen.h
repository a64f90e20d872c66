// The size of the colour text screen the system is drawn for: 80 columns by
// 25 rows of cells, each a code page 437 character and an attribute byte.
//
// It lives beside the character set because both are facts of the same text
// mode, and because this is the one folder that every part of the system, the
// platform and the build-time tools may all include. Header only.
#pragma once

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenCells = kScreenColumns * kScreenRows;
constexpr int kScreenBytes = kScreenCells * 2;  // one page of video memory
