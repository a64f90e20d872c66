// zoqdox-make [SETTINGS] [-DNAME=value]... [--out DIR] [--linux] [--windows] [--web] [--deb] [--run]
// Makes an author's readers, web site and Debian package from a manual, two
// pictures and an identity with no compiler: each is a prebuilt reader (readers/ beside this tool, or
// /usr/lib/zoqdox/readers) stamped with the author's payload. The manual
// and the pictures go through zoqdox-image and zoqdox-pack, as in the build,
// so the checks and their messages are the build's; the identity is checked
// as the build checks it. When anything fails nothing is written.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/code_page_option.h"
#include "tools/files.h"
#include "tools/identity/identity_blob.h"
#include "tools/make/debian_package.h"
#include "tools/make/outputs.h"
#include "tools/make/settings.h"
#include "tools/make/web_site.h"
#include "tools/stamp/payload_writer.h"
#include "tools/stamp/program_stamp.h"

namespace {

constexpr size_t kMaxFile = size_t{1} << 28;

std::string own_folder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    path[length] = '\0';
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('/'));
}

// The folder of the prebuilt readers and the built-in pictures.
std::string readers_folder(const std::string& tools) {
    for (const std::string& folder : {tools + "/readers", tools + "/../lib/zoqdox/readers"}) {
        struct stat seen {};
        if (stat((folder + "/zoqdox-linux-x86_64").c_str(), &seen) == 0) return folder;
    }
    return tools + "/readers";
}

