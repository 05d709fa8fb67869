/*
 * Shows a dialog for entering a medium and its recordings and writes the result to CurrentMedium
 * and the medium file. Execute runs the steps in order: Prepare fills the inputs, AcceptCheck
 * settles the number and file name when the accept button is pressed, and Apply stores the result.
 * One set of inputs serves all recordings: FAufn holds a working copy of them, FShown says which
 * one is on screen, and StoreAufnInfo and ShowAufnInfo carry values between the two. Code that
 * changes the tabs itself blocks the tab bar's signals, sets FShown and shows the recording again.
 */
#include "datasources/DatenEingabe.h"
#include "controls/ButtonControls.h"
#include "datasources/MediumFiles.h"
#include "foundation/messages/LineEditLimit.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/FitScrollArea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// These differ from the 0 and 1 of QDialog's own reject and accept, so closing with Escape is not
// taken for a press of the accept button.
constexpr int ResultAccept = 6;
constexpr int ResultDiscard = 7;
constexpr int MaxRecordingsEntered = 15;

QLineEdit* Edit(int MaxLength = 0)
{
    auto* e = new QLineEdit;
    LimitLineEdit(e, MaxLength);
    return e;
}

// The arguments fill the two "%s" of the text in order, the new number before the old. AcceptCheck
// takes a result of 2 as a refusal.
int DefaultAskNewNumber(QWidget* Owner, const QString& NewNumber, const QString& OldNumber)
{
    TExtDialog dlg(Owner);
    dlg.Title = QStringLiteral("Neue Kassetten-Nummer?");
    dlg.DialogType = mtConfirmation;
    dlg.Position = poActiveCenter;
    dlg.SetBtnSystem(mbOK | mbCancel);
    dlg.Info = {QStringLiteral("Die Kassetten-Nummer wurde in \"%s\" geändert!"), QString(),
                QStringLiteral("Dies hat zur Folge, dass die Daten in einer"),
                QStringLiteral("neuen Datei gespeichert werden. "), QString(),
                QStringLiteral("Die Daten unter der ursprünglichen"),
                QStringLiteral("Kassetten-Nummer \"%s\" bleiben dabei erhalten.")};
    return dlg.ExecuteFmtArgs(NewNumber, OldNumber);
}

int DefaultAskNumberExists(QWidget* Owner, const QString& Number)
{
    TExtDialog dlg(Owner);
    dlg.Title = QStringLiteral("Doppelte Kassetten-Nummer");
    dlg.DialogType = mtConfirmation;
    dlg.Position = poActiveCenter;
    dlg.SetBtnSystem(0);
    TExtDlgButton overwrite, change;
    overwrite.Caption = QStringLiteral("&Überschreiben");
    change.Caption = QStringLiteral("&Ändern");
    // Escape overwrites nothing: another number is asked for.
    change.Cancel = true;
    // The order counts: AcceptCheck reads the result 2 as the wish for another number, so change
    // has to stay second.
    dlg.DlgButtons = {overwrite, change};
    dlg.SetBtnDefault(1);
    dlg.Info = {QStringLiteral("Daten für eine Kassette mit der Nummer \"%s\" existieren bereits!"), QString(),
                QStringLiteral("Sollen die vorhandenen Daten überschrieben werden"),
                QStringLiteral("oder wollen Sie eine andere Kassetten-Nummer angeben?")};
    return dlg.ExecuteFmtArgs(Number);
}

// Builds the short texts for picture and sound from the flags: S/W and Breitbild set give "S/W
// Breitbild", none set gives an empty text.
QString JoinFlags(std::initializer_list<std::pair<bool, const char*>> Flags)
{
    QStringList parts;
    for (const auto& [set, text] : Flags)
        if (set)
            parts << QString::fromUtf8(text);
    return parts.join(QLatin1Char(' '));
}

} // namespace

