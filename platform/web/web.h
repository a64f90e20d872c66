// How the files of the web backend meet.
#pragma once

// Shows page 0 and the cursor on the canvas: only what changed.
void web_present();
// 1 while a read of the mouse driver would find motion or a notch.
int web_mouse_waiting();
