// The area layout dialog: the four margins of one area of a page besides its
// background fill and its font, which the area's fields inherit. Nothing is
// written into the area before "&Übernehmen"; a margin outside 0 to 30 mm is
// refused with the range message and the dialog stays open.
#pragma once

#include "dialogs/layout/TDlgObjektLayout.h"

#include <memory>

class QGroupBox;
class TExtDialog;
class TFloatInput;

class TDlgBereichLayout : public TDlgObjektLayout
{
    Q_OBJECT

public:
    explicit TDlgBereichLayout(QWidget* Parent = nullptr);
    ~TDlgBereichLayout() override;

    // True when confirmed with "&Übernehmen": margins, fill, font and the
    // follow-the-page flag are then the area's.
    bool Execute(TLayoutBereich& Bereich);

    // Except for "&Verwerfen" the dialog closes only while the margin being
    // typed holds a valid value.
    void done(int Result) override;

    QGroupBox* GBRaender = nullptr;
    TFloatInput* FILinks = nullptr;
    TFloatInput* FIRechts = nullptr;
    TFloatInput* FIOben = nullptr;
    TFloatInput* FIUnten = nullptr;
    TExtDialog& MsgRangeError() const { return *FMsgRangeError; }

private:
    std::unique_ptr<TExtDialog> FMsgRangeError;
};
