// The wait while the terminal is too small for the screen, over the steps
// it takes, so that its order can be tested apart from a terminal. The size
// message stays and input that comes while the terminal is too small is
// dropped; a wake-up acts on the recorded signals first, so that input that
// came together with a resize to a size large enough is kept.
#pragma once

struct SizeHoldSteps {
    int (*fits)();             // 1 when the terminal has room for the screen
    void (*show_message)();    // the size message (written only when it changed)
    int (*wait)();             // blocks until input or a signal; 1 when input came
    void (*act_on_signals)();  // a resize among them takes the new size
    void (*drop_input)();      // reads and forgets what came: keys, mouse motion
};

void size_hold(const SizeHoldSteps& steps);
