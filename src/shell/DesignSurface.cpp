// Editing on the page view: new-field modes, selection, moving, sizing and
// turning fields with the mouse, and the keys of the main window.
#include "shell/TFrmMain.h"

void TFrmMain::ConnectSurface()
{
}
