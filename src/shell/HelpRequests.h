// Every help request of the program goes to the help viewer: help buttons
// (by the help context they name) and F1 anywhere, by the help context of
// the focused control or the nearest of its parents (the dialog page, the
// dialog). A request without a context opens the contents page.
#pragma once

// Installs the handler and the F1 key; safe to call more than once.
void InitHelpRequests();
