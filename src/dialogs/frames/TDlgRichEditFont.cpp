/*
 * Lets the user set face, style, size and effects of a rich edit's selection, with a live preview.
 * LoadAttributes fills the controls and leaves blank or grey whatever differs within the
 * selection. While the dialog is open, list clicks, typing and check boxes update the Preview
 * fields, which PaintPreview draws. StoreAttributes writes face and size straight to the
 * attributes but only records the styles in ResultStyle and ResultStyleMask, so ApplyResultStyle
 * has to run after it. FLoading is set while code changes the lists, so that their change signals
 * don't start the handlers meant for the user's input.
 */
#include "dialogs/frames/TDlgRichEditFont.h"

#include "controls/NumInputs.h"
#include "controls/TMyRichEdit.h"
#include "dialogs/frames/FontFamilyList.h"
#include "dialogs/frames/FrameControls.h"
#include "platform/richedit/RichTextDocument.h"
#include "text/TFontInfo.h"
#include "foundation/runtime/HelpContexts.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

// Only the sizes offered in the list; the input beside it also takes others from 4 to 72, and the
// list then shows no selection.
const int SizeEntries[] = {6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48};

// Each face drawn in its own face; symbol faces in the generic sans-serif.
class TFaceDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the whole row itself without calling the base class, so background and selection
    // colour have to be painted here too. The painter is shared by all rows, hence the save and
    // restore around the font and pen changes.
    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        const bool Selected = Option.state & QStyle::State_Selected;
        const QPalette& Pal = Option.palette;
        P->save();
        P->fillRect(Option.rect, Pal.color(Selected ? QPalette::Highlight : QPalette::Base));
        const QString Face = Index.data().toString();
        QFont F(IsSymbol(Face) ? QStringLiteral("Sans Serif") : Face);
        F.setPixelSize(14);
        // The font has to be set before the text is shortened, because fontMetrics() measures with
        // the painter's current font. The 4 pixels taken off the width are the 2 pixel margins
        // left and right.
        P->setFont(F);
        P->setPen(Pal.color(Selected ? QPalette::HighlightedText : QPalette::Text));
        P->drawText(Option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    P->fontMetrics().elidedText(Face, Qt::ElideRight, Option.rect.width() - 4));
        P->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        // A fixed height keeps the rows even, since the base class would size each row by the
        // view's own font and not by the face drawn in paint.
        return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), 22);
    }

private:
    // Compares the name exactly, case included. A face missing from the kind list counts as no
    // symbol face and is drawn in itself.
    static bool IsSymbol(const QString& Face)
    {
        for (const TFontKindItem& Item : FontKindList())
            if (Item.Name == Face)
                return Item.Kind == FontKindSymbol;
        return false;
    }
};

QListWidget* MakeFontList(QWidget* Parent, const char* Name)
{
    auto* L = new QListWidget(Parent);
    L->setObjectName(QString::fromLatin1(Name));
    return L;
}

QCheckBox* MakeEffect(QWidget* Parent, const char* Name, const char* Caption)
{
    auto* B = new QCheckBox(QString::fromUtf8(Caption), Parent);
    B->setObjectName(QString::fromLatin1(Name));
    return B;
}

// The sample line drawn below the face's name when no text is selected.
const char* const SampleLine = "ABCD abcd ÄÖÜ äöüß 01234567890";

} // namespace