// Runs a tool with its standard error the user's: its messages are the build's.
int run(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[0], argv.data());
        std::fprintf(stderr, "zoqdox-make: error: cannot run %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The words of text as a shell splits them, with "..." holding spaces (a
// menu's labels).
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (const char c : text + ' ') {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    return words;
}

// The packed picture of one setting: the author's packed by zoqdox-pack, or
// the built-in one.
int picture(const std::string& tools, const std::string& readers, const Settings& settings,
            const char* setting, const char* name, bool menu, const std::string& into, std::string& packed) {
    const std::string art = settings.at(setting);
    std::string why;
    if (art.empty()) {
        const std::string builtin = readers + "/" + name + ".pck";
        if (files_read(builtin.c_str(), kMaxFile, packed, why)) return 1;
        files_report(builtin.c_str(), "cannot read the built-in picture", why);
        return 0;
    }
    std::vector<std::string> words = {tools + "/zoqdox-pack", "--codepage=" + settings.at("ZOQDOX_CODEPAGE")};
    if (menu && settings.at("ZOQDOX_MENU_CHECK") != "OFF") words.push_back("--menu=error");
    for (const std::string& option : words_of(settings.at(std::string(setting) + "_OPTIONS")))
        words.push_back(option);
    words.push_back(art);
    words.push_back(into);
    if (run(words) != 0) return 0;
    if (files_read(into.c_str(), kMaxFile, packed, why)) return 1;
    files_report(into.c_str(), "cannot read the packed picture", why);
    return 0;
}

// A BCP 47 tag as pages and packages take it, as the build checks it: a
// language of two or three letters, then subtags of one to eight letters and
// digits.
bool language_tag(const std::string& tag) {
    size_t at = 0;
    while (at < tag.size() && std::isalpha(static_cast<unsigned char>(tag[at]))) ++at;
    if (at < 2 || at > 3) return false;
    while (at < tag.size()) {
        if (tag[at++] != '-') return false;
        const size_t start = at;
        while (at < tag.size() && std::isalnum(static_cast<unsigned char>(tag[at]))) ++at;
        if (at == start || at - start > 8) return false;
    }
    return true;
}

// The payload of the settings, every check of the build passed. 1, or 0
// with the faults on standard error.
int make_payload(const Settings& settings, const std::string& tools, const std::string& readers,
                 const std::string& scratch, std::string& payload, std::string& menu) {
    // The code page the manual, the pictures and the identity are spelt in,
    // for this tool's own checks and the tools it runs.
    const std::string code_page = settings.at("ZOQDOX_CODEPAGE");
    std::string message;
    if (code_page_option(code_page, message) == 0) {
        std::fprintf(stderr, "ZOQDOX_CODEPAGE: error: %s\n", message.c_str());
        return 0;
    }
    if (!language_tag(settings.at("ZOQDOX_LANGUAGE"))) {
        std::fprintf(
            stderr,
            "ZOQDOX_LANGUAGE: error: \"%s\" is not a language tag (BCP 47): two or three letters, then "
            "subtags after \"-\", as fr, de-CH or pt-BR\n",
            settings.at("ZOQDOX_LANGUAGE").c_str());
        return 0;
    }
    const IdentitySettings identity{settings.at("ZOQDOX_PROGRAM"), settings.at("ZOQDOX_TITLE"),
                                    settings.at("ZOQDOX_FAREWELL"), settings.at("ZOQDOX_EXPORT_NAME"),
                                    settings.at("ZOQDOX_VERSION")};
    std::string identity_bytes;
    if (!identity_check_plain(identity) || !identity_blob(identity, identity_bytes)) return 0;
    const std::string manual = settings.at("ZOQDOX_MANUAL");
    if (manual.empty()) {
        std::fprintf(stderr, "ZOQDOX_MANUAL: error: no file given for the manual\n");
        return 0;
    }
    std::vector<std::string> image_words = {tools + "/zoqdox-image", "--codepage=" + code_page};
    if (!settings.at("ZOQDOX_IMAGE_BYTES").empty()) {
        image_words.push_back("--image-bytes");
        image_words.push_back(settings.at("ZOQDOX_IMAGE_BYTES"));
    }
    image_words.push_back(manual);
    image_words.push_back(scratch + "/manual.img");
    std::string image, closing, why;
    if (run(image_words) != 0) return 0;
    if (!files_read((scratch + "/manual.img").c_str(), kMaxFile, image, why)) {
        files_report("manual.img", "cannot read the document image", why);
        return 0;
    }
    if (!picture(tools, readers, settings, "ZOQDOX_MENU_ART", "menu", true, scratch + "/menu.pck", menu) ||
        !picture(tools, readers, settings, "ZOQDOX_CLOSING_ART", "closing", false, scratch + "/closing.pck",
                 closing))
        return 0;
    const std::vector<PayloadBlob> blobs = {{"image", payload_cut_zero_fill(image)},
                                            {"menu", menu},
                                            {"closing", closing},
                                            {"identity", identity_bytes},
                                            {"codepage", code_page}};
    if (payload_write(blobs, payload, why)) return 1;
    std::fprintf(stderr, "zoqdox-make: error: %s\n", why.c_str());
    return 0;
}

void remove_scratch(const std::string& scratch) {
    for (const char* name : {"manual.img", "menu.pck", "closing.pck", "preview"})
        unlink((scratch + "/" + name).c_str());
    rmdir(scratch.c_str());
}

int usage() {
    std::fprintf(stderr,
                 "usage: zoqdox-make [SETTINGS] [-DNAME=value]... [--out DIR] [--linux] [--windows] [--web] "
                 "[--deb] [--run]\n");
    return 2;
}

enum class Kind { kLinux, kWindows, kWeb, kDeb };

struct Target {
    const char* option;
    const char* prebuilt;  // the prebuilt file whose presence makes the target a default one
    Kind kind;
    bool wanted = false;
};

struct Run {
    Settings settings = settings_defaults();
    std::string out;
    bool preview = false;
    bool chosen = false;  // targets named; else every one whose prebuilt reader is there
    Target targets[4] = {{"--linux", "zoqdox-linux-x86_64", Kind::kLinux},
                         {"--windows", "zoqdox-windows-x86_64.exe", Kind::kWindows},
                         {"--web", "zoqdox-web.wasm", Kind::kWeb},
                         {"--deb", "zoqdox-linux-x86_64.depends", Kind::kDeb}};
};

int parse(int argc, char** argv, Run& run_of) {
    bool any_target = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        bool known = false;
        for (Target& target : run_of.targets) {
            if (word == target.option) target.wanted = any_target = known = true;
        }
        if (known) continue;
        if (word == "--run") {
            run_of.preview = true;
        } else if (word == "--out" && i + 1 < argc) {
            run_of.out = argv[++i];
        } else if (word.rfind("-D", 0) == 0) {
            const std::string assignment = word.size() > 2 ? word.substr(2) : (i + 1 < argc ? argv[++i] : "");
            if (!settings_take(assignment, run_of.settings, "zoqdox-make")) return 0;
        } else if (word[0] != '-') {
            if (!settings_read_file(word, run_of.settings)) return 0;
        } else {
            usage();
            return 0;
        }
    }
    // Options after the file win: read them again over it.
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.rfind("-D", 0) == 0 && word.size() > 2)
            settings_take(word.substr(2), run_of.settings, "zoqdox-make");
    }
    run_of.chosen = any_target;
    return 1;
}

