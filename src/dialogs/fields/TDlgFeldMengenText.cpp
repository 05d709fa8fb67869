/*
 * Puts a rich-text editor and its tool bar on the first page of the dialog and carries the edited
 * text into the field as RTF. Typing takes the slow path: it sets FTextPending and starts the
 * delayed preview, and TakeDelayedEdit or InputFitsField stores the text later. Formatting
 * commands change the selection and then call Formatted, which stores at once and refreshes the
 * buttons. In the other direction FillControls loads the field, and the update methods mirror the
 * format at the caret in the tool bar. Loading(), FUpdating and a null Feld() keep handlers from
 * taking such programmatic changes for input.
 */
#include "dialogs/fields/TDlgFeldMengenText.h"

#include "controls/ComboBoxes.h"
#include "controls/DlgColors.h"
#include "controls/NumInputs.h"
#include "controls/TMyRichEdit.h"
#include "controls/TRichParaFormat.h"
#include "dialogs/fields/FeldDialogFrames.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "dialogs/frames/FrameControls.h"
#include "dialogs/frames/TDlgRichEditFont.h"
#include "dialogs/frames/TDlgSonderzeichen.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "document/TFeldMengenText.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/settings/SettingsStore.h"
#include "text/TFontInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// One object for the whole program: each dialog of this class hands it to the base constructor, so
// its contents outlive the single dialog.
TFeldDialogMemory MengenTextMemory;

// The editor is at least this high, in pixels.
constexpr int MinEditorHeight = 132;
// The background behind light text, so that it stays readable.
constexpr QRgb DarkBackground = 0x555555;

// With Check set the button toggles by itself. Qt flips the state before it emits clicked, so the
// handlers below read isChecked() as the state the user wants, not the one before the click.
QToolButton* ToolButton(QToolBar* Bar, const char* Name, const QString& Caption, const QString& Hint, bool Check)
{
    auto* B = new QToolButton(Bar);
    B->setObjectName(QString::fromLatin1(Name));
    B->setText(Caption);
    B->setToolTip(Hint);
    B->setCheckable(Check);
    B->setAutoRaise(true);
    B->setMinimumWidth(24);
    Bar->addWidget(B);
    return B;
}

// The largest channel of a platform colour, 0 to 255.
int Brightness(quint32 Colour)
{
    // Taking the maximum makes the byte order of red and blue irrelevant, and the top byte is
    // ignored. A pure blue or pure red gives 255 and so counts as light; 0x00C80A gives 200.
    return int(std::max({Colour & 0xFF, (Colour >> 8) & 0xFF, (Colour >> 16) & 0xFF}));
}

} // namespace