TDlgRichEditFont::TDlgRichEditFont(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgRichEditFont"));
    setWindowTitle(QStringLiteral("Schrift / Zeichen"));
    SetHelpContext(this, 602);
    setModal(true);
    setFixedSize(433, 389);

    EdtArt = new QLineEdit(this);
    EdtArt->setObjectName(QStringLiteral("EdtArt"));
    LBArt = MakeFontList(this, "LBArt");
    // A view doesn't take ownership of its delegate; the list as parent deletes it.
    LBArt->setItemDelegate(new TFaceDelegate(LBArt));
    EdtSchnitt = new QLineEdit(this);
    EdtSchnitt->setObjectName(QStringLiteral("EdtSchnitt"));
    EdtSchnitt->setReadOnly(true);
    LBSchnitt = MakeFontList(this, "LBSchnitt");
    IIGrad = MakeIntInput(this, "IIGrad", 4, 72, 1);
    IIGrad->SetAutoRange(false);
    // Blank is a value of its own here: it stands for a selection of mixed sizes, and
    // StoreAttributes then leaves the size alone.
    IIGrad->SetBlankAllowed(true);
    LBGrad = MakeFontList(this, "LBGrad");
    for (int Size : SizeEntries)
        LBGrad->addItem(QString::number(Size));

    auto* Effects = new QGroupBox(QStringLiteral(" Effekte: "), this);
    CBUnderline = MakeEffect(Effects, "CBUnderline", "Normal Unterstrichen");
    CBDotted = MakeEffect(Effects, "CBDotted", "Punktiert unterstrichen");
    CBStrikeOut = MakeEffect(Effects, "CBStrikeOut", "Durchgestrichen");
    CBSuperScript = MakeEffect(Effects, "CBSuperScript", "Hochgestellt");
    CBSubScript = MakeEffect(Effects, "CBSubScript", "Tiefgestellt");
    auto* E = new QVBoxLayout(Effects);
    E->setSpacing(1);
    for (QCheckBox* B : {CBUnderline, CBDotted, CBStrikeOut, CBSuperScript, CBSubScript})
        E->addWidget(B);
    auto* Preview = new QGroupBox(QStringLiteral(" Vorschau: "), this);
    PBVorschau = new TPaintBox(Preview, "PBVorschau");
    PBVorschau->OnPaint = [this](TPaintBox*, QPainter& P) { PaintPreview(P); };
    (new QVBoxLayout(Preview))->addWidget(PBVorschau);

    BtnUebernehmen = new QPushButton(QStringLiteral("Übernehmen"), this);
    BtnUebernehmen->setObjectName(QStringLiteral("BtnUebernehmen"));
    BtnUebernehmen->setDefault(true);
    BtnVerwerfen = new QPushButton(QStringLiteral("Verwerfen"), this);
    BtnVerwerfen->setObjectName(QStringLiteral("BtnVerwerfen"));
    // Execute compares the result with 6. Closing the dialog with Esc gives neither 6 nor 7 and so
    // counts as discarded.
    connect(BtnUebernehmen, &QPushButton::clicked, this, [this] { done(6); });
    connect(BtnVerwerfen, &QPushButton::clicked, this, [this] { done(7); });

    auto* G = new QGridLayout;
    G->addWidget(new QLabel(QStringLiteral("Schriftart:"), this), 0, 0);
    G->addWidget(new QLabel(QStringLiteral("Schriftschnitt:"), this), 0, 1);
    G->addWidget(new QLabel(QStringLiteral("Schriftgrad:"), this), 0, 2);
    G->addWidget(EdtArt, 1, 0);
    G->addWidget(EdtSchnitt, 1, 1);
    G->addWidget(IIGrad, 1, 2);
    G->addWidget(LBArt, 2, 0);
    G->addWidget(LBSchnitt, 2, 1);
    G->addWidget(LBGrad, 2, 2);
    G->setColumnStretch(0, 5);
    G->setColumnStretch(1, 3);
    G->setColumnStretch(2, 2);
    auto* Lower = new QHBoxLayout;
    Lower->addWidget(Effects);
    Lower->addWidget(Preview, 1);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(BtnUebernehmen);
    Buttons->addWidget(BtnVerwerfen);
    auto* Outer = new QVBoxLayout(this);
    Outer->addLayout(G, 3);
    Outer->addLayout(Lower, 2);
    Outer->addLayout(Buttons);

    // textEdited comes only from the user's typing, so the setText calls in LoadAttributes and
    // FaceClicked don't lead back into FaceTyped.
    connect(EdtArt, &QLineEdit::textEdited, this, [this] { FaceTyped(); });
    connect(LBArt, &QListWidget::itemClicked, this, [this] { FaceClicked(); });
    // Serves the keyboard, while itemClicked also catches a click on the row that is current
    // already. The comparison with the edit's text skips rows whose name is shown there.
    connect(LBArt, &QListWidget::currentRowChanged, this, [this] {
        if (!FLoading && LBArt->currentItem() && LBArt->currentItem()->isSelected() &&
            LBArt->currentItem()->text() != EdtArt->text())
            FaceClicked();
    });
    connect(LBSchnitt, &QListWidget::currentRowChanged, this, [this] {
        if (!FLoading)
            StyleClicked();
    });
    connect(LBGrad, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (FLoading || Row < 0)
            return;
        // Setting the value would call SizeTyped, which searches the list and sets its row again.
        // FLoading stops that, and SizeChanged is then called by hand.
        FLoading = true;
        IIGrad->SetValue(LBGrad->item(Row)->text().toInt());
        FLoading = false;
        SizeChanged();
    });
    // Keeps the size list in step with the typed text: "12" selects the row 12, "13" has no row
    // and clears the selection. The comparison is by text, so it works on what is typed and not on
    // the parsed value.
    const auto SizeTyped = [this](QObject*) {
        if (FLoading)
            return;
        const QList<QListWidgetItem*> Equal = LBGrad->findItems(IIGrad->Text().trimmed(), Qt::MatchExactly);
        FLoading = true;
        LBGrad->setCurrentRow(Equal.isEmpty() ? -1 : LBGrad->row(Equal.first()));
        if (Equal.isEmpty())
            LBGrad->clearSelection();
        FLoading = false;
        SizeChanged();
    };
    // Both reports are bound, so the list and the preview also follow when only the text changes,
    // for example when it is emptied.
    IIGrad->OnChangeValue = SizeTyped;
    IIGrad->OnChangeText = SizeTyped;
    // clicked is used rather than toggled, because it isn't sent when LoadAttributes or
    // EffectClicked set a box from code. Underline kinds exclude each other, as do the two
    // scripts; strike-out has no counterpart.
    connect(CBUnderline, &QCheckBox::clicked, this, [this] { EffectClicked(CBUnderline, rsUnderline, CBDotted, rsDottedUnderline); });
    connect(CBDotted, &QCheckBox::clicked, this, [this] { EffectClicked(CBDotted, rsDottedUnderline, CBUnderline, rsUnderline); });
    connect(CBSuperScript, &QCheckBox::clicked, this, [this] { EffectClicked(CBSuperScript, rsSuperscript, CBSubScript, rsSubscript); });
    connect(CBSubScript, &QCheckBox::clicked, this, [this] { EffectClicked(CBSubScript, rsSubscript, CBSuperScript, rsSuperscript); });
    connect(CBStrikeOut, &QCheckBox::clicked, this, [this] { EffectClicked(CBStrikeOut, rsStrikeOut, nullptr, 0); });
}

