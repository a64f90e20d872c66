// The reader's payload, found in its own program file: an ELF section
// called .zoqdox that the stamp added after the link (platform/README.md
// says why a section). The file is named by /proc/self/exe, so a copy, a
// rename, a symlink or a run through PATH finds the same bytes.
#pragma once

// Maps the section read-only and hands it to payload_take. 1, or 0 with one
// line on standard error (naming the program by argv0) for a reader whose
// payload is missing, cut short or damaged.
int own_payload_take(const char* argv0);
