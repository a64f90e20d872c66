#include "tools/make/debian_package.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <vector>

#include "tools/files.h"
#include "tools/make/package_files.h"
#include "tools/make/template_text.h"

namespace {

constexpr size_t kMaxFile = size_t{1} << 28;

// A name in a manual page: roff reads "\" and "-" as its own, and a double
// quote would end a quoted argument.
std::string roff(const std::string& text) {
    // The backslash goes first, since the other two replacements put in backslashes of their own:
    // "a-b" becomes "a\-b", which a later backslash pass would turn into "a\e-b".
    return template_replaced(template_replaced(template_replaced(text, "\\", "\\e"), "-", "\\-"), "\"",
                             "\\(dq");
}

// Changes ASCII letters alone, whatever the locale, so the bytes of a UTF-8 letter pass through
// unharmed.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The package's times: SOURCE_DATE_EPOCH's when set, for a package made
// again byte for byte.
int64_t package_time() {
    // An empty variable counts as unset. strtoll gives 0, the start of 1970, for text that does
    // not begin with a number.
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch != nullptr && epoch[0] != '\0') return std::strtoll(epoch, nullptr, 10);
    return static_cast<int64_t>(std::time(nullptr));
}

// when (seconds since 1970) in UTC, as strftime's format writes it.
std::string utc_text(int64_t when, const char* format) {
    const std::time_t at = static_cast<std::time_t>(when);
    std::tm utc{};
    gmtime_r(&at, &utc);
    // The longest text asked for here, the changelog's date, takes 31 characters. strftime names
    // days and months in the process's LC_TIME locale; the changelog needs the English names that
    // the C locale gives.
    char text[64];
    std::strftime(text, sizeof text, format, &utc);
    return text;
}

// Returns 0 so that a check can report and fail in one return statement.
int fault(const char* setting, const std::string& text) {
    std::fprintf(stderr, "%s: error: %s\n", setting, text.c_str());
    return 0;
}

// The settings only the package reads, checked as the build checks them.
int package_settings_check(const Settings& settings) {
    const std::string contact = settings.at("CPACK_PACKAGE_CONTACT");
    if (!std::regex_match(contact, std::regex("[^<>]*[^<> ] <[^<>@ ]+@[^<>@ ]+>")))
        return fault("CPACK_PACKAGE_CONTACT", "\"" + contact +
                                                  "\" is not a maintainer: a name, then an address in angle "
                                                  "brackets, as \"Name <name@example.org>\"");
    // Empty is allowed: control_of then leaves the Homepage field out.
    const std::string homepage = settings.at("ZOQDOX_HOMEPAGE");
    if (!homepage.empty() && !std::regex_match(homepage, std::regex("https?://[^ ]+")))
        return fault("ZOQDOX_HOMEPAGE", "\"" + homepage + "\" is not an http:// or https:// address");
    return 1;
}

// Composes the control file's single paragraph. depends must not be empty or end in a line break,
// as it is joined after "libcups2, " and followed by the next field.
std::string control_of(const Settings& settings, const std::string& depends, size_t installed_kib) {
    const std::string title = settings.at("ZOQDOX_TITLE");
    // The fixed words take 32 bytes, so a title of up to 48 bytes stays within the 80 allowed
    // below.
    std::string summary = "full-screen text-mode reader of " + title;
    // The synopsis may not start with the package's name, which a title can be.
    if (summary.size() > 80) summary = "full-screen text-mode documentation reader";
    std::string description = settings.at("ZOQDOX_DESCRIPTION");
    if (description.empty())
        description =
            title +
            " shows the manual it carries on an 80x25 colour text screen in any terminal, with a menu, "
            "a viewer that pages and scrolls by keys and mouse, a search that highlights what it "
            "finds, and printing; it also writes the manual out as " +
            settings.at("ZOQDOX_EXPORT_NAME") + ".";
    std::string extended;
    // In a control file an empty line would end the paragraph, so a blank line of the description
    // is written as " ." and the others are indented by one space. The line break added after
    // wrapping lets the loop find the last line too.
    for (const std::string& line : [&] {
             std::vector<std::string> lines;
             std::string wrapped = debian_wrapped(description, 78) + "\n";
             for (size_t at = 0, end; (end = wrapped.find('\n', at)) != std::string::npos; at = end + 1)
                 lines.push_back(wrapped.substr(at, end - at));
             return lines;
         }())
        extended += line.empty() ? " .\n" : " " + line + "\n";
    std::string control = "Package: " + settings.at("ZOQDOX_PROGRAM") +
                          "\nVersion: " + settings.at("ZOQDOX_VERSION") +
                          "\nArchitecture: amd64\nMaintainer: " + settings.at("CPACK_PACKAGE_CONTACT") +
                          "\nInstalled-Size: " + std::to_string(installed_kib) + "\nDepends: libcups2, " +
                          depends + "\nSection: doc\nPriority: optional\n";
    if (!settings.at("ZOQDOX_HOMEPAGE").empty())
        control += "Homepage: " + settings.at("ZOQDOX_HOMEPAGE") + "\n";
    return control + "Description: " + summary + "\n" + extended;
}

}  // namespace

