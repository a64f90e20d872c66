// The plain-text export of the document as ASCII.DOX.
#pragma once

// Writes ASCII.DOX in the current directory with a progress box over the
// menu; the menu screen is intact when it returns.
void export_ascii();
