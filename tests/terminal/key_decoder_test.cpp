// The key decoder over the key strings of real terminfo entries: what each
// terminal family sends becomes the DOS character stream, mouse reports stay
// out of it, and nothing unknown arrives as Esc and letters.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/terminal/terminfo.h"
#include "platform/terminal/terminfo_keys.h"
#include "tests/support/keys.h"

namespace {

// The table as the backend builds it for a terminal of that TERM run
// outside any multiplexer.
KeyTable table_for(const std::string& term) {
    KeyTable table;
    EXPECT_EQ(terminfo_use_entry(term.c_str()), 1) << term;
    terminfo_key_table(&table);
    table.escape_joins = terminal_in_multiplexer(term.c_str(), nullptr, nullptr);
    return table;
}

struct Stream {
    std::string keys;
    std::vector<MouseReport> mouse;
};

// As the backend reads: everything has arrived, then a short wait finds
// nothing more, so what was still incomplete is decided as final.
Stream decode(const KeyTable& table, const std::string& bytes) {
    Stream out;
    KeyStream stream;
    std::vector<uint8_t> keys;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t taken = keystream_decode(table, &stream, data, bytes.size(), true, &keys, &out.mouse);
    EXPECT_EQ(keystream_decode(table, &stream, data + taken, bytes.size() - taken, false, &keys, &out.mouse),
              bytes.size() - taken);
    out.keys.assign(keys.begin(), keys.end());
    return out;
}

}  // namespace

