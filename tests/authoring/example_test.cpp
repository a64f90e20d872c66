// The example author's reader, checked by what its build made: the document
// image, the two packed screens, the install trees and the Debian package,
// and the installed reader run under the author's identity.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "art/unpack.h"
#include "document/image_format.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/screen_cells.h"
#include "tests/terminal/support/pty_session.h"
#include "tools/pack/source_reader.h"

namespace {

const std::string kOut = ZOQDOX_BINARY_DIR "/example-author";
const std::string kExample = ZOQDOX_SOURCE_DIR "/examples/author";

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t u32(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 |
           static_cast<uint8_t>(s[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

// Decodes a packed screen on a screen of 0xFF cells, so untouched cells show.
void expect_screen_matches_source(const std::string& packed_path, const std::string& source_path) {
    Picture picture;
    PackDiagnostic fault;
    ASSERT_TRUE(source_read(read_file(source_path), picture, fault)) << fault.message;
    const std::string packed = read_file(packed_path);
    headless_reset();
    for (int i = 0; i < 4000; ++i) vmem_write(static_cast<uint16_t>(i), 0xFF);
    unpack_screen(reinterpret_cast<const uint8_t*>(packed.data()), 0, static_cast<uint16_t>(packed.size()));
    int written = 0;
    for (int cell = 0; cell < kPictureCells; ++cell) {
        SCOPED_TRACE(testing::Message() << "cell " << cell);
        const PictureCell& want = picture.cells[static_cast<size_t>(cell)];
        const uint8_t ch = shown_byte(cell / 80 + 1, cell % 80 + 1);
        const uint8_t attribute = shown_attribute(cell / 80 + 1, cell % 80 + 1);
        if (want.written) {
            ++written;
            ASSERT_EQ(ch, want.ch);
            ASSERT_EQ(attribute, want.attribute);
        } else {
            ASSERT_EQ(ch, 0xFF);
            ASSERT_EQ(attribute, 0xFF);
        }
    }
    EXPECT_GT(written, 0);
}

bool is_executable(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) != 0;
}

// The identity the example sets (tests/authoring/build_example.sh).
const std::string kProgram = "gardenclub";
const std::string kTitle = "Garden Club Handbook";
const std::string kExportName = "GARDEN.TXT";
const std::string kVersion = "2.1.0";
const std::string kReader = kOut + "/prefix/bin/" + kProgram;

// Standard output of a shell command and its exit status.
struct Command {
    int status = -1;
    std::string out;
};

Command run(const std::string& command) {
    Command result;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The package cpack names NAME_VERSION_ARCH.deb.
std::string package_path() {
    std::string arch = run("dpkg --print-architecture").out;
    while (!arch.empty() && arch.back() == '\n') arch.pop_back();
    return kOut + "/build/" + kProgram + "_" + kVersion + "_" + arch + ".deb";
}

// Every regular file under root, as paths relative to it.
std::set<std::string> files_under(const std::string& root) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.insert(std::filesystem::relative(entry.path(), root).string());
    return files;
}

// The example's manual as the export writes it, from the image its build made.
std::string export_of_example() {
    const std::string image = read_file(kOut + "/build/generated/manual.img");
    const uint16_t lines =
        static_cast<uint16_t>(static_cast<uint8_t>(image[4]) | static_cast<uint8_t>(image[5]) << 8);
    const uint32_t table = u32(image, 0);
    std::string bytes;
    for (uint16_t i = 0; i < lines; ++i)
        bytes += std::string(image.c_str() + u32(image, table + 4u * i)) + "\r\n";
    return bytes;
}

// The names of the packages a Depends field lists, without versions or
// alternatives' bars.
std::set<std::string> depends_of(const std::string& field) {
    std::set<std::string> names;
    std::string entry;
    std::istringstream in(field);
    while (std::getline(in, entry, ',')) {
        std::istringstream words(entry);
        std::string name;
        words >> name;
        if (!name.empty()) names.insert(name);
    }
    return names;
}

}  // namespace

TEST(ExampleAuthor, ImageCarriesTheExampleManual) {
    const std::string image = read_file(kOut + "/build/generated/manual.img");
    ASSERT_EQ(image.size(), static_cast<size_t>(kDocumentImageSize)) << "the example keeps the default size";
    const std::string manual = read_file(kExample + "/manual.txt");
    const auto lines = static_cast<uint16_t>(std::count(manual.begin(), manual.end(), '\n'));
    EXPECT_EQ(static_cast<uint8_t>(image[4]) | static_cast<uint8_t>(image[5]) << 8, lines);
    // Line 16 of the example, "1. Meetings", through the line table.
    const uint32_t table = u32(image, 0);
    const uint32_t line16 = u32(image, table + 4 * 16);
    EXPECT_STREQ(image.c_str() + line16, "1. Meetings");
    // A box-drawing line arrives as code page 437 bytes.
    EXPECT_EQ(static_cast<uint8_t>(image[u32(image, table + 4 * 7)]), 0xDA);  // "┌"
}

TEST(ExampleAuthor, ScreensAreTheExampleArt) {
    expect_screen_matches_source(kOut + "/build/generated/menu.pck", kExample + "/menu.screen");
    expect_screen_matches_source(kOut + "/build/generated/closing.pck", kExample + "/closing.screen");
    EXPECT_EQ(shown_byte(1, 1), 0xC9);       // the closing frame's corner "╔"
    EXPECT_EQ(shown_attribute(1, 1), 0x02);  // green on black
}

TEST(ExampleAuthor, InstallTreesHoldTheComponents) {
    const std::set<std::string> reader = {"bin/" + kProgram, "share/man/man1/" + kProgram + ".1.gz",
                                          "share/doc/" + kProgram + "/copyright",
                                          "share/doc/" + kProgram + "/changelog.gz"};
    EXPECT_EQ(files_under(kOut + "/reader"), reader) << "the reader component: the program and its page";
    std::set<std::string> everything = reader;
    for (const char* tool : {"zoqdox-image", "zoqdox-pack"}) {
        everything.insert(std::string("bin/") + tool);
        everything.insert(std::string("share/man/man1/") + tool + ".1");
    }
    everything.insert("share/man/man5/zoqdox-screen.5");
    EXPECT_EQ(files_under(kOut + "/prefix"), everything) << "both components";
    for (const std::string& program : {kProgram, std::string("zoqdox-image"), std::string("zoqdox-pack")}) {
        SCOPED_TRACE(program);
        EXPECT_TRUE(is_executable(kOut + "/prefix/bin/" + program));
    }
}

TEST(ExampleAuthor, ManualPagesNameTheAuthorsReader) {
    const Command unpacked = run("gzip -dc '" + kOut + "/prefix/share/man/man1/" + kProgram + ".1.gz'");
    ASSERT_EQ(unpacked.status, 0);
    const std::string& page = unpacked.out;
    EXPECT_NE(page.find(".TH GARDENCLUB 1 2026-12-22 \"Garden Club Handbook 2.1.0\""), std::string::npos);
    EXPECT_NE(page.find("gardenclub \\- Garden Club Handbook, a full-screen"), std::string::npos);
    EXPECT_NE(page.find("Could not create GARDEN.TXT!"), std::string::npos);
    // Nothing of the default build: its names, the tools the package does
    // not hold, the menu labels of the default art, what its manual tells.
    for (const char* gone : {"ASCII.DOX", "ZOQ-DoX", "ZOQ\\-DoX", ".B zoqdox\n", "@ZOQDOX", "zoqdox\\-image",
                             "zoqdox\\-pack", "Create ASCII DoX", "Use our own viewer", "how to build"})
        EXPECT_EQ(page.find(gone), std::string::npos) << gone;
    const struct {
        const char* file;
        const char* heading;
    } tools[] = {{"zoqdox-image.1", ".TH ZOQDOX\\-IMAGE 1 "}, {"zoqdox-pack.1", ".TH ZOQDOX\\-PACK 1 "}};
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.file);
        EXPECT_NE(read_file(kOut + "/prefix/share/man/man1/" + tool.file).find(tool.heading),
                  std::string::npos);
    }
}