// A prebuilt program of readers stamped with payload, into stamped.
int stamp_prebuilt(const std::string& readers, const char* name, const std::string& payload,
                   std::string& stamped) {
    const std::string prebuilt = readers + "/" + name;
    std::string reader, why;
    if (!files_read(prebuilt.c_str(), kMaxFile, reader, why)) {
        files_report(prebuilt.c_str(), "cannot read the prebuilt reader", why);
        return 0;
    }
    if (stamp_program(reader, payload, stamped, why)) return 1;
    files_report(prebuilt.c_str(), "cannot stamp the reader", why);
    return 0;
}

// Every output of the run into made, none written yet; the Linux reader
// into linux when the run needs it (for the package or the preview).
int make_outputs(const Run& job, const std::string& readers, const std::string& payload,
                 const std::string& menu, MadeFiles& made) {
    const Settings& settings = job.settings;
    const std::string program = settings.at("ZOQDOX_PROGRAM");
    std::string linux_reader;
    const bool need_linux = job.preview || job.targets[0].wanted || job.targets[3].wanted;
    if (need_linux && !stamp_prebuilt(readers, "zoqdox-linux-x86_64", payload, linux_reader)) return 0;
    for (const Target& target : job.targets) {
        if (!target.wanted) continue;
        switch (target.kind) {
            case Kind::kLinux: made.push_back({program, linux_reader, true}); break;
            case Kind::kWindows: {
                std::string exe;
                if (!stamp_prebuilt(readers, target.prebuilt, payload, exe)) return 0;
                made.push_back({program + ".exe", exe, true});
                break;
            }
            case Kind::kWeb:
                if (!web_site_make(readers, settings, payload, menu, "site", made)) return 0;
                break;
            case Kind::kDeb: {
                MadeFile package;
                if (!debian_package_make(readers, settings, linux_reader, package)) return 0;
                made.push_back(package);
                break;
            }
        }
    }
    if (job.preview) made.push_back({"", linux_reader, true});
    return 1;
}

int write_outputs(const std::string& out, const MadeFiles& made) {
    std::string why;
    mkdir(out.c_str(), 0777);
    for (const MadeFile& file : made) {
        if (file.path.empty()) continue;
        const std::string path = out + "/" + file.path;
        const size_t slash = file.path.find('/');
        if (slash != std::string::npos) mkdir((out + "/" + file.path.substr(0, slash)).c_str(), 0777);
        if (!files_write(path.c_str(), file.bytes.data(), file.bytes.size(), why) ||
            (file.executable && !files_make_executable(path.c_str(), why))) {
            files_report(path.c_str(), "cannot write the reader", why);
            return 0;
        }
    }
    return 1;
}

int make_tool(int argc, char** argv) {
    Run job;
    if (argc < 2 || !parse(argc, argv, job)) return argc < 2 ? usage() : 1;
    if (job.out.empty() && !job.preview) {
        std::fprintf(stderr, "zoqdox-make: error: nothing to do: give --out DIR or --run\n");
        return 2;
    }
    if (job.out.empty()) {
        for (Target& target : job.targets) target.wanted = false;
    }
    const std::string tools = own_folder();
    const std::string readers = readers_folder(tools);
    for (Target& target : job.targets) {
        struct stat seen {};
        if (!job.chosen && !job.out.empty())
            target.wanted = stat((readers + "/" + target.prebuilt).c_str(), &seen) == 0 && seen.st_size > 0;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string scratch =
        std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/zoqdox-make.XXXXXX";
    if (mkdtemp(scratch.data()) == nullptr) {
        std::fprintf(stderr, "zoqdox-make: error: cannot make a scratch folder: %s\n", std::strerror(errno));
        return 1;
    }
    std::string payload, menu, why;
    MadeFiles made;
    int status = make_payload(job.settings, tools, readers, scratch, payload, menu) &&
                         make_outputs(job, readers, payload, menu, made)
                     ? 0
                     : 1;
    if (status == 0 && !job.out.empty() && !write_outputs(job.out, made)) status = 1;
    if (status == 0 && job.preview) {
        const std::string preview = scratch + "/preview";
        const std::string& bytes = made.back().bytes;
        if (!files_write(preview.c_str(), bytes.data(), bytes.size(), why) ||
            !files_make_executable(preview.c_str(), why)) {
            files_report(preview.c_str(), "cannot write the preview", why);
            status = 1;
        } else {
            status = run({preview});
        }
    }
    remove_scratch(scratch);
    return status;
}

}  // namespace

int main(int argc, char** argv) { return files_run_tool("zoqdox-make", make_tool, argc, argv); }