TEST(KeyDecoder, TerminalFamiliesGiveTheDosStream) {
    struct Case {
        const char* name;
        const char* term;
        std::string bytes;
        std::string keys;
    } cases[] = {
        {"F1 in xterm (SS3)", "xterm-256color", "\x1bOP", key(kKeyF1)},
        {"F1 VT220-style", "xterm-256color", "\x1b[11~", key(kKeyF1)},
        {"F1 on the Linux console", "linux", "\x1b[[A", key(kKeyF1)},
        {"F5 on the Linux console", "linux", "\x1b[[E", key(kKeyF5)},
        {"F6 on the Linux console", "linux", "\x1b[17~", key(kKeyF6)},
        {"F10", "screen", "\x1b[21~", extended_key(68)},
        {"F11", "xterm-256color", "\x1b[23~", extended_key(133)},
        {"F12", "tmux-256color", "\x1b[24~", extended_key(134)},
        {"Home, xterm CSI", "xterm-256color", "\x1b[H", key(kKeyHome)},
        {"Home, xterm SS3", "xterm-256color", "\x1bOH", key(kKeyHome)},
        {"Home, screen and Linux", "screen", "\x1b[1~", key(kKeyHome)},
        {"Home, rxvt", "rxvt-unicode", "\x1b[7~", key(kKeyHome)},
        {"End, xterm SS3", "xterm-256color", "\x1bOF", key(kKeyEnd)},
        {"End, tmux", "tmux-256color", "\x1b[4~", key(kKeyEnd)},
        {"End, rxvt", "rxvt-unicode", "\x1b[8~", key(kKeyEnd)},
        {"Up, CSI", "xterm-256color", "\x1b[A", key(kKeyUp)},
        {"Up, SS3 (keypad transmit mode)", "xterm-256color", "\x1bOA", key(kKeyUp)},
        {"Down, Left, Right", "linux", "\x1b[B\x1b[D\x1b[C", key(kKeyDown) + key(kKeyLeft) + key(kKeyRight)},
        {"PgUp, PgDn", "screen", "\x1b[5~\x1b[6~", key(kKeyPgUp) + key(kKeyPgDn)},
        {"Ins, Del", "xterm-256color", "\x1b[2~\x1b[3~", extended_key(82) + key(kKeyDel)},
        {"Shift-Tab", "xterm-256color", "\x1b[Z", extended_key(15)},
        {"Shift-Tab of the Linux console, from its terminfo", "linux", "\x1b\t", extended_key(15)},
        {"the same bytes elsewhere are Alt-Tab, dropped", "xterm-256color", "\x1b\t", ""},
        {"Ctrl-Up", "xterm-256color", "\x1b[1;5A", extended_key(141)},
        {"Shift-F1", "xterm-256color", "\x1b[1;2P", extended_key(84)},
        {"Ctrl-PgDn", "xterm-256color", "\x1b[6;5~", extended_key(118)},
        {"keypad Enter", "xterm-256color", "\x1bOM", "\r"},
        {"Esc alone", "xterm-256color", "\x1b", "\x1b"},
        {"Esc twice", "xterm-256color", "\x1b\x1b", "\x1b\x1b"},
        {"Alt-Up of rxvt, dropped whole", "rxvt-unicode", "\x1b\x1b[A", ""},
        {"unknown CSI key, dropped whole", "xterm-256color", "\x1b[99~x", "x"},
        {"unknown final, dropped whole", "xterm-256color", "\x1b[1;5Xy", "y"},
        {"cursor position report, dropped", "xterm-256color", "\x1b[12;40R", ""},
        {"device attributes, dropped", "xterm-256color", "\x1b[?64;1;2c", ""},
        {"focus report, dropped", "xterm-256color", "\x1b[I", ""},
        {"unknown SS3, dropped", "xterm-256color", "\x1bOz", ""},
        {"unknown Linux console key, dropped", "linux", "\x1b[[Zq", "q"},
        {"Alt-x, dropped", "xterm-256color", "\x1bx", ""},
        {"a cut-off sequence, dropped", "xterm-256color", "\x1b[1;", ""},
        {"a sequence broken by a control byte", "xterm-256color", "\x1b[1\r", "\r"},
        {"e acute in UTF-8", "xterm-256color", "\xC3\xA9", "\x82"},
        {"u umlaut and a light shade", "xterm-256color", "\xC3\xBC\xE2\x96\x91", "\x81\xB0"},
        {"a character code page 437 lacks", "xterm-256color",
         "a\xE2\x82\xAC"
         "b",
         "ab"},
        {"a glyph code page 437 keeps below 20h", "xterm-256color", "\xE2\x98\xBA", ""},
        {"Alt and a UTF-8 character, dropped", "xterm-256color", "\x1b\xC3\xA9", ""},
        {"a byte that is not UTF-8", "xterm-256color",
         "\xFF"
         "a",
         "a"},
        {"a cut-off UTF-8 character", "xterm-256color", "\xC3", ""},
        {"a lead byte without its continuation", "xterm-256color",
         "\xC3"
         "A",
         "A"},
        {"Backspace as 127", "xterm-256color", "\x7f", "\b"},
        {"Backspace as 8", "vt220", "\b", "\b"},
        {"Enter", "xterm-256color", "\r", "\r"},
        {"Ctrl-C, Ctrl-X, Ctrl-Z", "xterm-256color", "\x03\x18\x1a", "\x03\x18\x1a"},
        {"Ctrl-Space", "xterm-256color", std::string(1, '\0'), extended_key(3)},
        {"printable text", "linux", "Hi there!", "Hi there!"},
        {"SGR mouse motion between keys", "xterm-256color", "a\x1b[<35;10;5Mb", "ab"},
        {"SGR wheel notches and a release", "xterm-256color", "\x1b[<64;1;1M\x1b[<65;1;1M\x1b[<0;3;4m", ""},
        {"old-style mouse report", "screen", "\x1b[M#!!", ""},
        {"Esc, then rxvt's Alt-Up: only the Esc next to it is its Alt", "rxvt-unicode", "\x1b\x1b\x1b[A",
         "\x1b"},
        {"a colour answer (OSC, BEL)", "xterm-256color", "\x1b]11;rgb:0000/0000/0000\x07q", "q"},
        {"a colour answer (OSC, ST)", "xterm-256color", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\q", "q"},
        {"a setting's answer (DCS)", "xterm-256color", "\x1bP1$r0m\x1b\\q", "q"},
        {"an APC string", "xterm-256color", "\x1b_Gi=31;OK\x1b\\q", "q"},
        {"a PM string", "xterm-256color", "\x1b^note\x1b\\q", "q"},
        {"a string with control bytes in it", "xterm-256color", "\x1b]2;a\rb\x03c\x07q", "q"},
        {"a string cut by a sequence: the sequence counts", "xterm-256color", "\x1b]11;rgb\x1b[Aq",
         key(kKeyUp) + "q"},
        {"a string cancelled by CAN", "xterm-256color", "\x1bPabc\x18q", "q"},
        {"a string never ended, dropped by the wait", "xterm-256color", "\x1b]11;rgb:0000/00", ""},
        {"Esc then a string", "xterm-256color", "\x1b\x1b]11;rgb:0/0/0\x07q", "\x1bq"},
        {"Esc then a string, GNU screen", "screen", "\x1b\x1bP1$r0m\x1b\\q", "\x1bq"},
        {"an 8-bit OSC and ST", "xterm-256color",
         "\x9d"
         "11;rgb:0/0/0\x9cq",
         "q"},
        {"an 8-bit DCS ended by Esc \\", "xterm-256color",
         "\x90"
         "1$r0m\x1b\\q",
         "q"},
        {"an 8-bit APC and PM", "xterm-256color",
         "\x9f"
         "a\x9c\x9e"
         "b\x9cq",
         "q"},
        {"OSC as UTF-8 encodes its C1", "xterm-256color",
         "\xc2\x9d"
         "11;\xc3\xa9\xc2\x9cq",
         "q"},
        {"an 8-bit CSI, dropped whole", "xterm-256color",
         "\x9b"
         "1;5Aq",
         "q"},
        {"an 8-bit CSI as UTF-8", "xterm-256color",
         "\xc2\x9b"
         "12;40Rq",
         "q"},
        {"urxvt's motion after a notch is a report", "rxvt-unicode", "a\x1b[<96;40;14Mb", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyTable table = table_for(c.term);
        EXPECT_EQ(decode(table, c.bytes).keys, c.keys);
    }
}

// xterm's modifier parameter 3 is Alt: the PC's Alt scan codes, never the
// plain key, whatever key strings the terminal's own entry lists.
TEST(KeyDecoder, AltModifiedKeysAreNotThePlainKeys) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string keys;
    } cases[] = {
        {"Alt-Up", "\x1b[1;3A", extended_key(152)},
        {"Alt-Down", "\x1b[1;3B", extended_key(160)},
        {"Alt-Left, Alt-Right", "\x1b[1;3D\x1b[1;3C", extended_key(155) + extended_key(157)},
        {"Alt-Home, Alt-End", "\x1b[1;3H\x1b[1;3F", extended_key(151) + extended_key(159)},
        {"Alt-PgUp, Alt-PgDn", "\x1b[5;3~\x1b[6;3~", extended_key(153) + extended_key(161)},
        {"Alt-Shift-Up", "\x1b[1;4A", extended_key(152)},
        {"Alt-F1", "\x1b[1;3P", extended_key(104)},
    };
    for (const char* term : {"xterm-256color", "xterm", "linux", "screen", "tmux-256color", "vt220"}) {
        const KeyTable table = table_for(term);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << term << ": " << c.name);
            EXPECT_EQ(decode(table, c.bytes).keys, c.keys);
        }
    }
}

