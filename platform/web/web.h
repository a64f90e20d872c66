// How the files of the web backend meet.
#pragma once

// Shows page 0 and the cursor on the canvas: only what changed.
void web_present();
