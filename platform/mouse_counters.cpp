// The mouse driver's counters, notch queue and sensitivity.
#include "platform/mouse_counters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>

namespace {

constexpr size_t kMaxNotches = 256;  // a runaway wheel cannot grow the queue

struct MouseCounters {
    int last_column = -1;  // position of the last report; -1 before the first
    int last_row = -1;
    int16_t horizontal = 0;
    int16_t vertical = 0;
    std::deque<int> notches;  // -1 up, +1 down, oldest first
    int16_t sensitivity[3] = {50, 50, 50};
};

MouseCounters counters;

// Reckoned in 64 bits, so that no two positions can overflow the sum.
void count(int16_t* counter, int to, int from) {
    const long long sum = static_cast<long long>(*counter) + to - static_cast<long long>(from);
    *counter = static_cast<int16_t>(sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum);
}

}  // namespace

void mouse_counters_reset() { counters = MouseCounters{}; }

int mouse_counters_moved(int column, int row) {
    const bool known = counters.last_row >= 0;
    const bool changed = known && (row != counters.last_row || column != counters.last_column);
    if (known) {
        count(&counters.vertical, row, counters.last_row);
        count(&counters.horizontal, column, counters.last_column);
    }
    mouse_counters_at(column, row);
    return changed ? 1 : 0;
}

void mouse_counters_at(int column, int row) {
    counters.last_column = column;
    counters.last_row = row;
}

void mouse_counters_lost() {
    counters.last_column = -1;
    counters.last_row = -1;
}

void mouse_counters_notch(int step) {
    if (counters.notches.size() < kMaxNotches) counters.notches.push_back(step < 0 ? -1 : 1);
}

int mouse_counters_turn(double* rest, double delta, double notch) {
    if (!std::isfinite(delta) || !(notch > 0)) return 0;
    const double most = static_cast<double>(kMaxNotches) * notch;
    const double turned = std::clamp(*rest + std::clamp(delta, -most, most), -most, most);
    const double whole = std::trunc(turned / notch);
    *rest = turned - whole * notch;
    const int notches = static_cast<int>(std::fabs(whole));
    for (int i = 0; i < notches; ++i) mouse_counters_notch(whole > 0 ? 1 : -1);
    return notches > 0 ? 1 : 0;
}

void mouse_counters_discard() {
    counters.horizontal = 0;
    counters.vertical = 0;
    counters.notches.clear();
}

int mouse_counters_waiting() { return counters.vertical != 0 || !counters.notches.empty() ? 1 : 0; }

void mouse_counters_read(int16_t* horizontal, int16_t* vertical) {
    *horizontal = 0;
    *vertical = 0;
    if (!counters.notches.empty()) {
        *vertical = static_cast<int16_t>(counters.notches.front());
        counters.notches.pop_front();
        return;
    }
    *horizontal = counters.horizontal;
    *vertical = counters.vertical;
    counters.horizontal = 0;
    counters.vertical = 0;
}

void mouse_counters_set_sensitivity(int16_t horizontal, int16_t vertical, int16_t threshold) {
    counters.sensitivity[0] = horizontal;
    counters.sensitivity[1] = vertical;
    counters.sensitivity[2] = threshold;
}

void mouse_counters_sensitivity(int16_t* horizontal, int16_t* vertical, int16_t* threshold) {
    *horizontal = counters.sensitivity[0];
    *vertical = counters.sensitivity[1];
    *threshold = counters.sensitivity[2];
}