// The text page is added before the frame pages, which puts it at index pgTextInfos, where
// FillControls looks for it. No field is needed here: the handlers fetch Feld() when they run.
TDlgFeldMengenText::TDlgFeldMengenText(QWidget* Parent) : TFramePagesDialog(MengenTextMemory, Parent)
{
    setObjectName(QStringLiteral("DlgFeldMengenText"));
    setWindowTitle(QStringLiteral("Eigenschaften des Mengentextes:"));
    SetHelpContext(this, 259);

    TSTextInfos = new QWidget;
    TSTextInfos->setObjectName(QStringLiteral("TSTextInfos"));
    ToolBar1 = new QToolBar(TSTextInfos);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    TBFett = ToolButton(ToolBar1, "TBFett", QStringLiteral("F"), QStringLiteral("Fett"), true);
    TBKursiv = ToolButton(ToolBar1, "TBKursiv", QStringLiteral("K"), QStringLiteral("Kursiv"), true);
    TBUnterstr = ToolButton(ToolBar1, "TBUnterstr", QStringLiteral("U"), QStringLiteral("Unterstrichen"), true);
    {
        // One font object serves all three buttons. Each attribute is taken back before the next
        // is set, so K is italic but not bold and U is underlined but not italic.
        QFont F = TBFett->font();
        F.setBold(true);
        TBFett->setFont(F);
        F.setBold(false);
        F.setItalic(true);
        TBKursiv->setFont(F);
        F.setItalic(false);
        F.setUnderline(true);
        TBUnterstr->setFont(F);
    }
    TBFarbe = ToolButton(ToolBar1, "TBFarbe", QStringLiteral("A"), QStringLiteral("Schriftfarbe"), false);
    TBHgFarbe = ToolButton(ToolBar1, "TBHgFarbe", QStringLiteral("ab"), QStringLiteral("Hervorheben"), false);
    ToolBar1->addSeparator();
    TBLinks = ToolButton(ToolBar1, "TBLinks", QStringLiteral("≡◂"), QStringLiteral("Linksbündig"), true);
    TBZentriert = ToolButton(ToolBar1, "TBZentriert", QStringLiteral("≡"), QStringLiteral("Zentriert"), true);
    TBRechts = ToolButton(ToolBar1, "TBRechts", QStringLiteral("▸≡"), QStringLiteral("Rechtsbündig"), true);
    TBBlock = ToolButton(ToolBar1, "TBBlock", QStringLiteral("☰"), QStringLiteral("Blocksatz"), true);
    ToolBar1->addSeparator();
    TBBullet = ToolButton(ToolBar1, "TBBullet", QStringLiteral("•"), QStringLiteral("Aufzählungszeichen"), true);
    TBNummern = ToolButton(ToolBar1, "TBNummern", QStringLiteral("1."), QStringLiteral("Nummerierung"), true);
    ToolBar1->addSeparator();
    TBSchrift = ToolButton(ToolBar1, "TBSchrift", QStringLiteral("Schrift"), QStringLiteral("Schrift/Zeichen"), false);
    CBSize = new QComboBox(ToolBar1);
    CBSize->setObjectName(QStringLiteral("CBSize"));
    CBSize->setToolTip(QStringLiteral("Schriftgrad"));
    CBSize->setEditable(true);
    // A typed size such as 13 is applied without joining the list.
    CBSize->setInsertPolicy(QComboBox::NoInsert);
    for (int Size : {6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48})
        CBSize->addItem(QString::number(Size));
    // Digits only, at most two.
    CBSize->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), CBSize));
    CBSize->setMinimumWidth(56);
    // The combo box hands its focus and keys on to its edit without the
    // edit's filters: both are watched.
    CBSize->installEventFilter(this);
    CBSize->lineEdit()->installEventFilter(this);
    // textEdited reports typing but not setEditText(), so filling the box from UpdateCharButtons
    // does not count as a typed size.
    connect(CBSize->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& Text) {
        FSizeTyped = true;
        FSizeText = Text;
    });
    ToolBar1->addWidget(CBSize);
    TBSonderzeichen = ToolButton(ToolBar1, "TBSonderzeichen", QStringLiteral("Ω"),
                                 QStringLiteral("Sonderzeichen einfügen ..."), false);
    TBSymbol = ToolButton(ToolBar1, "TBSymbol", QStringLiteral("☺"), QStringLiteral("Symbol einfügen ..."), false);

    RPFText = new TRichParaFormat(TSTextInfos);
    RPFText->setObjectName(QStringLiteral("RPFText"));
    SBMengenText = new QScrollArea(TSTextInfos);
    SBMengenText->setObjectName(QStringLiteral("SBMengenText"));
    // The editor keeps its own size inside the scroll area instead of being fitted to it. Its
    // width follows the field and its height the text, so its own scroll bars are switched off
    // further down and the outer ones do the scrolling.
    SBMengenText->setWidgetResizable(false);
    REText = new TMyRichEdit;
    REText->setObjectName(QStringLiteral("REText"));
    REText->SetHideSelection(false);
    // Tab goes into the text, where the ruler's tab stops use it, and does not move on to the next
    // control.
    REText->setTabChangesFocus(false);
    REText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    REText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    REText->resize(400, MinEditorHeight);
    SBMengenText->setWidget(REText);
    SBMengenText->setBackgroundRole(QPalette::Dark);
    RPFText->SetAssociate(REText);
    CBVertAusrichtung = new TDataComboBox(TSTextInfos);
    CBVertAusrichtung->setObjectName(QStringLiteral("CBVertAusrichtung"));
    CBVertAusrichtung->SetStyle(csDropDownList);
    // The second argument is the value that is stored in the field's VertAlign and looked up again
    // by FillControls.
    CBVertAusrichtung->AddItem(QStringLiteral("Oben"), 0);
    CBVertAusrichtung->AddItem(QStringLiteral("Mitte"), 1);
    CBVertAusrichtung->AddItem(QStringLiteral("Unten"), 2);
    auto* VertRow = new QHBoxLayout;
    VertRow->addWidget(new QLabel(QStringLiteral("Vertikale Textausrichtung:"), TSTextInfos));
    VertRow->addWidget(CBVertAusrichtung);
    VertRow->addStretch(1);
    auto* First = new QVBoxLayout(TSTextInfos);
    First->setSpacing(2);
    First->addWidget(ToolBar1);
    First->addWidget(RPFText);
    First->addWidget(SBMengenText, 1);
    First->addLayout(VertRow);
    AddPage(TSTextInfos, QStringLiteral("Eigenschaften des Textfeldes"), 259);

    FAreaPages = MakeAreaTextPages(*this);
    AddFramePages(FAreaPages.Outline,
                  {FAreaPages.TSSchatten, FAreaPages.TSLageGroesse, FAreaPages.FraSchatten, FAreaPages.FraLageGroesse});
    BuildTabMenu();
    resize(760, 520);

    // The editor.
    // A typed key only marks the text as changed: turning the whole text
    // into RTF costs time that grows with its length, so the field takes it
    // when typing pauses (the delayed preview) or the dialog's buttons need it.
    REText->OnChange = [this](QObject*) {
        // Loading a text also fires this handler; without the guard the freshly filled editor
        // would be reported as a user's change.
        if (Loading() || FUpdating || !Feld())
            return;
        // From here until StoreText runs, the editor is ahead of the field. Code that reads
        // RtfText in between sees the old text.
        FTextPending = true;
        FraDlgButtons->SetState(true);
        StartDelayedPreview();
    };
    REText->OnSelectionChange = [this](QObject*) {
        // while the text is filled in, the buttons follow once it is there
        if (FUpdating)
            return;
        // Moving the caret changes no text, so the buttons are refreshed and nothing is stored.
        UpdateCharButtons();
        UpdateParaButtons();
        KeepCaretInView();
    };
    REText->OnResizeRequest = [this](QObject*, const QRect& Rect) {
        // The editor grows with its text and keeps its width, which belongs to UpdateTextWidth.
        // Eight pixels are added as slack: a text 300 high gives 308, one 100 high gives the
        // minimum of 132.
        REText->resize(REText->width(), std::max(MinEditorHeight, Rect.height() + 8));
    };
    // The ruler lies outside the scroll area, so it is shifted by hand to keep its marks above the
    // text they belong to.
    connect(SBMengenText->horizontalScrollBar(), &QScrollBar::valueChanged, RPFText,
            &TRichParaFormat::SetScrollOffset);

    // The tool bar.
    connect(TBFett, &QToolButton::clicked, this, [this] { StyleClicked(TBFett, rsBold); });
    // These connections use clicked and not toggled, because setChecked() emits toggled as well:
    // each refresh of the buttons would otherwise run the command again.
    connect(TBKursiv, &QToolButton::clicked, this, [this] { StyleClicked(TBKursiv, rsItalic); });
    connect(TBUnterstr, &QToolButton::clicked, this, [this] { StyleClicked(TBUnterstr, rsUnderline); });
    connect(TBFarbe, &QToolButton::clicked, this, [this] { ChooseColour(false); });
    connect(TBHgFarbe, &QToolButton::clicked, this, [this] { ChooseColour(true); });
    // B is captured by value, so each connection keeps its own button after the loop has moved on.
    for (QToolButton* B : {TBLinks, TBZentriert, TBRechts, TBBlock})
        connect(B, &QToolButton::clicked, this, [this, B] { AlignmentClicked(B); });
    for (QToolButton* B : {TBBullet, TBNummern})
        connect(B, &QToolButton::clicked, this, [this, B] { NumberingClicked(B); });
    connect(TBSchrift, &QToolButton::clicked, this, &TDlgFeldMengenText::OpenFontDialog);
    // activated comes from a choice by the user, also when the same entry is picked again, and not
    // from text set by the program.
    connect(CBSize, &QComboBox::activated, this, [this](int Index) { SizeChosen(CBSize->itemText(Index)); });
    connect(TBSonderzeichen, &QToolButton::clicked, this, [this] { InsertCharacter(false); });
    connect(TBSymbol, &QToolButton::clicked, this, [this] { InsertCharacter(true); });
    connect(CBVertAusrichtung, &QComboBox::currentIndexChanged, this, [this] {
        // An index of -1 means that no entry is selected, so there is no value to store.
        if (Loading() || !Feld() || CBVertAusrichtung->currentIndex() < 0)
            return;
        Mengen()->VertAlign = CBVertAusrichtung->GetValue();
        Changed(ProgramSettings.DlgAutoUpdate);
    });
}