TDlgRichEditFont::~TDlgRichEditFont() = default;

// Created on the first call, without a parent, and kept from then on. LoadAttributes therefore has
// to reset each control, as the last use is still in them.
TDlgRichEditFont& TDlgRichEditFont::Instance()
{
    static TDlgRichEditFont* Dialog = nullptr;
    if (!Dialog)
        Dialog = new TDlgRichEditFont(nullptr);
    return *Dialog;
}

// The attributes are written only after a result of 6. On any other result ResultStyle and
// ResultStyleMask still hold the values of an earlier use, so the caller must look at the answer
// before applying them.
bool TDlgRichEditFont::Execute(TTextAttributes2& Attributes, const QString& SampleText, const QStringList& Faces)
{
    LoadAttributes(Attributes, SampleText, Faces);
    const bool Taken = exec() == 6;
    if (Taken)
        StoreAttributes(Attributes);
    return Taken;
}

// Sorts by the value 0 upright, 1 italic, 2 bold, 3 both. Any weight above Normal counts as bold,
// so DemiBold gets 2 just like Bold. The multimap keeps such equal entries side by side, in the
// order the font database gives them.
QList<QPair<QString, int>> TDlgRichEditFont::FaceStyles(const QString& Face)
{
    std::multimap<int, QString> Sorted;
    QStringList Seen;
    for (const QString& Style : QFontDatabase::styles(Face)) {
        if (Seen.contains(Style))
            continue;
        Seen << Style;
        const bool Bold = QFontDatabase::weight(Face, Style) > QFont::Normal;
        const bool Italic = QFontDatabase::italic(Face, Style);
        Sorted.emplace(int(Italic) + 2 * int(Bold), Style);
    }
    QList<QPair<QString, int>> Result;
    for (const auto& [Value, Name] : Sorted)
        Result.append({Name, Value});
    return Result;
}

