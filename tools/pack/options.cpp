// Options may come in any order before the operands, as "--name VALUE" or
// "--name=VALUE"; "--" ends them.
#include "tools/pack/options.h"

#include <cstring>
#include <vector>

#include "tools/code_page_option.h"

const char* const kPackUsage =
    "usage: zoqdox-pack [OPTION]... INPUT OUTPUT\n"
    "       zoqdox-pack --check [OPTION]... INPUT\n"
    "Packs a picture into the packed screen a ZOQ-DoX reader carries.\n"
    "\n"
    "INPUT is a screen source, a BIN (.bin), ANSI art (.ans), an XBin (.xb) or a\n"
    "packed screen (.pck); the content decides first, then the name. At most\n"
    "4194304 bytes are read.\n"
    "\n"
    "  --bin             write OUTPUT as the packed screen decoded to a 4000-byte\n"
    "                    BIN, for a text-art viewer\n"
    "  --source          write OUTPUT as an editable screen source\n"
    "  --width N         the width of a BIN or ANSI art in columns (default: its\n"
    "                    SAUCE record, else 80)\n"
    "  --crop X,Y        take the 80x25 window whose top-left cell is column X,\n"
    "                    row Y (from 0) of a larger picture\n"
    "  --ice blink|dim   cells with attribute bit 7 (blink, or iCE bright\n"
    "                    backgrounds) blink, or keep their dark background\n"
    "  --codepage N      the code page of the picture's characters (default 437;\n"
    "                    737, 775, 850, 852, 855, 857, 860, 861, 863, 865, 866)\n"
    "  --menu[=warn|error]  check the picture against the reader's menu layout;\n"
    "                    with =error a fault stops the tool and nothing is written\n"
    "  --menu-labels[=FIRST|SECOND]  draw the menu's two choices (the reader's own\n"
    "                    labels, or these) with their shades and colours into the\n"
    "                    picture at the menu's rows\n"
    "  --preview FILE    also write the menu as the reader shows it, with the\n"
    "                    highlight: a BIN, or a PNG through ansilove for FILE.png\n"
    "  --preview-choice 1|2  the choice highlighted in the preview (default 1)\n"
    "  --check           report every fault and warning packing would, write\n"
    "                    nothing; exit 0 when there are no errors\n"
    "  --help            show this text\n"
    "  --version         show the version\n"
    "\n"
    "A fault is reported as FILE:LINE:COLUMN: error: MESSAGE (or FILE: error:\n"
    "MESSAGE) and nothing is written.\n";

namespace {

// A number of 0..limit, all digits; -1 otherwise.
long parse_count(const std::string& text, long limit) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const long value = std::stol(text);
    return value <= limit ? value : -1;
}

bool parse_crop(const std::string& value, ImportOptions& import) {
    const size_t comma = value.find(',');
    if (comma == std::string::npos) return false;
    const long x = parse_count(value.substr(0, comma), 65535);
    const long y = parse_count(value.substr(comma + 1), 65535);
    if (x < 0 || y < 0) return false;
    import.crop = true;
    import.crop_column = static_cast<int>(x);
    import.crop_row = static_cast<int>(y);
    return true;
}

