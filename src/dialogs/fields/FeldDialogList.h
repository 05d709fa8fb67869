// The list of the field property dialogs: registers each field kind's
// dialog (FeldDialogs.h) so that the main window can open it. Called once
// by the main window when it is made; a new kind's dialog adds its line.
#pragma once

void RegisterFeldDialogs();
