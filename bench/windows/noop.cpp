// The baseline of the console benchmark: a console program whose only work
// is one cell written to its console, as soon as it runs.
#include <windows.h>

int main() {
    DWORD done = 0;
    WriteConsoleOutputCharacterW(GetStdHandle(STD_OUTPUT_HANDLE), L"X", 1, COORD{0, 0}, &done);
    Sleep(INFINITE);
}
