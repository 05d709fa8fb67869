#include "dialogs/fields/RecordDialogButtons.h"

#include "controls/TImgButton.h"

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
    B.BtnHilfe = Make(bkHelp, "BtnHilfe", QStringLiteral("&Hilfe"), 0);
    Dialog->setProperty("HelpContext", HelpContext);
    B.Row = new QHBoxLayout;
    B.Row->addStretch(1);
    B.Row->addWidget(B.BtnUebernehmen);
    B.Row->addWidget(B.BtnVerwerfen);
    B.Row->addWidget(B.BtnHilfe);
    return B;
}