// Callers set FLoading first, so that a row change while the list is rebuilt doesn't reach
// StyleClicked and wipe the bold and italic bits of PreviewStyle.
void TDlgRichEditFont::FillStyles(const QString& Face)
{
    LBSchnitt->clear();
    for (const auto& [Name, Value] : FaceStyles(Face)) {
        auto* Item = new QListWidgetItem(Name, LBSchnitt);
        Item->setData(Qt::UserRole, Value);
    }
}

// Mask tells which properties are the same throughout the selection; only those are shown with a
// value. FLoading stays set until all controls are filled, and the three calls at the end then do
// once what the blocked handlers would have done.
void TDlgRichEditFont::LoadAttributes(TTextAttributes2& Attributes, const QString& SampleText,
                                      const QStringList& Faces)
{
    FLoading = true;
    Attributes.Refresh();
    FSample = SampleText;
    LBArt->clear();
    LBArt->addItems(Faces);
    LBArt->sortItems();
    const quint32 Mask = Attributes.Record().Mask;
    const int Style = Attributes.Style();
    // Starts with all style bits of the selection. StyleClicked at the end replaces bold and
    // italic by those of the chosen style entry.
    PreviewStyle = Style;

    // The face.
    LBArt->clearSelection();
    // Without a current row currentItem() is null, which the steps below take as "face mixed or
    // not listed" and then offer the styles of Arial.
    LBArt->setCurrentRow(-1);
    if (Mask & CFM_FACE) {
        EdtArt->setText(Attributes.Name());
        // MatchFixedString ignores case, so "arial" finds the entry "Arial".
        const QList<QListWidgetItem*> Found = LBArt->findItems(Attributes.Name(), Qt::MatchFixedString);
        if (!Found.isEmpty()) {
            LBArt->setCurrentItem(Found.first());
            LBArt->scrollToItem(Found.first(), QAbstractItemView::PositionAtTop);
        }
    } else {
        EdtArt->clear();
    }
    // The face's styles.
    FillStyles(LBArt->currentItem() ? LBArt->currentItem()->text() : QStringLiteral("Arial"));
    // One style entry decides bold and italic together. If either of them differs within the
    // selection, no entry can be right, so none is selected and the edit stays blank.
    if ((Mask & CFM_BOLD) && (Mask & CFM_ITALIC)) {
        SelectStyleEntry(Style & rsBold, Style & rsItalic);
    } else {
        if (LBArt->currentItem() == nullptr)
            FillStyles(QStringLiteral("Arial"));
        LBSchnitt->setCurrentRow(-1);
        EdtSchnitt->clear();
    }
    // The size.
    LBGrad->setCurrentRow(-1);
    LBGrad->clearSelection();
    if (Mask & CFM_SIZE) {
        IIGrad->SetValue(Attributes.Size());
        const QList<QListWidgetItem*> Equal = LBGrad->findItems(QString::number(Attributes.Size()), Qt::MatchExactly);
        if (!Equal.isEmpty())
            LBGrad->setCurrentItem(Equal.first());
    } else {
        IIGrad->SetText(QString());
    }
    // The effects: grey where the selection differs.
    const auto Load = [](QCheckBox* Box, bool Uniform, bool On) {
        Box->setTristate(!Uniform);
        Box->setCheckState(!Uniform ? Qt::PartiallyChecked : (On ? Qt::Checked : Qt::Unchecked));
    };
    // Both underline boxes share one answer and turn grey together, while subscript and
    // superscript below are each judged by their own mask bit.
    const bool UnderlineUniform = Mask & (CFM_UNDERLINE | CFM_UNDERLINETYPE);
    Load(CBUnderline, UnderlineUniform, Style & rsUnderline);
    Load(CBDotted, UnderlineUniform, Style & rsDottedUnderline);
    Load(CBSubScript, Mask & 0x10000, Style & rsSubscript);
    Load(CBSuperScript, Mask & 0x20000, Style & rsSuperscript);
    Load(CBStrikeOut, Mask & CFM_STRIKEOUT, Style & rsStrikeOut);
    // Must come before the calls below: the controls are complete now, and the preview fields are
    // computed from them.
    FLoading = false;
    StyleClicked();
    SizeChanged();
    UpdateFace();
}