// GNU screen (while mouse tracking is on) and tmux (within its escape
// time) hold a lone Esc and pass it on with what follows: there Esc and a
// whole sequence after it are the Esc key and then that sequence, whatever
// it is. Elsewhere Esc and a key's sequence is Alt with that key, dropped
// whole; a mouse report or a paste after Esc is never Alt-modified.
TEST(KeyDecoder, AnEscHeldByAMultiplexerIsEscThenWhatFollows) {
    struct Case {
        const char* name;
        const char* term;
        std::string bytes;
        std::string keys;
        size_t mouse;
    } cases[] = {
        {"Esc then Down, GNU screen", "screen", "\x1b\x1b[B", "\x1b" + key(kKeyDown), 0},
        {"Esc then Down, keypad transmit, tmux", "tmux-256color", "\x1b\x1bOB", "\x1b" + key(kKeyDown), 0},
        {"Esc then F1, screen's own entry", "screen.xterm-256color", "\x1b\x1bOP", "\x1b" + key(kKeyF1), 0},
        {"Esc then PgDn, tmux's older entry", "tmux", "\x1b\x1b[6~", "\x1b" + key(kKeyPgDn), 0},
        {"Esc, Esc, then Up", "screen", "\x1b\x1b\x1b[A", "\x1b\x1b" + key(kKeyUp), 0},
        {"Esc then an unknown key: the key dropped whole", "screen", "\x1b\x1b[99~x", "\x1bx", 0},
        {"Esc then a status report, dropped", "screen", "\x1b\x1b[0n", "\x1b", 0},
        {"Esc then mouse motion, tmux", "tmux-256color", "\x1b\x1b[<35;10;5M", "\x1b", 1},
        {"Esc then an old-style report, screen", "screen", "\x1b\x1b[M#!!", "\x1b", 1},
        {"Esc then mouse motion, any terminal", "xterm-256color", "\x1b\x1b[<35;10;5Mq", "\x1bq", 1},
        {"Esc then a letter, tmux", "tmux-256color", "\x1bq", "\x1bq", 0},
        {"Esc then Enter, tmux", "tmux-256color", "\x1b\r", "\x1b\r", 0},
        {"Esc then Space, GNU screen", "screen", "\x1b ", "\x1b ", 0},
        {"Esc then a typed e acute, tmux", "tmux-256color", "\x1b\xc3\xa9", "\x1b\x82", 0},
        {"Esc then Ctrl-C, tmux", "tmux-256color", "\x1b\x03", "\x1b\x03", 0},
        {"Alt-Down of rxvt stays dropped", "rxvt-unicode", "\x1b\x1b[Bq", "q", 0},
        {"Alt-q of xterm stays dropped", "xterm-256color", "\x1bqz", "z", 0},
        {"Alt-F1 of xterm's SS3 form stays dropped", "xterm", "\x1b\x1bOPq", "q", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyTable table = table_for(c.term);
        const Stream s = decode(table, c.bytes);
        EXPECT_EQ(s.keys, c.keys);
        EXPECT_EQ(s.mouse.size(), c.mouse);
    }
}

// Which terminals may join Esc with what follows: inside GNU screen or tmux,
// told by their TERM or by the variables they set in their windows.
TEST(KeyDecoder, MultiplexersAreKnownByTermOrTheirVariables) {
    struct Case {
        const char* term;
        const char* tmux;
        const char* sty;
        bool joins;
    } cases[] = {
        {"screen", nullptr, nullptr, true},
        {"screen.xterm-256color", nullptr, nullptr, true},
        {"tmux-256color", nullptr, nullptr, true},
        {"xterm-256color", "/tmp/tmux-0/default,1,0", nullptr, true},
        {"xterm-256color", nullptr, "1234.pts-0.host", true},
        {"xterm-256color", nullptr, nullptr, false},
        {"rxvt-unicode", nullptr, nullptr, false},
        {"linux", "", "", false},
        {nullptr, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.term ? c.term : "(unset)") << " " << (c.tmux ? c.tmux : "-")
                                        << " " << (c.sty ? c.sty : "-"));
        EXPECT_EQ(terminal_in_multiplexer(c.term, c.tmux, c.sty), c.joins);
    }
}