// Focus is given up while this object is still whole. The child widgets are deleted later, in the
// QWidget destructor, when the members declared here no longer exist, yet losing the focus runs
// eventFilter and, after a typed size, SizeChosen.
TDlgFeldMengenText::~TDlgFeldMengenText()
{
    if (QWidget* Focused = focusWidget())
        Focused->clearFocus();
}

// The cast is unchecked and relies on the dialog being opened for this kind of field. A null field
// stays null, so callers test Feld() before they use the result, or run where a field is certain
// to be set.
TFeldMengenText* TDlgFeldMengenText::Mengen() const
{
    return static_cast<TFeldMengenText*>(Feld());
}

// The backup must be of the concrete class: a plain TFeldBasis has no room for the text, its
// alignment or its inset.
std::unique_ptr<TFeldBasis> TDlgFeldMengenText::CreateBackup() const
{
    return std::make_unique<TFeldMengenText>(nullptr, nullptr, 0, 0);
}

// Needs a field. The pending mark is cleared even when nothing is stored: with FTextTooLarge set,
// the editor holds the error message, and writing that back would destroy the field's real text.
void TDlgFeldMengenText::StoreText()
{
    FTextPending = false;
    if (!FTextTooLarge)
        Mengen()->RtfText = REText->RtfText();
}

