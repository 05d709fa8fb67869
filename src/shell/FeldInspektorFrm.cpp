// The field inspector: the tree of the fields of the current sheet kind, and
// the selection of a field chosen there.
#include "shell/TFrmMain.h"

void TFrmMain::ConnectInspector()
{
}
