// The fatal exit: clear the screen in the console's colour of the moment,
// make the cursor normal, print the message at the cursor without a line end
// and end the process with status 255. Nothing is restored first.
#pragma once

#include "platform/platform.h"

inline constexpr const char* kFatalNoMemory = "ERROR: Not enuff memory!";
inline constexpr const char* kFatalUnknown = "ERROR: Unknown error!";
// "ERROR: Could not create ASCII.DOX!", with the export name of this build.
// The reader's payload names the file, so the message is read when it is used.
inline const char* const& kFatalNoExport = kIdentityExportFatal;

[[noreturn]] void fatal_exit(const char* message);
