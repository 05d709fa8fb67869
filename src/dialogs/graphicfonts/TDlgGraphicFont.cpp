/*
 * Builds a small window that names the font not found, shows the text concerned and offers the
 * fonts of the pool in a combo box. ChooseReplacementFont runs it and, once it has closed, reads
 * the choice straight from the combo box, whose items carry the font pointers. The window creates
 * no fonts itself.
 */
#include "dialogs/graphicfonts/TDlgGraphicFont.h"

#include "dialogs/graphicfonts/GraphicFontItems.h"
#include "foundation/runtime/HelpContexts.h"
#include "foundation/runtime/OutsideText.h"
#include "text/graphicfonts/TGraphicFont.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDlgGraphicFont::TDlgGraphicFont(const QString& Missing, const QString& Text, QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgGraphicFont"));
    setWindowTitle(QStringLiteral("Grafik-Schrift nicht gefunden!"));
    SetHelpContext(this, 610);
    auto* Layout = new QVBoxLayout(this);
    FLSchrift = NewPlainLabel(
        QStringLiteral("Die Grafik-Schrift \"%1\" konnte auf diesem Rechner nicht gefunden werden!").arg(Missing), this);
    FLSchrift->setObjectName(QStringLiteral("FLSchrift"));
    FLSchrift->setWordWrap(true);
    Layout->addWidget(FLSchrift);
    Layout->addWidget(new QLabel(QStringLiteral("Diese Grafik-Schrift wird bei dem Grafik-Textfeld\n"
                                                "mit dem folgendem Text verwendet:"),
                                 this));
    TBText = new QPlainTextEdit(Text, this);
    TBText->setObjectName(QStringLiteral("TBText"));
    TBText->setReadOnly(true);
    TBText->setMaximumHeight(70);
    Layout->addWidget(TBText);
    Layout->addWidget(new QLabel(QStringLiteral("Wählen Sie die Grafik-Schrift aus, die alternativ\n"
                                                "verwendet werden soll:"),
                                 this));
    CBSchrift = new QComboBox(this);
    CBSchrift->setObjectName(QStringLiteral("CBSchrift"));
    // setItemDelegate does not take ownership, so the combo box is also made the delegate's parent
    // and deletes it.
    CBSchrift->setItemDelegate(new TGraphicFontItemDelegate(CBSchrift));
    CBSchrift->setMinimumHeight(44);
    for (TGraphicFont* Font : GraphicFontPool().Fonts())
        CBSchrift->addItem(Font->Name, GraphicFontItemData(Font));
    // The first font is preselected. With an empty pool the index is -1, which
    // ChooseReplacementFont turns into a null result.
    CBSchrift->setCurrentIndex(CBSchrift->count() > 0 ? 0 : -1);
    Layout->addWidget(CBSchrift);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    Layout->addWidget(BtnOK, 0, Qt::AlignRight);
}

TGraphicFont* ChooseReplacementFont(const QString& Missing, const QString& Text, QWidget* Parent)
{
    QApplication::beep();
    TDlgGraphicFont Dialog(Missing, Text, Parent);
    // The result of exec is not looked at: closing the window with Escape also returns the font
    // that is selected at that moment.
    Dialog.exec();
    const int I = Dialog.CBSchrift->currentIndex();
    return I >= 0 ? GraphicFontOfItem(Dialog.CBSchrift->model()->index(I, 0)) : nullptr;
}
