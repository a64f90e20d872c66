// DOS text-mode file creation through the Windows API, the twin of the
// POSIX file service: a file's bytes go to a hidden file of its own in the
// same directory (".NAME.NNNNNN", hidden until then), which takes the name (MoveFileEx,
// replacing, written through) only once every byte, the flush and the close
// have succeeded. A failure never leaves a partial file behind and never
// damages the previous one; the hidden file is removed then. The rename
// that meets another program's hold on the name (its own rename of the
// same name, or the file open without sharing its deletion) is tried again
// for a moment before it counts as failed. Names are UTF-8, as the
// identity's and the command line's are; every failure keeps the system's
// words for why (dosfile_failure).
//
// Only a regular file the caller may write (or nothing) in the name's place
// is ever replaced: directories, reparse points (links, junctions),
// read-only files and devices (CON, NUL, COM1 ... with or without an
// extension) are refused before anything is opened.
//
// Standard output can be written the same way (dosfile_stdout): the same
// text mode and the same checks of every write, straight to the handle.
#include <windows.h>

#include <cwctype>
#include <string>

#include "platform/platform.h"
#include "platform/text_mode.h"
#include "platform/windows/backend.h"

namespace {

// How long a rename that loses to another program's hold on the name is
// tried again, and the wait between tries.
constexpr ULONGLONG kRenameRetryMs = 1500;
constexpr DWORD kRenameWaitMs = 10;

std::string failure;  // why the last file failed (dosfile_failure)

// Keeps why, unless an earlier failure of the same file said it first.
void fail_because(const std::string& why) {
    if (failure.empty()) failure = why;
}

void fail_with(DWORD error) { fail_because(system_reason(error != 0 ? error : ERROR_GEN_FAILURE)); }

struct DosFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool failed = false;
    bool stream = false;  // standard output: written through, never renamed
    std::wstring name;
    std::wstring temp_name;
    char buffer[4096];
    size_t used = 0;
};

constexpr int kMaxFiles = 4;
DosFile files[kMaxFiles];

// A UTF-8 name as Windows spells it; "" when it is not UTF-8.
std::wstring wide(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (length <= 0) return L"";
    std::wstring out(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, out.data(), length);
    out.resize(static_cast<size_t>(length - 1));
    return out;
}

size_t base_start(const std::wstring& name) {
    const size_t slash = name.find_last_of(L"/\\:");
    return slash == std::wstring::npos ? 0 : slash + 1;
}

// A DOS device name, which opens the device whatever directory or
// extension it is given.
bool device_name(const std::wstring& base) {
    std::wstring stem = base.substr(0, base.find(L'.'));
    while (!stem.empty() && (stem.back() == L' ')) stem.pop_back();
    for (wchar_t& c : stem) c = static_cast<wchar_t>(std::towupper(c));
    if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL" || stem == L"CONIN$" ||
        stem == L"CONOUT$")
        return true;
    return stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
           stem[3] >= L'1' && stem[3] <= L'9';
}

// 1 when name is absent or a regular file the caller may write.
int replaceable(const std::wstring& name) {
    const size_t base = base_start(name);
    if (base == name.size()) {
        fail_because("Is a directory");  // "dir\\": a name that can only be a directory
        return 0;
    }
    if (device_name(name.substr(base))) {
        fail_because("Is a device");
        return 0;
    }
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return 1;
        fail_with(error);
        return 0;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        fail_because("Is a directory");
    else if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        fail_because("Is a link");
    else if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        fail_because("Is a device");
    else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        fail_because("Is read-only");
    else
        return 1;
    return 0;
}