// Does nothing when a formatting command has already stored the typed text along with its own
// change, which saves a second conversion to RTF.
void TDlgFeldMengenText::TakeDelayedEdit()
{
    if (FTextPending)
        StoreText();
}

bool TDlgFeldMengenText::InputFitsField()
{
    // a text the dialog could not read stays in the field as it was
    if (FTextTooLarge)
        return true;
    // The check below reads the field and not the editor, so typed text still waiting has to go in
    // first; otherwise the limits would be tested against an older text.
    if (FTextPending)
        StoreText();
    // An empty reason means the text is within the limits. Any other text is shown to the user as
    // the explanation, and the result false tells the caller that the input was not accepted.
    const QString Reason = RtfBeyondLimits(Mengen()->RtfText);
    if (Reason.isEmpty())
        return true;
    TExtDialog Message(this);
    Message.Title = QStringLiteral("Text zu groß!");
    Message.DialogType = mtError;
    Message.Position = poActiveCenter;
    Message.Info = {Reason, QStringLiteral("Kürzen Sie den Text oder nehmen Sie Formatierungen heraus, "
                                           "bevor Sie ihn übernehmen.")};
    Message.Execute();
    REText->setFocus();
    return false;
}

void TDlgFeldMengenText::Formatted()
{
    if (!Feld())
        return;
    // Text typed just before the command is stored here together with the formatting, so the timer
    // need not run for it any more. Storing comes before Changed, because the page view is drawn
    // from the field.
    Timer1->stop();
    StoreText();
    UpdateCharButtons();
    UpdateParaButtons();
    Changed(ProgramSettings.DlgAutoUpdate);
}

