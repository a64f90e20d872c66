// A key script for the headless backend with named points at which the
// screen is copied: the copy is taken when the program is about to read the
// first key byte that follows the point (or finds the script at its end).
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "input/keys.h"
#include "tests/support/screen_cells.h"

class ScreenScript {
public:
    // Ordinary characters, byte for byte.
    ScreenScript& type(const std::string& bytes);
    // An extended key, as key() gives it.
    ScreenScript& press(KeyCode code);
    ScreenScript& shot(const std::string& name);
    // Feeds the keys to the headless backend and installs the snapshot hook
    // (replacing any other). Call after fresh_system().
    void feed();
    // The copy taken at the named point; an empty screen if none was taken.
    const ScreenBytes& screen(const std::string& name) const;
    int taken(const std::string& name) const;

private:
    std::string keys_;
    std::multimap<size_t, std::string> points_;
    std::map<std::string, ScreenBytes> shots_;
};
