// The program's own lines (--help, --version, the reasons of a failure) on
// standard output and standard error, and the system's words for an error.
// A console shows a text as Unicode whatever its code page; a pipe or a
// file takes the UTF-8 bytes as they are.
#include <string>

#include "platform/identity.h"
#include "platform/windows/backend.h"
#include "platform/windows/console_frame.h"

int message_write(DWORD which, const std::string& utf8) {
    HANDLE out = GetStdHandle(which);
    if (out == INVALID_HANDLE_VALUE || out == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode) != 0) {
        const std::wstring wide = console_wide(utf8.c_str());
        DWORD written = 0;
        return WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0 &&
               written == wide.size();
    }
    for (size_t done = 0; done < utf8.size();) {
        DWORD written = 0;
        if (WriteFile(out, utf8.data() + done, static_cast<DWORD>(utf8.size() - done), &written, nullptr) ==
            0)
            return 0;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return 0;
        }
        done += written;
    }
    return 1;
}

std::string system_reason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
    if (text != nullptr) LocalFree(text);
    while (!words.empty() &&
           (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' ' || words.back() == L'.'))
        words.pop_back();
    if (words.empty()) return "error " + std::to_string(error);
    return console_utf8(words);
}

void message_failure(const std::string& what, const std::string& why) {
    std::string line = std::string(kIdentityProgram) + ": " + what;
    if (!why.empty()) line += ": " + why;
    message_write(STD_ERROR_HANDLE, line + "\n");
}