void TDlgFeldMengenText::ConnectFrames()
{
    ConnectAreaTextPages(*this, FAreaPages, [this](float Margin) {
        // The inset goes into the field first, because UpdateTextWidth asks the field for its
        // content width.
        Mengen()->Inset = Margin;
        UpdateTextWidth();
        Changed(ProgramSettings.DlgAutoUpdate);
    });
    FraLageGroesse->OnSizeChange = [this](QObject*) {
        if (!Feld())
            return;
        // Same order as for the margin: the new size must be in the field before the line width is
        // derived from it.
        FraLageGroesse->StoreSize(Feld());
        UpdateTextWidth();
        Changed(ProgramSettings.DlgAutoUpdate);
    };
    // The handler already installed is kept and called first, and the line width is refreshed
    // after it. This wrapping therefore has to follow ConnectAreaTextPages, and a handler must be
    // in place when it runs.
    const auto AreaChanged = FraLageGroesse->OnBereichChange;
    FraLageGroesse->OnBereichChange = [this, AreaChanged](QObject* Sender, TFeldBereich* Bereich) {
        AreaChanged(Sender, Bereich);
        if (Feld())
            UpdateTextWidth();
    };
}

void TDlgFeldMengenText::FillControls()
{
    TFeldMengenText* F = Mengen();
    // Setting the text and moving the caret fire the editor's change and selection handlers. The
    // flag silences both until the text is complete, and the buttons are refreshed by explicit
    // calls further down.
    FUpdating = true;
    FTextTooLarge = false;
    FTextPending = false;
    try {
        REText->SetRtfText(F->RtfText);
    } catch (const ERtfTooLarge& E) {
        // the text cannot be edited here; it stays in the field as it is
        FTextTooLarge = true;
        // The editor shows the reason in place of the text. Together with the flag, the three
        // controls below are locked, so the message can be neither edited nor formatted.
        REText->setPlainText(E.Message());
    }
    REText->setReadOnly(FTextTooLarge);
    ToolBar1->setEnabled(!FTextTooLarge);
    RPFText->setEnabled(!FTextTooLarge);
    // Each field starts with the caret at the beginning of its text, wherever loading has left it.
    QTextCursor Start = REText->textCursor();
    Start.movePosition(QTextCursor::Start);
    REText->setTextCursor(Start);
    FUpdating = false;
    UpdateTextWidth();
    CBVertAusrichtung->SetValue(F->VertAlign);
    LoadAreaTextPages(FAreaPages, *F);
    // The frame shows the field's own inner margin.
    FraLageGroesse->FIAbstand->SetValue(F->Inset / 10);
    // The selection handler was silenced during loading, so its three steps are made up for here.
    UpdateCharButtons();
    UpdateParaButtons();
    KeepCaretInView();
    // A new field waits for its text: the editor takes the keys at once.
    if (F->IsNew) {
        // The page is switched first, so that the editor is on the visible page when it receives
        // the focus.
        PageControl1->setCurrentIndex(pgTextInfos);
        REText->setFocus();
    }
}

// Needs a field. Dividing by 10.0 rather than 10 keeps the fraction: a content width of 855
// becomes 85.5 mm. Call it after each change of size, area or inset, or the lines break at other
// places than on the page.
void TDlgFeldMengenText::UpdateTextWidth()
{
    // The lines break at exactly the width of the field's content, as on
    // the page (its width is kept in tenths of a millimetre).
    REText->SetTextWidth(Mengen()->GetContentWidth() / 10.0);
    REText->resize(REText->width(), std::max(MinEditorHeight, REText->height()));
    // The ruler spans the text without the editor's frame: a width of 400 with a frame of 1 leaves
    // 398. It is read last, after the editor has taken its new width.
    RPFText->SetTextWidth(REText->width() - 2 * REText->frameWidth());
}

// A bit in Mask says that the attribute is the same throughout the selection. A button is down
// when its bit is set and the style is on, so a selection that is half bold shows the bold button
// up.
void TDlgFeldMengenText::UpdateCharButtons()
{
    // The previous value is put back at the end instead of false, so a call made while a caller
    // has the flag set does not lift that guard early.
    const bool Was = FUpdating;
    FUpdating = true;
    TTextAttributes2& A = REText->SelAttributes();
    const quint32 Mask = A.Record().Mask;
    const int Style = A.Style();
    TBFett->setChecked((Mask & CFM_BOLD) && (Style & rsBold));
    TBKursiv->setChecked((Mask & CFM_ITALIC) && (Style & rsItalic));
    TBUnterstr->setChecked((Mask & (CFM_UNDERLINE | CFM_UNDERLINETYPE)) && (Style & rsUnderline));
    // A selection with mixed sizes leaves the box empty rather than showing one of them.
    CBSize->setEditText((Mask & CFM_SIZE) ? QString::number(A.Size()) : QString());
    // Light text is shown on dark grey.
    quint32 Colour = A.Color();
    // The automatic text colour is a marker and not a real colour. It is treated as black, which
    // gives the white background.
    if (Colour == RichWindowTextColor)
        Colour = 0;
    QPalette P = REText->palette();
    // A largest channel of 200 still gets white, 201 gets dark grey. The colour at the selection
    // decides for the whole editor, and the change affects the display alone: the text keeps its
    // formats.
    P.setColor(QPalette::Base, QColor(Brightness(Colour) <= 200 ? QRgb(0xFFFFFF) : DarkBackground));
    REText->setPalette(P);
    FUpdating = Was;
}