// Takes the option at argv[at] (and its value); false with message.
bool take_option(const std::vector<std::string>& args, size_t& at, PackOptions& options,
                 bool& menu_warn_given, std::string& message) {
    std::string name = args[at];
    std::string value;
    bool has_value = false;
    const size_t equals = name.find('=');
    if (equals != std::string::npos) {
        value = name.substr(equals + 1);
        name.resize(equals);
        has_value = true;
    }
    const bool takes_value = name == "--width" || name == "--crop" || name == "--ice" ||
                             name == "--codepage" || name == "--preview" || name == "--preview-choice";
    if (takes_value && !has_value) {
        if (at + 1 >= args.size()) {
            message = name + " needs a value";
            return false;
        }
        value = args[++at];
        has_value = true;
    }
    const bool flag =
        name == "--bin" || name == "--source" || name == "--help" || name == "--version" || name == "--check";
    if (flag && has_value) {
        message = name + " takes no value";
        return false;
    }
    if (name == "--help" || name == "--version") {
        (name == "--help" ? options.help : options.version) = true;
        return true;
    }
    if (name == "--check") {
        options.check = true;
        return true;
    }
    if (name == "--bin" || name == "--source") {
        const PackOutput output = name == "--bin" ? PackOutput::kBin : PackOutput::kSource;
        if (options.output != PackOutput::kPacked && options.output != output) {
            message = "--bin and --source cannot be given together";
            return false;
        }
        options.output = output;
        return true;
    }
    if (name == "--width") {
        const long width = parse_count(value, 65535);
        if (width <= 0) {
            message = "--width takes a number of columns from 1 to 65535, not \"" + value + "\"";
            return false;
        }
        options.import.width = static_cast<int>(width);
        return true;
    }
    if (name == "--crop") {
        if (!parse_crop(value, options.import)) {
            message =
                "--crop takes two numbers X,Y (the column and row of the window's top-left cell, from 0), "
                "not \"" +
                value + "\"";
            return false;
        }
        return true;
    }
    if (name == "--ice") {
        if (value != "blink" && value != "dim") {
            message = "--ice takes blink or dim, not \"" + value + "\"";
            return false;
        }
        options.import.ice = value == "blink" ? IceMode::kBlink : IceMode::kDim;
        return true;
    }
    if (name == "--codepage") return code_page_option(value, message) == 1;
    if (name == "--menu-labels") {
        options.menu_labels = true;
        options.menu_label_text = value;
        if (has_value && value.empty()) {
            message = "--menu-labels= takes FIRST|SECOND, or nothing for the reader's own labels";
            return false;
        }
        return true;
    }
    if (name == "--preview") {
        options.preview = value;
        return !value.empty() || (message = "--preview needs a file name", false);
    }
    if (name == "--preview-choice") {
        if (value != "1" && value != "2") {
            message = "--preview-choice takes 1 or 2, not \"" + value + "\"";
            return false;
        }
        options.preview_choice = value[0] - '0';
        return true;
    }
    if (name == "--menu") {
        if (has_value && value != "warn" && value != "error") {
            message = "--menu takes warn or error, not \"" + value + "\"";
            return false;
        }
        options.menu = has_value && value == "error" ? MenuCheck::kError : MenuCheck::kWarn;
        menu_warn_given = has_value && value == "warn";
        return true;
    }
    message = "unknown option " + args[at];
    return false;
}

}  // namespace

bool pack_parse_options(int argc, const char* const* argv, PackOptions& options, std::string& message) {
    options = PackOptions{};
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> operands;
    bool options_end = false;
    bool menu_warn_given = false;
    for (size_t at = 0; at < args.size(); ++at) {
        if (!options_end && args[at] == "--") {
            options_end = true;
        } else if (!options_end && args[at].size() > 1 && args[at][0] == '-') {
            if (!take_option(args, at, options, menu_warn_given, message)) return false;
        } else {
            operands.push_back(args[at]);
        }
    }
    if (options.help || options.version) return false;
    // Asked to check a menu, an author wants its faults to count.
    if (options.check && options.menu == MenuCheck::kWarn && !menu_warn_given)
        options.menu = MenuCheck::kError;
    if (options.check && !options.preview.empty()) {
        message = "--check writes nothing, so --preview cannot be given with it";
        return false;
    }
    const size_t wanted = options.check ? 1 : 2;
    if (operands.size() != wanted) {
        const char* names = options.check ? "INPUT" : "INPUT and OUTPUT";
        message = operands.size() < wanted
                      ? std::string(names) + (options.check ? " is needed" : " are needed")
                      : std::string("only ") + names + (options.check ? " is" : " are") + " taken, not \"" +
                            operands[wanted] + "\"";
        return false;
    }
    options.input = operands[0];
    if (!options.check) options.output_path = operands[1];
    return true;
}
