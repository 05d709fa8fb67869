// The document and edit commands of the main window.
#include "shell/TFrmMain.h"

void TFrmMain::ConnectEditCommands()
{
}
