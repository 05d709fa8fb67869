/*
 * Prepares the message boxes for values out of range and for failed loads. The two makers return
 * them unshown and leave the object to the caller, while ShowPictureFileRefused fills one and runs
 * it at once.
 */
#include "dialogs/framework/RangeMessage.h"

#include "foundation/messages/TExtDialog.h"

#include <QFileInfo>

std::unique_ptr<TExtDialog> MakeRangeErrorMessage(QWidget* Owner, const char* FirstLine)
{
    auto Message = std::make_unique<TExtDialog>(Owner);
    Message->Title = QStringLiteral("Fehlerhafter Wert!");
    Message->DialogType = mtInformation;
    Message->Position = poAppCenter;
    // Both placeholders stay open here; whoever shows the message passes the minimum first, then
    // the maximum.
    Message->Info = {QString::fromUtf8(FirstLine), QStringLiteral("zwischen %s und %s liegen!")};
    return Message;
}

std::unique_ptr<TExtDialog> MakeLoadErrorMessage(QWidget* Owner)
{
    auto Message = std::make_unique<TExtDialog>(Owner);
    Message->Title = QStringLiteral("Fehler beim Laden!");
    Message->DialogType = mtError;
    Message->Position = poActiveCenter;
    return Message;
}

void ShowPictureFileRefused(QWidget* Owner, const QString& FileName, const QString& Why)
{
    const auto Message = MakeLoadErrorMessage(Owner);
    // Name and reason fill placeholders: they are shown as they are.
    Message->Info = {QStringLiteral("\"%s\":"), QStringLiteral("%s")};
    // Only the file's name appears, without its folder.
    Message->ExecuteFmtArgs(QFileInfo(FileName).fileName(), Why);
}