TDlgDatenEingabe::TDlgDatenEingabe(QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Eingabe der Medium- und Aufnahme-Daten"));
    SetHelpContext(this, 123);
    // The questions sit in replaceable function members, so AcceptCheck can run with other answers
    // than those of the message dialogs.
    AskNewNumber = [this](const QString& n, const QString& o) { return DefaultAskNewNumber(this, n, o); };
    AskNumberExists = [this](const QString& n) { return DefaultAskNumberExists(this, n); };

    // the medium
    auto* medium = new QGroupBox(QStringLiteral("Infos zum Medium: "));
    auto* mg = new QGridLayout(medium);
    EdtKassPraefix = Edit(3);
    EdtKassTrenner = Edit(1);
    EdtKassZiffern = Edit(4);
    EdtKassPraefix->setMaximumWidth(70);
    EdtKassTrenner->setMaximumWidth(40);
    EdtKassZiffern->setMaximumWidth(80);
    // textEdited comes from typing only, so the setText here does not call the handler again.
    // setText also moves the cursor to the end, hence the saved position.
    connect(EdtKassPraefix, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = EdtKassPraefix->cursorPosition();
        EdtKassPraefix->setText(t.toUpper());
        EdtKassPraefix->setCursorPosition(pos);
    });
    connect(EdtKassZiffern, &QLineEdit::editingFinished, this, &TDlgDatenEingabe::UpdateAccept);
    connect(EdtKassZiffern, &QLineEdit::textChanged, this, &TDlgDatenEingabe::UpdateAccept);
    auto* number = new QHBoxLayout;
    number->addWidget(new QLabel(QStringLiteral("Medium-Nummer: ")));
    for (auto [label, edit] : {std::pair{"Präfix", EdtKassPraefix}, {"Tr.", EdtKassTrenner}, {"Ziffern", EdtKassZiffern}}) {
        number->addWidget(new QLabel(QString::fromUtf8(label)));
        number->addWidget(edit);
    }
    number->addStretch();
    mg->addLayout(number, 0, 0, 1, 2);
    CBKassLaenge = new QComboBox;
    CBKassLaenge->setEditable(true);
    CBKassLaenge->addItems({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("30"),
                            QStringLiteral("45"), QStringLiteral("60"), QStringLiteral("95"), QStringLiteral("120"),
                            QStringLiteral("180"), QStringLiteral("240"), QStringLiteral("300")});
    // Filling an empty combo box selects its first item; without this line the box would start out
    // with "5".
    CBKassLaenge->setCurrentText(QString());
    EdtVideonorm = Edit();
    EdtStandort = Edit();
    // The memos of the medium take no tabs: Tab moves on.
    MmKassTitel = new TPromptMemo;
    MmKassTitel->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* mf = new QFormLayout;
    mf->addRow(QStringLiteral("Medium-Länge:"), CBKassLaenge);
    mf->addRow(QStringLiteral("Videonorm:"), EdtVideonorm);
    mf->addRow(QStringLiteral("Standort:"), EdtStandort);
    mg->addLayout(mf, 1, 0);
    auto* tf = new QFormLayout;
    tf->addRow(QStringLiteral("Medium-Titel:"), MmKassTitel);
    mg->addLayout(tf, 1, 1);

    // the recordings: one tab per recording over one set of inputs
    TCAufnahmen = new QTabBar;
    TCAufnahmen->setContextMenuPolicy(Qt::CustomContextMenu);
    MmAufnTitel = new TPromptMemo;
    MmInhalt = new TPromptMemo;
    EdtZusatz = Edit();
    EdtKategorie = Edit();
    EdtKlasse = Edit();
    EdtLand = Edit();
    EdtTimeCode = Edit();
    EdtAufnLaenge = Edit();
    EdtJahr = Edit();
    EdtThema = Edit();
    EdtFilmLaenge = Edit();
    EdtRegie = Edit();
    EdtMusik = Edit();
    EdtDarsteller = Edit();
    EdtModeration = Edit();
    EdtLbPers1 = Edit();
    EdtTxtPers1 = Edit();
    EdtLbPers2 = Edit();
    EdtTxtPers2 = Edit();
    CBAWertung = new QComboBox;
    // The index is what gets stored in Wertung: 0 for none, 1 "L", 2 "K", 3 "J". Changing the
    // order would change the meaning of stored values.
    CBAWertung->addItems({QString(), QStringLiteral("L"), QStringLiteral("K"), QStringLiteral("J")});
    CBFassung = new QComboBox;
    CBFassung->setEditable(true);
    CBFassung->addItems({QStringLiteral("Syncr."), QStringLiteral("OmU"), QStringLiteral("Original"),
                         QStringLiteral("Stumm")});
    CBFassung->setCurrentText(QString());
    CBLongPlay = new QCheckBox(QStringLiteral("LongPlay"));
    CBWerbung = new QCheckBox(QStringLiteral("mit Werbung"));
    CBStereo = new QCheckBox(QStringLiteral("Stereo"));
    CBSurround = new QCheckBox(QStringLiteral("Surround"));
    CBZweikanal = new QCheckBox(QStringLiteral("Zweikanal"));
    CBSW = new QCheckBox(QStringLiteral("Schwarz/Weiß"));
    CBTeilwSW = new QCheckBox(QStringLiteral("teilweise S/W"));
    CBBreitbild = new QCheckBox(QStringLiteral("Breitbild"));

    auto* page = new QWidget;
    auto* pg = new QGridLayout(page);
    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Aufnahme-Titel:"), MmAufnTitel);
    left->addRow(QStringLiteral("Orginal-Titel/Zusatztext: "), EdtZusatz);
    left->addRow(QStringLiteral("Kategorie:"), EdtKategorie);
    left->addRow(QStringLiteral("Klassifizierung/Serientitel:"), EdtKlasse);
    left->addRow(QStringLiteral("Land:"), EdtLand);
    left->addRow(QStringLiteral("Zeitindex: "), EdtTimeCode);
    left->addRow(QStringLiteral("Länge:"), EdtAufnLaenge);
    left->addRow(QStringLiteral("Jahr:"), EdtJahr);
    left->addRow(QStringLiteral("Genre/Thema:"), EdtThema);
    left->addRow(QStringLiteral("Film-Länge:"), EdtFilmLaenge);
    left->addRow(QStringLiteral(" Wertung:"), CBAWertung);
    left->addRow(QStringLiteral("Fassung:"), CBFassung);
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("Regie:"), EdtRegie);
    right->addRow(QStringLiteral("Musik:"), EdtMusik);
    right->addRow(QStringLiteral("Darsteller:"), EdtDarsteller);
    right->addRow(QStringLiteral("Moderation:"), EdtModeration);
    // For these two persons the label is an input as well; label and text go to PersBez and
    // PersText of slots 0 and 1.
    right->addRow(EdtLbPers1, EdtTxtPers1);
    right->addRow(EdtLbPers2, EdtTxtPers2);
    right->addRow(QStringLiteral("Inhalt / Kommentar: "), MmInhalt);
    auto* flags = new QHBoxLayout;
    flags->addWidget(CBLongPlay);
    flags->addWidget(CBWerbung);
    auto* sound = new QGroupBox(QStringLiteral("Ton-Infos: "));
    auto* sl = new QVBoxLayout(sound);
    for (QCheckBox* c : {CBStereo, CBSurround, CBZweikanal})
        sl->addWidget(c);
    auto* picture = new QGroupBox(QStringLiteral("Bild-Infos: "));
    auto* pl = new QVBoxLayout(picture);
    for (QCheckBox* c : {CBSW, CBTeilwSW, CBBreitbild})
        pl->addWidget(c);
    flags->addWidget(sound);
    flags->addWidget(picture);
    right->addRow(flags);
    pg->addLayout(left, 0, 0);
    pg->addLayout(right, 0, 1);

    BtnAufnNeu = new QPushButton(QStringLiteral("Neue Aufnahme hinzufügen"));
    BtnAufnEntfernen = new QPushButton(QStringLiteral("Angezeigte Aufnahme entfernen"));
    BtnAufnReihenfolge = new QPushButton(QStringLiteral("Reihenfolge der Aufnahmen ändern"));
    BtnUebernehmen = new QPushButton(QStringLiteral("&Übernehmen"));
    BtnVerwerfen = new QPushButton(QStringLiteral("&Verwerfen"));
    BtnHilfe = new QPushButton(QStringLiteral("&Hilfe"));
    BtnUebernehmen->setDefault(true);

    PMReihenfolge = new QMenu(this);
    QAction* heading = PMReihenfolge->addAction(QStringLiteral("Angezeigte Aufnahme wird zur ..."));
    heading->setEnabled(false);
    for (int tag = 1; tag <= 14; ++tag) {
        // Only the one-digit places get a shortcut key, as a "&" before "10" would clash with that
        // of place 1.
        const QString caption = tag <= 9 ? QStringLiteral("&%1. Aufnahme").arg(tag) : QStringLiteral("%1. Aufnahme").arg(tag);
        QAction* a = PMReihenfolge->addAction(caption);
        a->setData(tag);
    }
    QAction* last = PMReihenfolge->addAction(QStringLiteral("&letzten Aufnahme"));
    last->setData(15);
    // Worked out anew whenever the menu opens, since the number of recordings and the shown one
    // change.
    connect(PMReihenfolge, &QMenu::aboutToShow, this, [this] {
        const QList<int> tags = OrderMenuTags();
        for (QAction* a : PMReihenfolge->actions())
            if (a->data().isValid())
                a->setVisible(tags.contains(a->data().toInt()));
    });
    connect(PMReihenfolge, &QMenu::triggered, this, [this](QAction* a) {
        if (a->data().isValid())
            MoveShownTo(a->data().toInt());
    });

    // switching tabs: the shown recording is stored, the new one shown
    connect(TCAufnahmen, &QTabBar::currentChanged, this, [this](int index) {
        // StoreAufnInfo has to run while FShown still names the old recording; after the change it
        // would write the old inputs over the new recording. The index is -1 when no tab is left.
        if (index >= 0 && index != FShown) {
            StoreAufnInfo();
            FShown = index;
            ShowAufnInfo();
        }
    });
    connect(TCAufnahmen, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (TCAufnahmen->count() > 1)
            PMReihenfolge->popup(TCAufnahmen->mapToGlobal(p));
    });
    connect(BtnAufnNeu, &QPushButton::clicked, this, &TDlgDatenEingabe::AddRecording);
    connect(BtnAufnEntfernen, &QPushButton::clicked, this, &TDlgDatenEingabe::RemoveRecording);
    connect(BtnAufnReihenfolge, &QPushButton::clicked, this, [this] {
        PMReihenfolge->popup(BtnAufnReihenfolge->mapToGlobal(QPoint(0, BtnAufnReihenfolge->height() + 2)));
    });
    connect(BtnUebernehmen, &QPushButton::clicked, this, [this] {
        if (AcceptCheck())
            done(ResultAccept);
    });
    connect(BtnVerwerfen, &QPushButton::clicked, this, [this] { done(ResultDiscard); });
    ConnectHelpButton(BtnHilfe);

    // The recordings' buttons below their inputs, the closing buttons in a
    // row of their own: on a screen too small for the inputs these scroll,
    // the closing buttons stay in view.
    auto* recordings = new QHBoxLayout;
    for (QPushButton* b : {BtnAufnNeu, BtnAufnEntfernen, BtnAufnReihenfolge})
        recordings->addWidget(b);
    recordings->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {BtnUebernehmen, BtnVerwerfen, BtnHilfe})
        buttons->addWidget(b);
    auto* body = new QWidget(this);
    auto* inputs = new QVBoxLayout(body);
    inputs->setContentsMargins(0, 0, 0, 0);
    inputs->addWidget(medium);
    inputs->addWidget(TCAufnahmen);
    inputs->addWidget(page);
    inputs->addLayout(recordings);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new TFitScrollArea(body, this), 1);
    layout->addLayout(buttons);
}