// Another program holds the name: its own rename of it under way, or the
// file open without sharing its deletion. Such a hold ends by itself.
bool held(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// The hidden file takes the name, replacing what is there, tried again for
// a moment while another program holds the name. The name's place is
// checked before each try: something may have appeared there.
int put_in_place(const DosFile& f) {
    const ULONGLONG end = GetTickCount64() + kRenameRetryMs;
    for (;;) {
        if (replaceable(f.name) == 0) return 0;
        if (MoveFileExW(f.temp_name.c_str(), f.name.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
            return 1;
        const DWORD error = GetLastError();
        if (!held(error) || GetTickCount64() >= end) {
            fail_with(error);
            return 0;
        }
        Sleep(kRenameWaitMs);
    }
}

int open_temp(DosFile& f) {
    const size_t base = base_start(f.name);
    const std::wstring directory = f.name.substr(0, base);
    const std::wstring stem = directory + L"." + f.name.substr(base) + L".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned number =
            (GetTickCount() + GetCurrentProcessId() * 7919u + attempt * 104729u) % 1000000u;
        std::wstring temp = stem + std::to_wstring(number);
        f.handle = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (f.handle != INVALID_HANDLE_VALUE) {
            f.temp_name = std::move(temp);
            return 1;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            fail_with(error);
            return 0;
        }
    }
    fail_with(ERROR_FILE_EXISTS);
    return 0;
}

int flush(DosFile& f) {
    size_t done = 0;
    while (done < f.used && !f.failed) {
        DWORD written = 0;
        if (WriteFile(f.handle, f.buffer + done, static_cast<DWORD>(f.used - done), &written, nullptr) == 0) {
            fail_with(GetLastError());
            f.failed = true;
        } else if (written == 0) {
            fail_with(ERROR_WRITE_FAULT);
            f.failed = true;
        } else {
            done += written;
        }
    }
    f.used = 0;
    return f.failed ? 0 : 1;
}

int put(DosFile& f, char byte) {
    if (f.used == sizeof f.buffer && flush(f) == 0) return 0;
    f.buffer[f.used++] = byte;
    return 1;
}

// Closes the file if still open and removes the hidden file, if any.
void discard(DosFile& f) {
    if (f.handle != INVALID_HANDLE_VALUE && !f.stream) CloseHandle(f.handle);
    if (!f.temp_name.empty()) DeleteFileW(f.temp_name.c_str());
    f = DosFile{};
}

DosFile* file_of(int handle) {
    if (handle < 0 || handle >= kMaxFiles || files[handle].handle == INVALID_HANDLE_VALUE) return nullptr;
    return &files[handle];
}

int free_handle() {
    int handle = 0;
    while (handle < kMaxFiles && files[handle].handle != INVALID_HANDLE_VALUE) ++handle;
    if (handle < kMaxFiles) return handle;
    fail_with(ERROR_TOO_MANY_OPEN_FILES);
    return -1;
}

}  // namespace

// Discards every file still open, as the end of a process would.
void dosfile_reset_all() {
    for (DosFile& f : files)
        if (f.handle != INVALID_HANDLE_VALUE) discard(f);
}

const char* dosfile_failure() { return failure.c_str(); }

int dosfile_create(const char* name) {
    failure.clear();
    const int handle = free_handle();
    if (handle < 0) return -1;
    DosFile& f = files[handle];
    f.name = wide(name);
    if (f.name.empty()) fail_with(name[0] == '\0' ? ERROR_INVALID_NAME : ERROR_NO_UNICODE_TRANSLATION);
    if (f.name.empty() || replaceable(f.name) == 0 || open_temp(f) == 0) {
        discard(f);
        return -1;
    }
    return handle;
}

int dosfile_stdout() {
    failure.clear();
    const int handle = free_handle();
    if (handle < 0) return -1;
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == INVALID_HANDLE_VALUE || out == nullptr) {
        fail_with(ERROR_INVALID_HANDLE);
        return -1;
    }
    DosFile& f = files[handle];
    f.handle = out;
    f.stream = true;
    return handle;
}

int dosfile_write(int handle, const char* bytes, size_t count) {
    DosFile* f = file_of(handle);
    if (f == nullptr) return 0;
    if (f->failed) return 0;
    return text_mode_write(bytes, count, [f](char c) { return put(*f, c) == 1; });
}

int dosfile_close(int handle) {
    DosFile* f = file_of(handle);
    if (f == nullptr) return 0;
    int ok = flush(*f);
    if (f->stream) {
        discard(*f);
        return ok;
    }
    if (ok == 1 && FlushFileBuffers(f->handle) == 0) {
        fail_with(GetLastError());
        ok = 0;
    }
    if (CloseHandle(f->handle) == 0) {
        fail_with(GetLastError());
        ok = 0;
    }
    f->handle = INVALID_HANDLE_VALUE;
    // Hidden only while it is not whole: the name takes the file's attributes.
    if (ok == 1 && SetFileAttributesW(f->temp_name.c_str(), FILE_ATTRIBUTE_NORMAL) == 0) {
        fail_with(GetLastError());
        ok = 0;
    }
    if (ok == 1) ok = put_in_place(*f);
    if (ok == 1) f->temp_name.clear();
    discard(*f);
    return ok;
}
