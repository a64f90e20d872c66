// How the files of the web backend meet.
#pragma once

#include <string>

// Takes the payload the page handed over (own_payload.cpp), or says in one
// line why it cannot. 1, or 0 and the system must not run.
int web_payload_take();
// Shows page 0 and the cursor on the canvas: only what changed.
void web_present();
// 1 while a read of the mouse driver would find motion or a notch.
int web_mouse_waiting();
// Sends the page what the screen means and which keys are read, when either
// changed since it was last sent.
void web_present_meaning();
// The keys the system reads now, as the page names them: a JSON object
// {"any": bool, "keys": [{"key", "label", "ctrl"}]} in the order of the
// on-screen keys.
std::string web_keys_read_json();