// Fills lines greedily, counting bytes, and keeps the text's own line breaks; runs of blanks
// shrink to one space. At width 10, "one two three four" gives "one two" and "three four": adding
// "three" would make 13, while "three four" is exactly 10. A word longer than width stays whole on
// its own line.
std::string debian_wrapped(const std::string& text, size_t width) {
    std::string lines;
    size_t at = 0;
    // The <= gives empty text, or text after a final line break, one more round with an empty
    // line; the trimming at the end drops it again.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line;
        size_t word_at = at;
        while (word_at < end) {
            const size_t start = text.find_first_not_of(" \t", word_at);
            // The searches run over the whole text, so a hit at or past end belongs to a later
            // line; stop is pulled back to end for a line's last word.
            if (start == std::string::npos || start >= end) break;
            size_t stop = text.find_first_of(" \t", start);
            if (stop == std::string::npos || stop > end) stop = end;
            const std::string word = text.substr(start, stop - start);
            if (line.empty()) {
                line = word;
            } else if (line.size() + 1 + word.size() > width) {
                lines += line + "\n";
                line = word;
            } else {
                line += " " + word;
            }
            word_at = stop;
        }
        lines += line + "\n";
        at = end + 1;
    }
    while (!lines.empty() && lines.back() == '\n') lines.pop_back();
    return lines;
}