// Blanks alone do not count as a number, in line with the test at the start of AcceptCheck.
void TDlgDatenEingabe::UpdateAccept()
{
    BtnUebernehmen->setEnabled(!EdtKassZiffern->text().trimmed().isEmpty());
}

void TDlgDatenEingabe::Prepare(bool NewMedium)
{
    FNewMedium = NewMedium;
    // Lasts to the end of the method. Otherwise removing and adding tabs would run the
    // currentChanged handler, which stores half-filled inputs into FAufn.
    const QSignalBlocker block(TCAufnahmen);
    while (TCAufnahmen->count() > 0)
        TCAufnahmen->removeTab(0);
    int tabs = 1;
    if (NewMedium) {
        for (QLineEdit* e : {EdtKassPraefix, EdtKassTrenner, EdtKassZiffern, EdtVideonorm, EdtStandort})
            e->clear();
        CBKassLaenge->setCurrentText(QString());
        MmKassTitel->clear();
        for (TAufnInfo& a : FAufn)
            ClearAufnInfo(a);
    } else {
        const TMediumData& m = CurrentMedium;
        EdtKassPraefix->setText(m.KassPraefix);
        EdtKassTrenner->setText(m.KassTrenner);
        EdtKassZiffern->setText(m.KassZiffern);
        MmKassTitel->setPlainText(m.KassTitel);
        CBKassLaenge->setCurrentText(m.KassLaenge);
        EdtVideonorm->setText(m.KassVideonorm);
        EdtStandort->setText(m.KassStandort);
        // A copy of the whole array: changes stay in the dialog until Apply, so discarding needs
        // no undo.
        FAufn = m.AufnInfos;
        // A medium without recordings still gets one tab, and a count above MaxAufnahmen is cut to
        // the size of the array.
        tabs = std::max(1, std::min(m.AufnAnzahl, MaxAufnahmen));
    }
    for (int i = 0; i < tabs; ++i)
        TCAufnahmen->addTab(QStringLiteral("Aufnahme %1").arg(i + 1));
    UpdateAccept();
    // With the signals blocked the handler does not follow this change, so FShown and the inputs
    // are set by hand.
    TCAufnahmen->setCurrentIndex(0);
    FShown = 0;
    ShowAufnInfo();
    UpdateAufnButtons();
}