TEST(KeyDecoder, MouseReportsCarryButtonPositionAndRelease) {
    const KeyTable table = table_for("xterm-256color");
    const Stream s = decode(table, "\x1b[<35;12;7M\x1b[<65;1;2M\x1b[<0;80;25m\x1b[M`!#");
    ASSERT_EQ(s.mouse.size(), 4u);
    const MouseReport expected[] = {
        {35, 12, 7, false}, {65, 1, 2, false}, {0, 80, 25, true}, {64, 1, 3, false}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.mouse[i].button, expected[i].button);
        EXPECT_EQ(s.mouse[i].column, expected[i].column);
        EXPECT_EQ(s.mouse[i].row, expected[i].row);
        EXPECT_EQ(s.mouse[i].release, expected[i].release);
    }
}

TEST(KeyDecoder, WaitsForMoreOnlyWhileASequenceCanStillGrow) {
    const KeyTable table = table_for("linux");
    struct Case {
        const char* name;
        std::string bytes;
        bool incomplete;
    } cases[] = {
        {"a lone Esc", "\x1b", true},
        {"CSI opened", "\x1b[", true},
        {"the Linux console's F-key prefix", "\x1b[[", true},
        {"parameters without a final", "\x1b[1;5", true},
        {"half a UTF-8 character", "\xE2\x96", true},
        {"half an old mouse report", "\x1b[M#", true},
        {"a complete key", "\x1b[A", false},
        {"a plain letter", "q", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
        const Decoded open = keydecode_next(table, data, c.bytes.size(), true);
        EXPECT_EQ(open.kind == DecodeKind::kIncomplete, c.incomplete);
        const Decoded settled = keydecode_next(table, data, c.bytes.size(), false);
        EXPECT_NE(settled.kind, DecodeKind::kIncomplete);
        EXPECT_GT(settled.length, 0u);
    }
}

namespace {

const std::string kPasteStart = "\x1b[200~";
const std::string kPasteEnd = "\x1b[201~";

struct Pieces {
    std::string keys;
    size_t mouse = 0;
    size_t longest_tail = 0;  // the most bytes ever left waiting after a piece
};

// As the backend reads: the bytes in pieces of piece bytes, each decoded
// with what the one before left, then a wait that brought nothing more.
Pieces decode_in_pieces(const KeyTable& table, const std::string& bytes, size_t piece, bool text_wanted) {
    Pieces out;
    KeyStream stream;
    stream.text_wanted = text_wanted;
    std::vector<uint8_t> tail;
    std::vector<uint8_t> keys;
    std::vector<MouseReport> mouse;
    auto decode = [&](bool more) {
        const size_t taken = keystream_decode(table, &stream, tail.data(), tail.size(), more, &keys, &mouse);
        tail.erase(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(taken));
    };
    for (size_t at = 0; at < bytes.size(); at += piece) {
        const size_t end = std::min(bytes.size(), at + piece);
        tail.insert(tail.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    bytes.begin() + static_cast<std::ptrdiff_t>(end));
        decode(true);
        out.longest_tail = std::max(out.longest_tail, tail.size());
    }
    decode(false);
    out.keys.assign(keys.begin(), keys.end());
    out.mouse = mouse.size();
    return out;
}

}  // namespace

// A bracketed paste is text, never keys: typed characters while text is
// wanted (line ends and other control characters dropped, UTF-8 as its code
// page 437 byte), nothing otherwise; what comes before and after it stays
// keys. Cut into pieces anywhere, it decodes the same.
TEST(KeyDecoder, APasteIsTypedTextWhenTextIsWantedAndDroppedOtherwise) {
    const KeyTable table = table_for("xterm-256color");
    struct Case {
        const char* name;
        std::string bytes;
        std::string wanted;      // the keys while text is wanted
        std::string not_wanted;  // and while it is not
    } cases[] = {
        {"a line end inside does not act as Enter", "x" + kPasteStart + "ab\r\ncd\r" + kPasteEnd + "\r",
         "xabcd\r", "x\r"},
        {"control characters are dropped", kPasteStart + "a\tb\x01\x7f\x08" + "c" + kPasteEnd, "abc", ""},
        {"keys' strings inside are text", kPasteStart + "\x1bOP" + kPasteEnd + "\x1bOP", "OP" + key(kKeyF1),
         key(kKeyF1)},
        // á and ƒ are 160 and 159 in code page 437; the euro sign has none.
        {"UTF-8 as code page 437", kPasteStart + "\xc3\xa1\xc6\x92\xe2\x82\xac" + kPasteEnd, "\xa0\x9f", ""},
        {"an end without a start is dropped", kPasteEnd + "z", "z", "z"},
        {"a paste right after Esc is still a paste", "\x1b" + kPasteStart + "ab" + kPasteEnd + "q",
         "\x1b"
         "abq",
         "\x1bq"},
        {"mouse reports after it stay reports", kPasteStart + "q" + kPasteEnd + "\x1b[<35;5;5M", "q", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{7}, c.bytes.size()}) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(decode_in_pieces(table, c.bytes, piece, true).keys, c.wanted);
            EXPECT_EQ(decode_in_pieces(table, c.bytes, piece, false).keys, c.not_wanted);
        }
    }
    EXPECT_EQ(decode_in_pieces(table, kPasteStart + "q" + kPasteEnd + "\x1b[<35;5;5M", 4, false).mouse, 1u);
}