// readers is the folder of the template and the dependencies, reader the program's bytes. Returns
// 1 with package filled; package is not touched before the last step, so a return of 0 leaves it
// as it was.
int debian_package_make(const std::string& readers, const Settings& given, const std::string& reader,
                        MadeFile& package) {
    Settings settings = given;
    // An address that is plainly none (the .invalid domain): the author gives theirs.
    if (settings["CPACK_PACKAGE_CONTACT"].empty())
        settings["CPACK_PACKAGE_CONTACT"] =
            settings["ZOQDOX_TITLE"] + " authors <" + settings["ZOQDOX_PROGRAM"] + "@example.invalid>";
    if (!package_settings_check(settings)) return 0;
    std::string man, depends, copyright, why;
    const std::string man_template = readers + "/zoqdox.1.in";
    const std::string depends_file = readers + "/zoqdox-linux-x86_64.depends";
    if (!files_read(man_template.c_str(), kMaxFile, man, why)) {
        files_report(man_template.c_str(), "cannot read the manual page's template", why);
        return 0;
    }
    if (!files_read(depends_file.c_str(), kMaxFile, depends, why)) {
        files_report(depends_file.c_str(), "cannot read the prebuilt reader's dependencies", why);
        return 0;
    }
    while (!depends.empty() && (depends.back() == '\n' || depends.back() == ' ')) depends.pop_back();
    // Tested after the trimming, so a file of nothing but spaces and line breaks counts as empty
    // too.
    if (depends.empty()) {
        std::fprintf(stderr,
                     "%s: error: the prebuilt reader's dependencies are not known (dpkg-shlibdeps could not "
                     "tell when it was built), so no package can be made\n",
                     depends_file.c_str());
        return 0;
    }
    const std::string program = settings.at("ZOQDOX_PROGRAM");
    const std::string title = settings.at("ZOQDOX_TITLE");
    const std::string version = settings.at("ZOQDOX_VERSION");
    const std::string contact = settings.at("CPACK_PACKAGE_CONTACT");
    const int64_t now = package_time();
    const std::string copyright_file = settings.at("ZOQDOX_COPYRIGHT_FILE");
    if (copyright_file.empty()) {
        copyright = title + " " + version + ": the program " + program +
                    ", and the manual\nand pictures it carries.\n\nCopyright " + utc_text(now, "%Y") + " " +
                    contact.substr(0, contact.find(" <")) +
                    ".\n\nSet ZOQDOX_COPYRIGHT_FILE when the package is built to give the terms under\n"
                    "which it may be copied.\n";
    } else if (!files_read(copyright_file.c_str(), kMaxFile, copyright, why)) {
        files_report(copyright_file.c_str(), "cannot read the copyright file", why);
        return 0;
    }
    // Debian's changelog format fixes the blanks: two before the asterisk, one before the dashes,
    // two between maintainer and date. The +0000 is literal because utc_text works in UTC.
    const std::string changelog = program + " (" + version + ") unstable; urgency=medium\n\n  * " + title +
                                  " " + version + ".\n\n -- " + contact + "  " +
                                  utc_text(now, "%a, %d %b %Y %H:%M:%S +0000") + "\n";
    // The closing @ belongs to each placeholder, so @ZOQDOX_PROGRAM@ cannot match the start of
    // @ZOQDOX_PROGRAM_ROFF@.
    man = template_replaced(man, "@ZOQDOX_PROGRAM_ROFF_UPPER@", upper(roff(program)));
    man = template_replaced(man, "@ZOQDOX_PROGRAM_ROFF@", roff(program));
    man = template_replaced(man, "@ZOQDOX_TITLE_ROFF@", roff(title));
    man = template_replaced(man, "@ZOQDOX_EXPORT_NAME_ROFF@", roff(settings.at("ZOQDOX_EXPORT_NAME")));
    man = template_replaced(man, "@ZOQDOX_PROGRAM@", program);
    man = template_replaced(man, "@ZOQDOX_TITLE@", title);
    man = template_replaced(man, "@ZOQDOX_VERSION@", version);
    std::string man_gz, changelog_gz;
    if (!package_gzip(man, man_gz) || !package_gzip(changelog, changelog_gz)) {
        std::fprintf(stderr, "zoqdox-make: error: cannot compress the package's files\n");
        return 0;
    }
    const std::string doc = "./usr/share/doc/" + program + "/";
    // Folders stand before what they hold, and their paths end in a slash, by which the loop below
    // tells them from files.
    const std::vector<TarMember> data = {
        {"./usr/", "", 0755},
        {"./usr/bin/", "", 0755},
        {"./usr/bin/" + program, reader, 0755},
        {"./usr/share/", "", 0755},
        {"./usr/share/doc/", "", 0755},
        {doc, "", 0755},
        {doc + "changelog.gz", changelog_gz, 0644},
        {doc + "copyright", copyright, 0644},
        {"./usr/share/man/", "", 0755},
        {"./usr/share/man/man1/", "", 0755},
        {"./usr/share/man/man1/" + program + ".1.gz", man_gz, 0644},
    };
    // As dpkg counts it: each file's KiB rounded up, one for each folder.
    size_t installed = 0;
    std::string sums;
    for (const TarMember& member : data) {
        // A file of 1 to 1024 bytes adds 1, one of 1025 adds 2, an empty one nothing. The manual
        // page and changelog count at their compressed size.
        installed += member.path.back() == '/' ? 1 : (member.bytes.size() + 1023) / 1024;
        // md5sums names paths from the root without the leading "./", so "./usr/bin/x" is listed
        // as "usr/bin/x"; folders have no digest.
        if (member.path.back() != '/')
            sums += package_md5(member.bytes) + "  " + member.path.substr(2) + "\n";
    }
    const std::vector<TarMember> control = {
        {"./", "", 0755},
        {"./control", control_of(settings, depends, installed), 0644},
        {"./md5sums", sums, 0644},
    };
    // dpkg expects the archive's members in the order debian-binary, control, data, which the list
    // below keeps.
    std::string control_gz, data_gz;
    if (!package_gzip(package_tar(control, now), control_gz) ||
        !package_gzip(package_tar(data, now), data_gz)) {
        std::fprintf(stderr, "zoqdox-make: error: cannot compress the package\n");
        return 0;
    }
    package.path = program + "_" + version + "_amd64.deb";
    package.bytes = package_ar(
        {{"debian-binary", "2.0\n"}, {"control.tar.gz", control_gz}, {"data.tar.gz", data_gz}}, now);
    package.executable = false;
    return 1;
}