TEST(ExampleAuthor, VersionNamesProgramTitleAndVersion) {
    const Command version = run("'" + kReader + "' --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "gardenclub (Garden Club Handbook) 2.1.0\n");
    const Command usage = run("'" + kReader + "' --frobnicate 2>&1");
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.out.rfind("gardenclub: unknown argument '--frobnicate'; usage: gardenclub ", 0), 0u)
        << usage.out;
}

TEST(ExampleAuthor, FarewellIsTheAuthorsOnTheFinalScreen) {
    PtySession reader(PtyOptions().with_program(kReader));
    ASSERT_TRUE(reader.wait_idle());
    EXPECT_EQ(reader.title(), kTitle);
    ASSERT_TRUE(reader.press("\x1b"));
    reader.send(" ");
    ASSERT_TRUE(reader.wait_exit());
    EXPECT_EQ(reader.exit_status(), 0);
    // "|10Happy gardening from the |14Garden Club|10, à bientôt!": given in
    // UTF-8, shown from code page 437 (the harness reads cells back as it).
    reader.expect_runs({
        {1, 1, "Happy gardening from the ", {10, 0, false}},
        {1, 26, "Garden Club", {14, 0, false}},
        {1, 37, ", \x85 bient\x93t!", {10, 0, false}},
    });
    EXPECT_EQ(reader.text(1, 49, 32), std::string(32, ' '));
    EXPECT_EQ(reader.cursor_row(), 2);
}

