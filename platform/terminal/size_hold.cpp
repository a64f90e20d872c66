// The wait while the terminal is too small: see size_hold.h.
#include "platform/terminal/size_hold.h"

void size_hold(const SizeHoldSteps& steps) {
    while (steps.fits() == 0) {
        steps.show_message();
        const int input_came = steps.wait();
        steps.act_on_signals();
        if (input_came == 1 && steps.fits() == 0) steps.drop_input();
    }
}
