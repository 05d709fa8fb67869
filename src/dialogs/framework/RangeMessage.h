// The range message of the number inputs: "Fehlerhafter Wert!" with the
// input's minimum and maximum, centred on the program's window.
#pragma once

#include <QString>

#include <memory>

class QWidget;
class TExtDialog;

// The first line as the field property dialogs spell it.
inline constexpr const char* FeldRangeFirstLine = "Der eingegeben Wert muss";
// The first line of the main window's dialogs and the area layout dialog.
inline constexpr const char* LayoutRangeFirstLine = "Der eingegebene Wert muss";

// The message of an owner form; its second line "zwischen %s und %s
// liegen!" takes the minimum and the maximum.
std::unique_ptr<TExtDialog> MakeRangeErrorMessage(QWidget* Owner, const char* FirstLine = LayoutRangeFirstLine);

// "Fehler beim Laden!": the error message of a dialog that loads files,
// centred on the active window; its lines say what failed.
std::unique_ptr<TExtDialog> MakeLoadErrorMessage(QWidget* Owner);
// Shows the load error of a picture file: its name, then why it was
// refused.
void ShowPictureFileRefused(QWidget* Owner, const QString& FileName, const QString& Why);
