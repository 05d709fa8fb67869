// The German texts of what goes wrong in a backup, a restore or the archive
// component: the system's reasons (a full disk, a missing right) and the
// failures of the archive component, whose own messages are English.
#pragma once

#include "foundation/runtime/SystemErrors.h"

#include <QString>

#include <exception>

// The text the user reads for a failure of a backup or restore: the German
// text of an archive failure, with the system's reason when it is known;
// texts that are German already are passed on as they are.
QString BackupErrorText(const std::exception& E);
