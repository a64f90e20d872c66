// The mouse driver: detection, sensitivity, and vertical motion read as one
// step up or down. The pointer is never shown and the buttons never read.
#pragma once

#include <cstdint>

constexpr int16_t kMotionNone = 0;
constexpr int16_t kMotionUp = 3;    // away from the user
constexpr int16_t kMotionDown = 4;  // towards the user

// 1 when a working driver answers: a vector that is set, does not point at a
// bare interrupt return, and a reset that says so. The driver is called only
// after both vector tests pass.
int16_t mouse_detect();
void mouse_set_speed(int16_t speed, int16_t threshold);
// Stores kMotionNone, kMotionUp or kMotionDown for the motion since the last read.
void mouse_vertical_motion(int16_t* direction);
// Prints the autodetection message, detects, and sets the speed to 17.
void mouse_autodetect();
// 1 when mouse_autodetect found a driver.
int16_t mouse_present();

void mouse_module_reset();