// Paragraphs that differ in alignment leave all four alignment buttons up, and the list buttons
// follow the same rule. This is also what raises the formerly pressed button after a click on
// another.
void TDlgFeldMengenText::UpdateParaButtons()
{
    TParaAttributes2& P = REText->Paragraph();
    const int Consistent = P.ConsistentAttributes();
    const TRichAlignment Alignment = P.Alignment();
    const bool Uniform = Consistent & pcaAlignment;
    TBLinks->setChecked(Uniform && Alignment == TRichAlignment::raLeft);
    TBRechts->setChecked(Uniform && Alignment == TRichAlignment::raRight);
    TBZentriert->setChecked(Uniform && Alignment == TRichAlignment::raCenter);
    TBBlock->setChecked(Uniform && Alignment == TRichAlignment::raJustify);
    const bool Numbered = Consistent & pcaNumbering;
    TBBullet->setChecked(Numbered && P.Numbering() == TRichNumbering::rnBullet);
    TBNummern->setChecked(Numbered && P.Numbering() == TRichNumbering::rnNumber);
}

void TDlgFeldMengenText::KeepCaretInView()
{
    // The caret is given relative to the viewport; the shift turns it into coordinates of the
    // whole editor, which are also those of the scroll bars.
    const QRect Caret = REText->CaretRect().translated(REText->viewport()->pos());
    const int HalfInch = REText->ScreenLogPixels() / 2;
    QScrollBar* H = SBMengenText->horizontalScrollBar();
    QScrollBar* V = SBMengenText->verticalScrollBar();
    const QRect Visible(H->value(), V->value(), SBMengenText->viewport()->width(),
                        SBMengenText->viewport()->height());
    // Scrolling starts within half an inch of an edge and leaves the caret an inch from the left.
    // At 96 dots per inch with 0 to 599 visible, a caret at 570 lies beyond 551, so the view moves
    // to 474. The scroll bar limits values outside its range.
    if (REText->width() > Visible.width() &&
        (Caret.x() < Visible.left() + HalfInch || Caret.x() > Visible.right() - HalfInch))
        H->setValue(Caret.x() - REText->ScreenLogPixels());
    if (REText->height() > Visible.height() &&
        (Caret.top() < Visible.top() + HalfInch || Caret.bottom() > Visible.bottom() - HalfInch))
        V->setValue(Caret.top());
}

void TDlgFeldMengenText::StyleClicked(QToolButton* Button, int Style)
{
    if (Loading() || FUpdating || !Feld())
        return;
    // Only this style changes; the others stay as each piece has them.
    TDlgRichEditFont& Fonts = TDlgRichEditFont::Instance();
    // The mask names the styles to change and the result their new state. Raising the bold button
    // gives result 0 with mask rsBold, which removes bold and leaves italic alone.
    Fonts.ResultStyle = Button->isChecked() ? Style : 0;
    // Both kinds of underline are in the mask, so switching underline on or off also clears a
    // dotted one.
    Fonts.ResultStyleMask = Style == rsUnderline ? rsUnderline | rsDottedUnderline : Style;
    Fonts.ApplyResultStyle(*REText);
    Formatted();
}

