// The reader's identity: the names and texts an author ships it under, taken
// from its payload before the system starts (payload.h) and read-only after.
// The texts that leave the screen are UTF-8, those the screen shows code page
// 437; zoqdox-identity checked each of them when the payload was made.
#pragma once

// clang-tidy 14 takes these declarations for definitions that a header
// initialises dynamically; they are filled once, from the payload.
// NOLINTBEGIN(bugprone-dynamic-static-initializers)
// The reader's file name and the name in its one-line messages.
extern const char* kIdentityProgram;
// The product name outside the art: the terminal's title, the print job,
// the too-small message and the command line's output (UTF-8).
extern const char* kIdentityTitle;
extern const char* kIdentityVersion;
// The farewell line, colour markup as window_write_markup reads it (code page 437).
extern const char* kIdentityFarewell;
// The export's file name (UTF-8) and the two messages the screen shows with
// it (code page 437).
extern const char* kIdentityExportName;
extern const char* kIdentityExportDone;
extern const char* kIdentityExportFatal;
// NOLINTEND(bugprone-dynamic-static-initializers)