// An empty face, a blank size, a blank style and a grey box each mean "leave as it is" and are
// passed over.
void TDlgRichEditFont::StoreAttributes(TTextAttributes2& Attributes)
{
    // The bits start from the selection's style, but only those also set in ResultStyleMask count
    // as decided.
    ResultStyle = Attributes.Style();
    ResultStyleMask = 0;
    const QString Face = EdtArt->text().trimmed();
    if (!Face.isEmpty())
        Attributes.SetName(Face);
    // StyleClicked blanks the edit when no entry is selected, so both checks together mean a real
    // choice. Bold and italic are then both decided: the value 1 switches italic on and bold off.
    if (QListWidgetItem* Item = LBSchnitt->currentItem(); Item && !EdtSchnitt->text().isEmpty()) {
        const int Value = Item->data(Qt::UserRole).toInt();
        ResultStyle = (ResultStyle & ~(rsBold | rsItalic)) | ((Value & 2) ? rsBold : 0) | ((Value & 1) ? rsItalic : 0);
        ResultStyleMask |= rsBold | rsItalic;
    }
    if (!IIGrad->Text().trimmed().isEmpty())
        Attributes.SetSize(IIGrad->Value());
    const auto Effect = [this](QCheckBox* Box, int Bit) {
        if (Box->checkState() == Qt::PartiallyChecked)
            return;
        ResultStyleMask |= Bit;
        ResultStyle = Box->isChecked() ? (ResultStyle | Bit) : (ResultStyle & ~Bit);
    };
    Effect(CBUnderline, rsUnderline);
    Effect(CBDotted, rsDottedUnderline);
    Effect(CBSuperScript, rsSuperscript);
    Effect(CBSubScript, rsSubscript);
    Effect(CBStrikeOut, rsStrikeOut);
}

// Builds one character format whose mask names just the decided properties. Whatever the mask
// leaves out keeps its state in each piece of the selection.
void TDlgRichEditFont::ApplyResultStyle(TMyRichEdit& Edit) const
{
    TRichCharFormat F;
    // A property in the mask without its effect bit is switched off. With bold decided but not set
    // in ResultStyle, CFM_BOLD goes into the mask and CFE_BOLD stays out, so the selection loses
    // its bold.
    const auto Decide = [&](int Bits, quint32 FormatMask, quint32 Effect) {
        if ((ResultStyleMask & Bits) == 0)
            return;
        F.Mask |= FormatMask;
        if (ResultStyle & Bits)
            F.Effects |= Effect;
    };
    Decide(rsBold, CFM_BOLD, CFE_BOLD);
    Decide(rsItalic, CFM_ITALIC, CFE_ITALIC);
    Decide(rsStrikeOut, CFM_STRIKEOUT, CFE_STRIKEOUT);
    // Underlines and scripts are one property each: a kind switched on
    // decides it, switched off only when the other kind is decided too.
    const auto Pair = [&](int On, int Other, quint32 FormatMask) {
        // Example: subscript was clicked off while superscript is still grey. Nothing is on and
        // only one of the two bits is decided, so the result is 0 and superscript pieces keep
        // their script. With superscript on, the first test alone is enough.
        const int Both = On | Other;
        return (ResultStyle & ResultStyleMask & Both) != 0 || (ResultStyleMask & Both) == Both ? FormatMask : 0u;
    };
    // Dotted is an underline too: both kinds set CFE_UNDERLINE and differ in the type, 1 or 4. If
    // both are decided and off, only the mask is set, which removes the underline.
    if (const quint32 M = Pair(rsUnderline, rsDottedUnderline, CFM_UNDERLINE | CFM_UNDERLINETYPE)) {
        F.Mask |= M;
        if (ResultStyle & ResultStyleMask & rsUnderline) {
            F.Effects |= CFE_UNDERLINE;
            F.UnderlineType = 1;
        } else if (ResultStyle & ResultStyleMask & rsDottedUnderline) {
            F.Effects |= CFE_UNDERLINE;
            F.UnderlineType = 4;
        }
    }
    if (const quint32 M = Pair(rsSuperscript, rsSubscript, CFM_SUBSCRIPT)) {
        F.Mask |= M;
        if (ResultStyle & ResultStyleMask & rsSuperscript)
            F.Effects |= CFE_SUPERSCRIPT;
        else if (ResultStyle & ResultStyleMask & rsSubscript)
            F.Effects |= CFE_SUBSCRIPT;
    }
    if (F.Mask)
        Edit.SetCharFormat(TRichAttributeKind::rakSelection, F);
}