bool TDlgDatenEingabe::Execute(bool NewMedium, QWidget* Parent)
{
    TDlgDatenEingabe dlg(Parent);
    dlg.Prepare(NewMedium);
    CenterFormOn(&dlg, 3);
    // Any result but the accept button's leaves CurrentMedium and the file as they were.
    if (dlg.exec() != ResultAccept)
        return false;
    dlg.Apply();
    return true;
}

void TDlgDatenEingabe::Apply()
{
    TMediumData& m = CurrentMedium;
    m.KassPraefix = EdtKassPraefix->text().trimmed();
    m.KassTrenner = EdtKassTrenner->text().trimmed();
    m.KassZiffern = EdtKassZiffern->text().trimmed();
    m.KassTitel = MmKassTitel->toPlainText().trimmed();
    m.KassLaenge = CBKassLaenge->currentText().trimmed();
    m.KassVideonorm = EdtVideonorm->text().trimmed();
    m.KassStandort = EdtStandort->text().trimmed();
    // The shown recording's latest values exist only in the inputs and have to reach FAufn before
    // the array is copied.
    StoreAufnInfo();
    m.AufnAnzahl = TCAufnahmen->count();
    m.AufnInfos = FAufn;
    WriteMediumFile();
}

// Decides whether the dialog may close. An unchanged number passes at once; a changed one needs
// confirmation, and a new or changed one must give a valid file name that is unused or may be
// overwritten.
bool TDlgDatenEingabe::AcceptCheck()
{
    const QString prefix = EdtKassPraefix->text().trimmed();
    const QString digits = EdtKassZiffern->text().trimmed();
    if (digits.isEmpty())
        return false;
    const TMediumData& m = CurrentMedium;
    if (!FNewMedium) {
        // The separator is not compared: changing it alone keeps the file and asks nothing.
        // DatKassNr stays as it is on this path.
        if (prefix == m.KassPraefix && digits == m.KassZiffern)
            return true;
        const QString newNumber = JoinKassNr(prefix, EdtKassTrenner->text().trimmed(), digits);
        if (AskNewNumber(newNumber, JoinKassNr(m.KassPraefix, m.KassTrenner, m.KassZiffern)) == 2) {
            EdtKassPraefix->setFocus();
            return false;
        }
    }
    // The name is made from prefix and digits without the separator, so numbers that differ just
    // in the separator share a file.
    const QString name = MediumFileName(prefix, digits);
    if (name.isEmpty()) {
        TExtDialog error(this);
        error.DialogType = mtError;
        error.Info = {QStringLiteral("Die Medien-Nummer enthält Zeichen, die in einem Dateinamen nicht erlaubt sind.")};
        error.Execute();
        EdtKassPraefix->setFocus();
        return false;
    }
    QString folder = MediumFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (QFile::exists(folder + name)) {
        if (AskNumberExists(JoinKassNr(prefix, EdtKassTrenner->text().trimmed(), digits)) == 2) {
            EdtKassPraefix->setFocus();
            return false;
        }
    }
    // Set only after the questions have been answered, so a refusal leaves the previous file name
    // in force.
    DatKassNr = name;
    return true;
}