TEST(ExampleAuthor, ExportIsWrittenUnderTheAuthorsName) {
    PtySession reader(PtyOptions().with_program(kReader));
    ASSERT_TRUE(reader.wait_idle());
    ASSERT_TRUE(reader.press("\x1bOB"));
    ASSERT_TRUE(reader.press("\r"));
    EXPECT_EQ(reader.text(15, 20, 44), "All done, GARDEN.TXT Created in current dir.");
    const std::string expected = export_of_example();
    EXPECT_TRUE(read_file(reader.directory() + "/" + kExportName) == expected);
    EXPECT_FALSE(std::filesystem::exists(reader.directory() + "/ASCII.DOX"));
    ASSERT_TRUE(reader.press(" "));
    const Command to_stdout = run("cd '" + reader.directory() + "' && '" + kReader + "' --export -");
    EXPECT_EQ(to_stdout.status, 0);
    EXPECT_TRUE(to_stdout.out == expected) << "--export - writes the menu's bytes";

    // The fatal line names the author's file too.
    std::filesystem::remove(reader.directory() + "/" + kExportName);
    std::filesystem::create_directory(reader.directory() + "/" + kExportName);
    reader.send("\r");
    ASSERT_TRUE(reader.wait_exit());
    EXPECT_EQ(reader.exit_status(), 255);
    EXPECT_EQ(reader.text(1, 1, 35), "ERROR: Could not create GARDEN.TXT!");
}