void TDlgFeldMengenText::AlignmentClicked(QToolButton* Button)
{
    if (Loading() || FUpdating || !Feld())
        return;
    if (!Button->isChecked()) {
        // A group of one choice: the button stays down.
        Button->setChecked(true);
        return;
    }
    // The left button needs no test of its own: it is what remains when the other three do not
    // match.
    const TRichAlignment Alignment = Button == TBZentriert ? TRichAlignment::raCenter
                                     : Button == TBRechts  ? TRichAlignment::raRight
                                     : Button == TBBlock   ? TRichAlignment::raJustify
                                                           : TRichAlignment::raLeft;
    REText->SetAlignment(Alignment);
    Formatted();
}

void TDlgFeldMengenText::NumberingClicked(QToolButton* Button)
{
    if (Loading() || FUpdating || !Feld())
        return;
    const TRichNumbering Kind = Button == TBBullet ? TRichNumbering::rnBullet : TRichNumbering::rnNumber;
    // Releasing the pressed button ends the list. Pressing the other kind replaces it directly,
    // and Formatted then raises the button of the former kind.
    REText->SetNumbering(Button->isChecked() ? Kind : TRichNumbering::rnNone);
    Formatted();
}

void TDlgFeldMengenText::ChooseColour(bool Background)
{
    if (Loading() || !Feld())
        return;
    // The chooser works on platform colours; the edit on ARGB.
    const quint32 Current = Background ? REText->SelBackColor() : REText->SelColor();
    // Automatic background and the chooser's transparent entry stand for the same thing, so they
    // are translated into each other here and again on the way back instead of being converted as
    // colours.
    quint32 Colour = Background && Current == RichAutoBackColor ? TDlgColors::TransparentColor : ARGBToColor(Current);
    if (!TDlgColors::Execute(Colour, Background, this))
        return;
    if (Background)
        REText->SetSelBackColor(Colour == TDlgColors::TransparentColor ? RichAutoBackColor : ColorToARGB(Colour));
    else
        REText->SetSelColor(ColorToARGB(Colour));
    Formatted();
}

void TDlgFeldMengenText::OpenFontDialog()
{
    if (Loading() || !Feld())
        return;
    TDlgRichEditFont& Fonts = TDlgRichEditFont::Instance();
    if (!Fonts.Execute(REText->SelAttributes(), REText->textCursor().selectedText(), FontNameList()))
        return;
    // The dialog leaves its choice in the shared instance, and it is applied by the same call that
    // StyleClicked uses. A cancelled dialog has returned before this and changes nothing.
    Fonts.ApplyResultStyle(*REText);
    Formatted();
}

bool TDlgFeldMengenText::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == CBSize || Watched == CBSize->lineEdit()) {
        if (Event->type() == QEvent::KeyPress) {
            const int Key = static_cast<QKeyEvent*>(Event)->key();
            // Consuming the key keeps Enter from reaching the dialog, where it could press the
            // default button. Losing the focus is not consumed, so the box still handles it.
            if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
                // Enter takes the size and goes no further.
                SizeChosen(CBSize->lineEdit()->text());
                return true;
            }
        } else if (Event->type() == QEvent::FocusOut && FSizeTyped) {
            // What the user typed; the box may complete it to a list entry.
            SizeChosen(FSizeText);
        }
    }
    return TFeldDialog::eventFilter(Watched, Event);
}

void TDlgFeldMengenText::SizeChosen(const QString& Text)
{
    if (Loading() || FUpdating || !Feld())
        return;
    bool Number = false;
    // An empty box or a 0 gives size 8; "12" gives 12. The validator limits typed input to two
    // digits, so 99 is the largest size that can be typed.
    const int Size = Text.trimmed().toInt(&Number);
    // Must be cleared before the focus moves: setFocus() below takes it from the box, and with the
    // flag still set eventFilter would call this method a second time.
    FSizeTyped = false;
    REText->SetSelFontSize(Number && Size > 0 ? Size : 8);
    REText->setFocus();
    Formatted();
    // A new size changes the line heights and breaks, so the caret may have moved out of view.
    KeepCaretInView();
}

void TDlgFeldMengenText::InsertCharacter(bool Symbols)
{
    if (Loading() || !Feld())
        return;
    // The character dialog works on the editor itself, so after a result of 1 only the storing and
    // the refresh remain. Other results leave the field as it is.
    if (TDlgSonderzeichen::ExecuteRichEdit(*REText, Symbols) == 1)
        Formatted();
}