// Writes into the existing record: fields without an input, such as the persons from slot 2 on,
// keep their values.
void TDlgDatenEingabe::StoreAufnInfo()
{
    TAufnInfo& a = FAufn[size_t(std::clamp(FShown, 0, MaxAufnahmen - 1))];
    a.Titel = MmAufnTitel->toPlainText().trimmed();
    a.Kategorie = EdtKategorie->text().trimmed();
    a.Klasse = EdtKlasse->text().trimmed();
    a.Zusatz = EdtZusatz->text().trimmed();
    a.Laenge = EdtAufnLaenge->text().trimmed();
    a.TimeCode = EdtTimeCode->text().trimmed();
    a.LongPlay = CBLongPlay->isChecked();
    a.Werbung = CBWerbung->isChecked();
    a.SW = CBSW->isChecked();
    a.TeilwSW = CBTeilwSW->isChecked();
    a.Breitbild = CBBreitbild->isChecked();
    a.Stereo = CBStereo->isChecked();
    a.Surround = CBSurround->isChecked();
    a.Zweikanal = CBZweikanal->isChecked();
    a.Thema = EdtThema->text().trimmed();
    a.Land = EdtLand->text().trimmed();
    a.Jahr = EdtJahr->text().trimmed();
    a.Fassung = CBFassung->currentText().trimmed();
    a.FilmLaenge = EdtFilmLaenge->text().trimmed();
    // A combo box without a selection reports -1, which becomes 0, the empty rating.
    a.Wertung = std::max(0, CBAWertung->currentIndex());
    a.Regie = EdtRegie->text().trimmed();
    a.Musik = EdtMusik->text().trimmed();
    a.Darsteller = EdtDarsteller->text().trimmed();
    a.Moderation = EdtModeration->text().trimmed();
    a.PersBez[0] = EdtLbPers1->text().trimmed();
    a.PersText[0] = EdtTxtPers1->text().trimmed();
    a.PersBez[1] = EdtLbPers2->text().trimmed();
    a.PersText[1] = EdtTxtPers2->text().trimmed();
    a.Inhalt = MmInhalt->toPlainText(); // as typed
    // Derived afresh from the flags just stored, so these texts cannot drift away from the check
    // boxes.
    a.BildInfos = JoinFlags({{a.SW, "S/W"}, {a.TeilwSW, "Teilw. S/W"}, {a.Breitbild, "Breitbild"}});
    a.TonInfos = JoinFlags({{a.Stereo, "Stereo"}, {a.Surround, "Surround"}, {a.Zweikanal, "Zweikanal"}});
}

