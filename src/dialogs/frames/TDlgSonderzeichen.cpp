#include "dialogs/frames/TDlgSonderzeichen.h"

#include "controls/TCharListBox.h"
#include "controls/TImgButton.h"
#include "controls/TMyRichEdit.h"
#include "dialogs/frames/FontFamilyList.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/Basics.h"
#include "platform/base/Cp1252.h"
#include "text/TFontInfo.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString CharOf(quint8 Code)
{
    return DecodeCp1252(QByteArray(1, char(Code)));
}

} // namespace

TDlgSonderzeichen::TDlgSonderzeichen(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgSonderzeichen"));
    setModal(true);
    CBFontname = new TFontFamilyBox(this, -2, false);
    GBFontFamilies = new TFontKindFilter(this);
    CharListBox1 = new TCharListBox(this);
    BtnInsert = new TImgButton(this);
    BtnInsert->setObjectName(QStringLiteral("BtnInsert"));
    BtnInsert->SetKind(bkOK);
    BtnInsert->setText(QStringLiteral("Einfügen"));
    BtnInsert->SetModalResult(1);
    BtnInsert->setDefault(true);
    BtnInsert->setToolTip(QStringLiteral("Fügt das ausgewählte Zeichen\nin den Text ein und schließ das Fenster"));
    BtnClose = new TImgButton(this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->SetKind(bkCancel);
    BtnClose->setText(QStringLiteral("Abbrechen"));
    BtnClose->SetModalResult(2);
    BtnClose->setToolTip(QStringLiteral("Schließt das Dialog-Fenster"));
    BtnHelp = new TImgButton(this);
    BtnHelp->setObjectName(QStringLiteral("BtnHelp"));
    BtnHelp->SetKind(bkHelp);
    BtnHelp->setText(QStringLiteral("Hilfe"));

    DlgFontChanged = new TExtDialog(this);
    DlgFontChanged->Title = QStringLiteral("Schriftart geändert ...");
    DlgFontChanged->DialogType = mtConfirmation;
    DlgFontChanged->SetBtnSystem(mbYes | mbNo);
    DlgFontChanged->Alignment = taCenter;
    DlgFontChanged->Position = poActiveCenter;
    DlgFontChanged->Info = {QStringLiteral("Die ursprüngliche Schriftart \"%s\""),
                            QStringLiteral("wurde zu \"%s\" geändert."), QString(),
                            QStringLiteral("Soll ebenfalls die geänderte Schriftart"),
                            QStringLiteral("übernommen werden?")};

    auto* PnSchriftart = new QWidget(this);
    PnSchriftart->setObjectName(QStringLiteral("PnSchriftart"));
    auto* Top = new QGridLayout(PnSchriftart);
    Top->addWidget(new QLabel(QStringLiteral("Schriftart:"), PnSchriftart), 0, 0);
    Top->addWidget(CBFontname, 1, 0);
    Top->addWidget(GBFontFamilies, 0, 1, 3, 1);
    Top->setColumnStretch(0, 1);
    Top->setRowStretch(2, 1);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(BtnInsert);
    Buttons->addWidget(BtnClose);
    Buttons->addWidget(BtnHelp);
    auto* Outer = new QVBoxLayout(this);
    Outer->addWidget(PnSchriftart);
    Outer->addWidget(CharListBox1, 0, Qt::AlignHCenter);
    Outer->addLayout(Buttons);

    GBFontFamilies->OnKindClicked = [this](int Kind, bool Checked) {
        KindFilter = Checked ? quint8(KindFilter | (1 << Kind)) : quint8(KindFilter & ~(1 << Kind));
        FillFontList();
    };
    GBFontFamilies->OnAllFamilies = [this] {
        KindFilter = 126; // kinds 1 to 6; "Ohne Angabe" is not included
        GBFontFamilies->ShowFilter(KindFilter, true);
        FillFontList();
    };
    connect(CBFontname, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (Index < 0)
            return;
        FFamily = CBFontname->Item(Index);
        CharListBox1->SetFontName(FFamily);
    });
    connect(CharListBox1, &TCharListBox::DoubleClicked, this, [this] { done(1); });
}

TDlgSonderzeichen::~TDlgSonderzeichen() = default;

TDlgSonderzeichen& TDlgSonderzeichen::Instance()
{
    static TDlgSonderzeichen* Dialog = nullptr;
    if (!Dialog)
        Dialog = new TDlgSonderzeichen(nullptr);
    return *Dialog;
}

void TDlgSonderzeichen::FillFontList()
{
    CBFontname->Fill(KindFilter, FFamily);
}

int TDlgSonderzeichen::ShowPicker(const QString& FontName, bool Symbols, bool FontSelectable)
{
    if (Symbols) {
        setWindowTitle(QStringLiteral("Symbol einfügen:"));
        FFamily = GetFontKind(FontName) == FontKindSymbol ? FontName : QStringLiteral("Wingdings");
        KindFilter = quint8(1 << FontKindSymbol);
        GBFontFamilies->setEnabled(false);
        SetHelpContext(this, 248);
    } else {
        setWindowTitle(QStringLiteral("Sonderzeichen einfügen:"));
        FFamily = FontName;
        KindFilter = quint8(1 << GetFontKind(FontName));
        GBFontFamilies->setEnabled(FontSelectable);
        SetHelpContext(this, 247);
    }
    CBFontname->setEnabled(FontSelectable);
    GBFontFamilies->ShowFilter(KindFilter, true);
    FillFontList();
    CharListBox1->SetFontName(FFamily);
    // On the main window at every showing: the window is kept for the next
    // one, and a window manager would place it again where its frame lay.
    CenterFormOn(this, 2);
    return exec();
}

int TDlgSonderzeichen::Execute(QString& FontName, QString& Character, bool Symbols, bool FontSelectable)
{
    TDlgSonderzeichen& D = Instance();
    const int Result = D.ShowPicker(FontName, Symbols, FontSelectable);
    // Without a picked character there is nothing to insert.
    if (Result != 1 || D.CharListBox1->SelectedChar() < 32)
        return 2;
    Character = CharOf(D.CharListBox1->SelectedChar());
    if (D.FFamily == FontName)
        return 1;
    if (D.DlgFontChanged->ExecuteFmtArgs(FontName, D.FFamily) == 6) {
        FontName = D.FFamily;
        return 6;
    }
    return 1;
}

int TDlgSonderzeichen::ExecuteRichEdit(TMyRichEdit& Edit, bool Symbols)
{
    TDlgSonderzeichen& D = Instance();
    // Typed text carries no face of its own: it shows in the editor's
    // current font, and the picker starts on the family drawn for it.
    QString Face = Edit.SelAttributes().Name();
    if (Face.isEmpty() || !FamilyDraws(Face))
        Face = QFontInfo(Edit.currentCharFormat().font().resolve(Edit.document()->defaultFont())).family();
    const int Result = D.ShowPicker(Face, Symbols, true);
    if (Result == 1 && D.CharListBox1->SelectedChar() < 32)
        return 2;
    if (Result == 1) {
        Edit.SelAttributes().SetName(D.FFamily);
        Edit.SetSelText(CharOf(D.CharListBox1->SelectedChar()));
    }
    return Result;
}