// Follows each keystroke in the face edit. A full match, case ignored, is handled like a click on
// that face; otherwise nothing is selected and UpdateFace decides whether the text may be
// accepted.
void TDlgRichEditFont::FaceTyped()
{
    const QString Typed = EdtArt->text();
    const QList<QListWidgetItem*> Equal = LBArt->findItems(Typed, Qt::MatchFixedString);
    // Holds back the row handler, which could call FaceClicked itself; it is called below, after
    // FLoading is off again.
    FLoading = true;
    if (!Equal.isEmpty()) {
        LBArt->setCurrentItem(Equal.first());
        FLoading = false;
        FaceClicked();
        return;
    }
    LBArt->clearSelection();
    LBArt->setCurrentRow(-1);
    FLoading = false;
    if (!Typed.isEmpty()) {
        // Only scrolls: typing "ari" brings the first face beginning so to the top but doesn't
        // select it, so the user's text isn't completed under his hands.
        const QList<QListWidgetItem*> Begins = LBArt->findItems(Typed, Qt::MatchStartsWith);
        if (!Begins.isEmpty())
            LBArt->scrollToItem(Begins.first(), QAbstractItemView::PositionAtTop);
    }
    UpdateFace();
}

// Takes over the current face, whether it was clicked, reached by keyboard or typed in full, and
// tries to keep bold and italic across the change of face.
void TDlgRichEditFont::FaceClicked()
{
    QListWidgetItem* Item = LBArt->currentItem();
    if (!Item)
        return;
    // Read before StyleClicked below, which rewrites both bits from the new face's entry.
    const bool Bold = PreviewStyle & rsBold;
    const bool Italic = PreviewStyle & rsItalic;
    if (EdtArt->text() != Item->text()) {
        // setText puts the cursor at the end. When typed "arial" becomes "Arial", the cursor has
        // to stay where the user was typing.
        const int Cursor = EdtArt->cursorPosition();
        EdtArt->setText(Item->text());
        EdtArt->setCursorPosition(std::min(Cursor, int(EdtArt->text().size())));
    }
    FLoading = true;
    FillStyles(Item->text());
    SelectStyleEntry(Bold, Italic);
    FLoading = false;
    StyleClicked();
    UpdateFace();
}

// Looks for the first upright entry of the wanted weight, then prefers its italic partner. For
// bold italic, Base is 2 and the value 3 is wanted; a face with only 0, 1 and 2 ends on its bold
// entry. A face without any bold entry gets row -1, no selection.
void TDlgRichEditFont::SelectStyleEntry(bool Bold, bool Italic)
{
    const int Base = Bold ? 2 : 0;
    int Row = -1;
    for (int I = 0; I < LBSchnitt->count(); ++I)
        if (LBSchnitt->item(I)->data(Qt::UserRole).toInt() == Base) {
            Row = I;
            break;
        }
    if (Italic)
        for (int I = 1; I < LBSchnitt->count(); ++I)
            if (LBSchnitt->item(I)->data(Qt::UserRole).toInt() == Base + 1) {
                Row = I;
                break;
            }
    // The old value is put back instead of false, because LoadAttributes and FaceClicked call this
    // while they hold FLoading themselves.
    const bool Was = FLoading;
    FLoading = true;
    LBSchnitt->setCurrentRow(Row);
    FLoading = Was;
}