// Mirror of StoreAufnInfo. A field handled in just one of the two would be lost on a tab switch or
// carry over to another recording.
void TDlgDatenEingabe::ShowAufnInfo()
{
    const TAufnInfo& a = FAufn[size_t(std::clamp(FShown, 0, MaxAufnahmen - 1))];
    MmAufnTitel->setPlainText(a.Titel);
    EdtKategorie->setText(a.Kategorie);
    EdtKlasse->setText(a.Klasse);
    EdtZusatz->setText(a.Zusatz);
    EdtAufnLaenge->setText(a.Laenge);
    EdtTimeCode->setText(a.TimeCode);
    CBLongPlay->setChecked(a.LongPlay);
    CBWerbung->setChecked(a.Werbung);
    CBSW->setChecked(a.SW);
    CBTeilwSW->setChecked(a.TeilwSW);
    CBBreitbild->setChecked(a.Breitbild);
    CBStereo->setChecked(a.Stereo);
    CBSurround->setChecked(a.Surround);
    CBZweikanal->setChecked(a.Zweikanal);
    EdtThema->setText(a.Thema);
    EdtLand->setText(a.Land);
    EdtJahr->setText(a.Jahr);
    CBFassung->setCurrentText(a.Fassung);
    EdtFilmLaenge->setText(a.FilmLaenge);
    // A value such as 7 has no item and is shown as 0; the next store then writes 0 back.
    CBAWertung->setCurrentIndex(a.Wertung >= 0 && a.Wertung <= 3 ? a.Wertung : 0);
    EdtRegie->setText(a.Regie);
    EdtMusik->setText(a.Musik);
    EdtDarsteller->setText(a.Darsteller);
    EdtModeration->setText(a.Moderation);
    EdtLbPers1->setText(a.PersBez[0]);
    EdtTxtPers1->setText(a.PersText[0]);
    EdtLbPers2->setText(a.PersBez[1]);
    EdtTxtPers2->setText(a.PersText[1]);
    MmInhalt->setPlainText(a.Inhalt);
}

