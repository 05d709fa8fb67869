// Start-up of the control library: the message component builds its buttons
// as image push buttons from here on.
#pragma once

// Installs the image push button as the message component's button maker.
// Safe to call more than once.
void InitControls();