// A paste of a megabyte is taken as it arrives: after each piece read no
// more than a cut-off end or character is left waiting, so nothing is
// decoded twice.
TEST(KeyDecoder, AMegabytePasteIsTakenAsItArrives) {
    const KeyTable table = table_for("xterm-256color");
    std::string text;
    for (int i = 0; text.size() < 1024 * 1024; ++i) text += i % 64 == 63 ? "\xc3\xa9\n" : "word ";
    const std::string bytes = kPasteStart + text + kPasteEnd + "k";
    for (const bool wanted : {true, false}) {
        SCOPED_TRACE(wanted ? "text wanted" : "no text wanted");
        const Pieces out = decode_in_pieces(table, bytes, 4096, wanted);
        EXPECT_LE(out.longest_tail, 5u);
        size_t typed = 0;
        for (char ch : text) typed += ch != '\n' && (ch & 0xC0) != 0x80 ? 1 : 0;
        EXPECT_EQ(out.keys.size(), wanted ? typed + 1 : 1u);
        EXPECT_EQ(out.keys.back(), 'k');
    }
}

// Control strings are dropped whole wherever they are cut, inside a paste
// too, and however long: nothing of them waits in memory.
TEST(KeyDecoder, ControlStringsAreDroppedWholeHoweverCut) {
    const KeyTable table = table_for("xterm-256color");
    const std::string clipboard = "\x1b]52;c;" + std::string(300000, 'A') + "\x07";
    struct Case {
        const char* name;
        std::string bytes;
        std::string wanted;  // the keys while text is wanted
    } cases[] = {
        {"OSC with BEL between keys",
         "a\x1b]11;rgb:0000/0000/0000\x07"
         "b",
         "ab"},
        {"DCS with ST", "a\x1bP1$r0m\x1b\\b", "ab"},
        {"8-bit OSC and ST",
         "a\x9d"
         "11;rgb:0/0/0\x9c"
         "b",
         "ab"},
        {"OSC and ST as UTF-8",
         "a\xc2\x9d"
         "2;\xc3\xa9\xc2\x9c"
         "b",
         "ab"},
        {"a long clipboard answer", "a" + clipboard + "b", "ab"},
        {"an answer inside a paste",
         kPasteStart +
             "a\x1b]11;rgb:0/0/0\x07"
             "b" +
             kPasteEnd + "c",
         "abc"},
        {"a DCS answer inside a paste", kPasteStart + "a\x1bP1$r0m\x1b\\b" + kPasteEnd + "c", "abc"},
        {"a string in a paste ends with the paste", kPasteStart + "a\x1b]11;rgb" + kPasteEnd + "c", "ac"},
        {"a long answer inside a paste", kPasteStart + "a" + clipboard + "b" + kPasteEnd + "c", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const size_t piece :
             {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{4096}, c.bytes.size()}) {
            SCOPED_TRACE(piece);
            const Pieces out = decode_in_pieces(table, c.bytes, piece, true);
            EXPECT_EQ(out.keys, c.wanted);
            EXPECT_LE(out.longest_tail, 5u);
        }
    }
}