void TDlgDatenEingabe::UpdateAufnButtons()
{
    BtnAufnNeu->setEnabled(TCAufnahmen->count() < MaxRecordingsEntered);
    BtnAufnReihenfolge->setEnabled(TCAufnahmen->count() > 1);
}

void TDlgDatenEingabe::AddRecording()
{
    if (TCAufnahmen->count() >= MaxAufnahmen)
        return;
    StoreAufnInfo();
    const int index = TCAufnahmen->count();
    {
        // Keeps the handler out, which would show the new slot at once. The same steps follow
        // below with the slot cleared before it is shown.
        const QSignalBlocker block(TCAufnahmen);
        TCAufnahmen->addTab(QStringLiteral("Aufnahme %1").arg(index + 1));
        TCAufnahmen->setCurrentIndex(index);
    }
    FShown = index;
    ClearAufnInfo(FAufn[size_t(index)]);
    ShowAufnInfo();
    UpdateAufnButtons();
}

// The inputs are not stored, as the recording they show is the one to go.
void TDlgDatenEingabe::RemoveRecording()
{
    const int count = TCAufnahmen->count();
    // The last remaining recording is emptied instead of removed, so there is at least one tab.
    if (count <= 1) {
        ClearAufnInfo(FAufn[0]);
    } else {
        // With four recordings and FShown 1, slots 2 and 3 move to 1 and 2 and slot 3 is cleared.
        for (int i = FShown; i + 1 < count; ++i)
            FAufn[size_t(i)] = FAufn[size_t(i + 1)];
        ClearAufnInfo(FAufn[size_t(count - 1)]);
        const QSignalBlocker block(TCAufnahmen);
        // The last tab goes whichever recording was shown: the captions are mere numbers and so
        // stay consecutive.
        TCAufnahmen->removeTab(count - 1);
        // Removing the last of four recordings leaves FShown at 3 with three tabs, so it steps
        // back to 2.
        if (FShown >= TCAufnahmen->count())
            FShown = TCAufnahmen->count() - 1;
        TCAufnahmen->setCurrentIndex(FShown);
    }
    ShowAufnInfo();
    UpdateAufnButtons();
}

QList<int> TDlgDatenEingabe::OrderMenuTags() const
{
    QList<int> tags;
    const int count = TCAufnahmen->count();
    // The last place is left to tag 15 and the present place is left out: four recordings with
    // FShown 1 give 1, 3 and 15; a single recording gives an empty list.
    for (int k = 1; k <= std::min(14, count - 1); ++k)
        if (k != FShown + 1)
            tags << k;
    if (FShown != count - 1)
        tags << 15;
    return tags;
}

void TDlgDatenEingabe::MoveShownTo(int Tag)
{
    // Edits that are not yet in FAufn would otherwise be lost in the move.
    StoreAufnInfo();
    const int count = TCAufnahmen->count();
    // Tags count from 1 and slots from 0: tag 2 means slot 1. With four recordings, 15 means slot
    // 3, and so does a tag that is too large, such as 9.
    const int target = Tag < 15 ? std::clamp(Tag - 1, 0, count - 1) : count - 1;
    // A copy, not a reference, because the loops overwrite this slot.
    const TAufnInfo moved = FAufn[size_t(FShown)];
    // The others close ranks towards the freed slot: moving the last of A B C D to slot 1 gives A
    // D B C. Both loops start at FShown, so a slot is read before it is overwritten. When target
    // equals FShown, neither loop makes a pass.
    if (target < FShown)
        for (int i = FShown; i > target; --i)
            FAufn[size_t(i)] = FAufn[size_t(i - 1)];
    else
        for (int i = FShown; i < target; ++i)
            FAufn[size_t(i)] = FAufn[size_t(i + 1)];
    FAufn[size_t(target)] = moved;
    {
        // The handler would store the inputs under the old FShown, over the recording that has
        // just been moved there.
        const QSignalBlocker block(TCAufnahmen);
        TCAufnahmen->setCurrentIndex(target);
    }
    FShown = target;
    ShowAufnInfo();
}
