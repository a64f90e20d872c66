// One line of a manual as the image needs it: every fault found, each with
// what `zoqdox-image --fix` does about it, and the line as --fix writes it.
// The linter reports the faults; the fixer writes the mended lines. Both
// come from this one pass, so a message never promises a fix that --fix
// does not make.
#pragma once

#include <string>
#include <vector>

// What --fix changes, counted for its summary.
enum MendKind {
    kMendByteOrderMark,  // dropped
    kMendLineEnd,        // CR LF written as LF
    kMendFormFeed,       // written as an empty line
    kMendTab,            // expanded to 8-column stops
    kMendComposed,       // a letter and its combining accents made one character
    kMendReplaced,       // a character written in its closest code page 437 spelling
    kMendWrapped,        // a line over 80 characters wrapped at spaces
    kMendCut,            // a word over 80 characters cut
    kMendKinds
};

struct ManualFault {
    int line = 0;    // 1-based
    int column = 0;  // 1-based, in characters of the line as written
    std::string message;
    bool fixable = false;  // --fix mends it
};

struct MendedLine {
    std::vector<std::string> lines;   // UTF-8, what --fix writes (several after a form feed or a wrap)
    std::vector<ManualFault> faults;  // in column order
    std::vector<ManualFault> cuts;    // words --fix cuts: warnings of the fixer
    int counts[kMendKinds] = {};
    int characters = 0;  // characters of the line as written: its bytes in an image as it stands
};

// Mends line number `line` of the manual: its bytes up to the LF (a CR
// before it still there, had_line_feed telling that an LF followed).
void mend_line(const std::string& raw, int line, bool had_line_feed, MendedLine& out);

// The count of one kind as the fixer's summary says it ("2 tabs expanded").
std::string mend_count_text(MendKind kind, int count);