// No input makes the decoder hold more than a sequence's worth of bytes
// or dig deeper for each byte: a run of Esc bytes is as many Esc keys
// (it once recursed a frame per byte and overflowed the stack), and a
// sequence longer than any terminal sends is dropped through its final
// byte, what follows it decoded as ever.
TEST(KeyDecoder, LongRunsAndSequencesDecodeInBoundedMemory) {
    const std::string digits(1 << 20, '1');
    struct Case {
        const char* name;
        const char* term;
        std::string bytes;
        std::string keys;
    } cases[] = {
        {"64 KiB of Esc", "xterm-256color", std::string(65536, '\x1b'), std::string(65536, '\x1b')},
        {"64 KiB of Esc then Up inside GNU screen", "screen", std::string(65536, '\x1b') + "\x1b[A",
         std::string(65536, '\x1b') + key(kKeyUp)},
        {"64 KiB of Esc, the last two Alt-Down", "xterm-256color", std::string(65536, '\x1b') + "[Bq",
         std::string(65534, '\x1b') + "q"},
        {"a megabyte of CSI parameters", "xterm-256color", "\x1b[" + digits + "Aq", "q"},
        {"a megabyte of separators", "xterm-256color", "\x1b[" + std::string(1 << 20, ';') + "~q", "q"},
        {"a megabyte of SGR mouse parameters", "xterm-256color", "\x1b[<" + digits + ";1;1Mq", "q"},
        {"a megabyte of SS3 digits", "xterm-256color", "\x1bO" + digits + "Pq", "q"},
        {"a megabyte after Esc Esc", "rxvt-unicode", "\x1b\x1b[" + digits + "Aq", "q"},
        {"a megabyte after a held Esc", "screen", "\x1b\x1b[" + digits + "Aq", "\x1bq"},
        {"a megabyte of 8-bit CSI", "xterm-256color", "\x9b" + digits + "Aq", "q"},
        {"an overlong sequence broken by a control byte", "xterm-256color", "\x1b[" + digits + "\r", "\r"},
        {"one byte past the bound", "xterm-256color", "\x1b[" + std::string(kKeySequenceMost - 2, '1') + "Aq",
         "q"},
        {"the longest sequence kept", "xterm-256color",
         "\x1b[<35;" + std::string(kKeySequenceMost - 10, '0') + "1;1Mq", "q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyTable table = table_for(c.term);
        for (const size_t piece : {size_t{1}, size_t{4096}, c.bytes.size()}) {
            SCOPED_TRACE(piece);
            const Pieces out = decode_in_pieces(table, c.bytes, piece, false);
            // Compared without printing a megabyte when they differ.
            EXPECT_EQ(out.keys.size(), c.keys.size());
            EXPECT_TRUE(out.keys == c.keys) << "ends "
                                            << testing::PrintToString(out.keys.substr(
                                                   out.keys.size() - std::min<size_t>(out.keys.size(), 4)));
            EXPECT_LE(out.longest_tail, piece == c.bytes.size() ? 2u : kKeySequenceMost);
        }
    }
}

// A paste whose end never comes ends all the same: after kPasteMostBytes,
// or when the terminal has been quiet for a while; then Esc, Ctrl-C and
// Enter are keys again.
TEST(KeyDecoder, APasteWithoutItsEndEnds) {
    const KeyTable table = table_for("xterm-256color");
    for (const bool wanted : {true, false}) {
        SCOPED_TRACE(wanted ? "text wanted" : "no text wanted");
        const Pieces big = decode_in_pieces(table, kPasteStart + std::string(kPasteMostBytes, 'a') + "\x03\r",
                                            65536, wanted);
        EXPECT_EQ(big.keys.size(), wanted ? kPasteMostBytes + 2 : 2u);
        EXPECT_EQ(big.keys.substr(big.keys.size() - 2), "\x03\r");

        KeyStream stream;
        stream.text_wanted = wanted;
        std::vector<uint8_t> keys;
        std::vector<MouseReport> mouse;
        const std::string start = kPasteStart + "ab\x1b[2";
        const auto* data = reinterpret_cast<const uint8_t*>(start.data());
        EXPECT_EQ(keystream_decode(table, &stream, data, start.size(), false, &keys, &mouse),
                  start.size() - 3)
            << "a paste's cut-off end waits however long";
        // The backend drops the cut-off end it kept.
        EXPECT_EQ(keystream_quiet(&stream), 1);
        EXPECT_EQ(keystream_quiet(&stream), 0);
        for (const char typed : {'\x1b', '\x03', '\r'}) {
            const auto byte = static_cast<uint8_t>(typed);
            EXPECT_EQ(keystream_decode(table, &stream, &byte, 1, false, &keys, &mouse), 1u);
        }
        EXPECT_EQ(std::string(keys.begin(), keys.end()), std::string(wanted ? "ab" : "") + "\x1b\x03\r");
    }
}
