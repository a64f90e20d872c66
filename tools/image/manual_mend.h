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
    kMendReplaced,       // a character written in its closest spelling in the code page
    kMendTrimmed,        // a line's trailing blanks dropped
    kMendWrapped,        // a line over 80 characters wrapped at spaces
    kMendCut,            // a word over 80 characters cut
    kMendUnknown,        // a character without a spelling written as --replace-unknown's
    kMendKinds
};

struct ManualFault {
    int line = 0;    // 1-based
    int column = 0;  // 1-based, in characters of the line as written
    std::string message;
    bool fixable = false;        // --fix mends it
    MendKind kind = kMendKinds;  // what --fix does; kMendKinds when it cannot
    char32_t character = 0;      // the character replaced, for kMendReplaced
};

// Where a line's faults go, in column order within each kind. The mender
// asks first, so that a fault nobody keeps costs no message.
struct MendSink {
    virtual ~MendSink() = default;
    // Counts a fault of this kind; true when its message is wanted.
    virtual bool count(bool fixable, MendKind kind, char32_t character) = 0;
    virtual void add(ManualFault fault) = 0;
};

struct MendOptions {
    std::string replace_unknown;  // UTF-8 of a character of the code page, or empty: no replacement
};

struct MendedLine {
    std::vector<std::string> lines;  // UTF-8, what --fix writes (several after a form feed or a wrap)
    std::vector<int> widths;         // characters of each of lines
    std::vector<ManualFault> cuts;   // words --fix cuts: warnings of the fixer
    int counts[kMendKinds] = {};
    int characters = 0;  // characters of the line as written: its bytes in an image as it stands
};

// Mends line number `line` of the manual: its bytes up to the LF (a CR
// before it still there, had_line_feed telling that an LF followed). Time
// and memory in proportion to the line.
void mend_line(const std::string& raw, int line, bool had_line_feed, const MendOptions& options,
               MendSink& sink, MendedLine& out);

// The count of one kind as the fixer's summary says it ("2 tabs expanded").
std::string mend_count_text(MendKind kind, int count);
