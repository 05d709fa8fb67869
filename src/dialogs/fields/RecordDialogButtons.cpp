#include "dialogs/fields/RecordDialogButtons.h"

#include "controls/TImgButton.h"
#include "foundation/runtime/HelpContexts.h"

#include <QDialog>
#include <QHBoxLayout>

TRecordDialogButtons MakeRecordDialogButtons(QDialog* Dialog, int HelpContext)
{
    TRecordDialogButtons B;
    const auto Make = [Dialog](TImgButtonKind Kind, const char* Name, const QString& Caption, int Result) {
        auto* Button = new TImgButton(Dialog);
        Button->setObjectName(QString::fromLatin1(Name));
        Button->SetKind(Kind);
        Button->setText(Caption);
        Button->SetModalResult(Result);
        return Button;
    };
    B.BtnUebernehmen = Make(bkOK, "BtnUebernehmen", QStringLiteral("&Übernehmen"), 6);
    B.BtnVerwerfen = Make(bkCancel, "BtnVerwerfen", QStringLiteral("&Verwerfen"), 7);
    // The help button keeps its kind's result, so that it stays a help
    // button: it shows the dialog's topic and leaves the dialog open.
    B.BtnHilfe = Make(bkHelp, "BtnHilfe", QStringLiteral("&Hilfe"), ImgButtonKindModalResult(bkHelp));
    SetHelpContext(Dialog, HelpContext);
    B.Row = new QHBoxLayout;
    B.Row->addStretch(1);
    B.Row->addWidget(B.BtnUebernehmen);
    B.Row->addWidget(B.BtnVerwerfen);
    B.Row->addWidget(B.BtnHilfe);
    return B;
}
