// A fresh system on the headless backend for each test.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Resets the platform and every module, and makes the document the image
// built from manual (UTF-8 text, one line per line). The image stays valid
// until the next call.
void fresh_system(const std::string& manual = "");
// The manual tests/scenarios/manuals/NAME.txt: the scenarios' manuals are
// files, so that a reader built with one (the Windows console's tests) shows
// the same golden screens.
std::string scenario_manual_file(const std::string& name);
// A manual of count lines "Line 0", "Line 1", ...
std::string numbered_manual(int count);
// Builds the image of image_bytes (0: the format's default) from manual
// and reads its header, as the entry sequence does.
void load_document(const std::string& manual, size_t image_bytes = 0);

struct RunResult {
    int status = -1;           // the exit status when the program ended
    bool ended = false;        // zoqdox_main returned or process_exit was called
    bool out_of_keys = false;  // the program waited for a key the script lacked
};
// Runs the whole program from its entry point.
RunResult run_program();
// Runs any step of the system the same way, catching the end of the run.
RunResult run_step(void (*step)());