TEST(ExampleAuthor, TooSmallMessageNamesTheTitle) {
    // Where the line does not fit, the title is cut and the size stays.
    const struct {
        int columns;
        const char* line;
    } cases[] = {{60, "Garden Club Handbook needs 80x25."}, {30, "Garden Club Handb needs 80x25."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        PtySession reader(PtyOptions().with_program(kReader).with_size(c.columns, 20));
        ASSERT_TRUE(reader.wait_idle());
        EXPECT_EQ(reader.text(1, 1, c.columns), c.line + std::string(c.columns - std::strlen(c.line), ' '));
    }
}

TEST(ExampleAuthor, HelpFitsEightyColumns) {
    const Command help = run("'" + kReader + "' --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("\nGarden Club Handbook\n"), std::string::npos) << help.out;
    std::istringstream lines(help.out);
    std::string line;
    while (std::getline(lines, line)) EXPECT_LE(line.size(), 80u) << line;
}

TEST(ExampleAuthor, DebianPackageHoldsTheReaderWithItsLibraries) {
    const std::string package_file = package_path();
    ASSERT_TRUE(std::filesystem::exists(package_file)) << package_file;
    const auto field = [&package_file](const char* name) {
        std::string value = run("dpkg-deb -f '" + package_file + "' " + name).out;
        while (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    };
    EXPECT_EQ(field("Package"), kProgram);
    EXPECT_EQ(field("Version"), kVersion);
    EXPECT_NE(field("Description").find(kTitle), std::string::npos);
    EXPECT_EQ(field("Maintainer"), "Garden Club <club@example.org>");
    const Command info = run("dpkg-deb -I '" + package_file + "'");
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find(" Package: gardenclub\n"), std::string::npos) << info.out;

    // Every library the program loads at start comes from a package it
    // depends on, and the print service's library, loaded only to print,
    // is declared as well.
    const std::set<std::string> depends = depends_of(field("Depends"));
    EXPECT_TRUE(depends.count("libcups2") == 1) << field("Depends");
    const Command needed =
        run("readelf -d '" + kReader + "' | sed -n 's/.*Shared library: \\[\\(.*\\)\\]/\\1/p'");
    ASSERT_EQ(needed.status, 0);
    std::istringstream sonames(needed.out);
    std::string soname;
    int libraries = 0;
    while (std::getline(sonames, soname)) {
        SCOPED_TRACE(soname);
        const Command owner = run("dpkg -S '*/" + soname + "' | sed -n '1s/[:,].*//p'");
        ASSERT_FALSE(owner.out.empty());
        const std::string package = owner.out.substr(0, owner.out.find('\n'));
        EXPECT_TRUE(depends.count(package) == 1) << package << " is missing from " << field("Depends");
        ++libraries;
    }
    // The C++ run-time is linked in; the C library and terminfo are not.
    EXPECT_GE(libraries, 2) << "the C library and terminfo at least";
    EXPECT_TRUE(depends.count("libc6") == 1) << field("Depends");
    EXPECT_TRUE(depends.count("libtinfo6") == 1) << field("Depends");

    // The files: the program, its manual page and the package's own
    // documents, nothing of the tools.
    const Command contents = run("dpkg-deb -c '" + package_file + "' | awk '$1 !~ /^d/ {print $NF}'");
    EXPECT_EQ(contents.out,
              "./usr/bin/gardenclub\n./usr/share/doc/gardenclub/changelog.gz\n"
              "./usr/share/doc/gardenclub/copyright\n./usr/share/man/man1/gardenclub.1.gz\n");

    // Its dependencies resolve here, without changing the machine.
    const Command simulated = run("apt-get install --simulate '" + package_file + "' 2>&1");
    EXPECT_EQ(simulated.status, 0) << simulated.out;
    EXPECT_NE(simulated.out.find("Inst gardenclub"), std::string::npos) << simulated.out;
}

TEST(ExampleAuthor, DebianPackageCarriesTheAuthorsTextsAndLintianAcceptsIt) {
    const std::string package_file = package_path();
    const Command description = run("dpkg-deb -f '" + package_file + "' Description");
    EXPECT_EQ(description.out,
              "full-screen text-mode reader of Garden Club Handbook\n"
              " The handbook of the Garden Club: meetings, the allotments and the work of each\n"
              " season, to read in any terminal, search and print.\n");
    EXPECT_EQ(run("dpkg-deb -f '" + package_file + "' Homepage").out, "https://garden.example.org/\n");
    const std::string doc = kOut + "/reader/share/doc/" + kProgram;
    EXPECT_TRUE(read_file(doc + "/copyright") == read_file(kExample + "/copyright"));
    const Command changelog = run("gzip -dc '" + doc + "/changelog.gz' | head -n 1");
    EXPECT_EQ(changelog.out, "gardenclub (2.1.0) unstable; urgency=medium\n");

    const Command lintian = run("lintian --fail-on error,warning '" + package_file + "'");
    EXPECT_EQ(lintian.status, 0) << lintian.out;
    EXPECT_EQ(lintian.out, "") << "no error, no warning";
}