// Brings the style edit and the preview's bold and italic in line with the list's current entry.
// It also runs after loading and after a change of face. Without a selected entry the edit is
// blank, which StoreAttributes reads as undecided.
void TDlgRichEditFont::StyleClicked()
{
    QListWidgetItem* Item = LBSchnitt->currentItem();
    PreviewStyle &= ~(rsBold | rsItalic);
    if (!Item || !Item->isSelected()) {
        EdtSchnitt->clear();
    } else {
        EdtSchnitt->setText(Item->text());
        const int Value = Item->data(Qt::UserRole).toInt();
        PreviewStyle |= ((Value & 2) ? rsBold : 0) | ((Value & 1) ? rsItalic : 0);
    }
    PBVorschau->update();
}

// Run after each change of the face. An empty edit is allowed, since it leaves the faces of the
// selection alone.
void TDlgRichEditFont::UpdateFace()
{
    const bool Listed = LBArt->currentItem() && LBArt->currentItem()->isSelected();
    const QString Typed = EdtArt->text().trimmed();
    // A typed face that is not listed cannot be taken over.
    BtnUebernehmen->setEnabled(Typed.isEmpty() || Listed);
    // While the name is only partly typed, the preview keeps the last face it had.
    if (!BtnUebernehmen->isEnabled())
        return;
    PreviewFace = Listed ? LBArt->currentItem()->text() : (Typed.isEmpty() ? QStringLiteral("Times New Roman") : Typed);
    PBVorschau->update();
}

// The 10 for a blank input serves the preview only; StoreAttributes doesn't store it.
void TDlgRichEditFont::SizeChanged()
{
    PreviewSize = IIGrad->Text().trimmed().isEmpty() ? 10 : IIGrad->Value();
    PBVorschau->update();
}

void TDlgRichEditFont::EffectClicked(QCheckBox* Box, int Style, QCheckBox* Other, int OtherStyle)
{
    // A grey box clicked becomes a plain one.
    Box->setTristate(false);
    // Qt has already moved the box on when clicked arrives, and a grey box goes to checked first.
    // So the first click on a mixed effect switches it on.
    if (Box->isChecked()) {
        PreviewStyle |= Style;
        if (Other) {
            // The excluded box loses its grey too and so counts as decided and off. Switching a
            // box off leaves the other one as it was, perhaps still grey.
            Other->setTristate(false);
            Other->setChecked(false);
            PreviewStyle &= ~OtherStyle;
        }
    } else {
        PreviewStyle &= ~Style;
    }
    PBVorschau->update();
}

void TDlgRichEditFont::PaintPreview(QPainter& Painter)
{
    // One pixel less to the right and below, because drawRect draws its outline at x + width and y
    // + height.
    const QRect R = PBVorschau->rect().adjusted(0, 0, -1, -1);
    Painter.fillRect(R, Qt::white);
    Painter.setPen(Qt::black);
    Painter.drawRect(R);
    // The edit is shared by the program: each paint replaces its text, selection, default
    // attributes and alignment, so nothing may be kept in it between uses.
    TMyRichEdit* Shared = GetSharedRichEdit();
    TTextAttributes2& Def = Shared->DefAttributes();
    Def.SetName(PreviewFace);
    Def.SetSize(PreviewSize);
    Def.SetStyle(PreviewStyle);
    const QString Text = FSample.isEmpty() ? EdtArt->text() + QLatin1Char('\r') + QString::fromUtf8(SampleLine) : FSample;
    Shared->Lines().SetText(Text);
    // The setters below work on the selection, so the text has to be in place and fully selected
    // first.
    Shared->selectAll();
    Shared->SetSelStyle(PreviewStyle);
    Shared->SetSelFontName(PreviewFace);
    Shared->SetSelFontSize(PreviewSize);
    Shared->SetAlignment(TRichAlignment::raCenter);
    DrawRichEditText(&Painter, Shared->RtfText(), R.adjusted(3, 3, -3, -3), 0, 1);
}
