/*
 * Lets the user take the current medium from a medium data file or from one of two databases, and
 * keeps widgets, menu actions and the open document in step with that choice. Radio buttons, menu
 * actions and RestoreSource lead to UseFileSource or UseDatabase, which set the global
 * DatenQuelle. From there SelectDataFile reads a file or ShowMedium loads a database medium; when
 * that succeeds, StoreSource records the choice in the document and Changed notifies the owner.
 * The connection flags and number options must be set before ConnectDataSources runs, because it
 * enables the databases and applies the stored choice.
 */
#include "shell/TDataSourcePanel.h"
#include "datasources/DatenEingabe.h"
#include "foundation/runtime/OutsideText.h"
#include "shell/DatabaseConnection.h"
#include "datasources/MediumFiles.h"
#include "foundation/services/DataSourceServices.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/messages/TTextPool.h"
#include "foundation/services/ShellServices.h"
#include "foundation/stream/TypedStream.h"
#include "document/TLayoutBlatt.h"
#include "pictures/TBildBasis.h"

#include <QAction>
#include <QCollator>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The inputs, split so that they compare field by field with a TKassInfo. Text that is no number
// becomes Number -1 and sorts below 0, which leads to the front of the list or of the prefix.
struct TKassKey
{
    QString Prefix;
    int Number = 0, SubNumber = 0;
};

// Prefix first (unless numbers are unique), then number, then sub-number.
int CompareKassKey(const TKassKey& A, const TKassInfo& B, bool UniqueNumbers)
{
    // Unique numbers leave the prefix out, to match a list sorted by number alone. The scan in
    // FindKassIndex works only while the list and this function agree on the order.
    if (!UniqueNumbers) {
        static const QCollator collator = [] {
            QCollator c;
            c.setCaseSensitivity(Qt::CaseSensitive);
            return c;
        }();
        const int r = collator.compare(A.Prefix, B.Prefix);
        if (r != 0)
            return r < 0 ? -1 : 1;
    }
    if (A.Number != B.Number)
        return A.Number < B.Number ? -1 : 1;
    if (A.SubNumber != B.SubNumber)
        return A.SubNumber < B.SubNumber ? -1 : 1;
    return 0;
}

QPushButton* NavButton(const QString& Text, const char* Hint)
{
    // The button has no parent yet; the widget whose layout receives it becomes its owner.
    auto* b = new QPushButton(Text);
    b->setToolTip(HintTexts().GetText(QString::fromLatin1(Hint)));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Scans from the front for the last medium that is not above the key. With A-5, B-3 and B-7,
// asking for B-5 stops at B-3, since B-7 is larger.
int FindKassIndex(const TSortListT<TKassInfo>& Media, const QString& Prefix, const QString& NumberText,
                  bool UniqueNumbers)
{
    const int count = Media.Count();
    if (count == 0)
        return -1;
    TKassKey key;
    key.Prefix = Prefix;
    bool ok = false;
    const qsizetype dot = NumberText.indexOf(QLatin1Char('.'));
    // A number without a point counts as sub-number 1: "12" becomes 12.1, which also reaches a
    // medium 12.0 when there is no 12.1. "12.3" becomes 12 and 3.
    if (dot < 0) {
        key.Number = NumberText.toInt(&ok);
        if (!ok)
            key.Number = -1;
        key.SubNumber = 1;
    } else {
        key.Number = NumberText.left(dot).toInt(&ok);
        if (!ok)
            key.Number = -1;
        key.SubNumber = NumberText.mid(dot + 1).toInt(&ok);
        if (!ok)
            key.SubNumber = 0;
    }
    if (count == 1 || CompareKassKey(key, *Media[0], UniqueNumbers) < 0)
        return 0;
    int i = 0;
    while (i + 1 < count && CompareKassKey(key, *Media[i + 1], UniqueNumbers) >= 0)
        ++i;
    // The scan can stop at the end of the previous prefix. With A-5 and B-3, a search for B-1
    // stops at A-5, and this step moves on to B-3, so the wanted prefix wins over the nearest
    // lower medium.
    if (!UniqueNumbers && i + 1 < count && Media[i]->Prefix != Prefix && Media[i + 1]->Prefix == Prefix)
        ++i;
    return i;
}

TDataSourcePanel::TDataSourcePanel(QWidget* Parent) : QGroupBox(QStringLiteral("Daten-Quelle: "), Parent)
{
    AskDelete = [this](const QString& Number) {
        TExtDialog dlg(this);
        dlg.Title = QStringLiteral("Bestätigung?");
        dlg.DialogType = mtConfirmation;
        dlg.SetBtnSystem(mbYes | mbNo);
        dlg.SetBtnDefault(2);
        dlg.Info = {QStringLiteral("Soll die Datei das angezeigte Medium (%s)"),
                    QStringLiteral("wirklich gelöscht werden?"), QString(),
                    QStringLiteral("(Alle Informationen zum Medium und "),
                    QStringLiteral("den Aufnahmen gehen dabei verloren. "),
                    QStringLiteral("Dies lässt sich nicht mehr rückgängig machen!)")};
        return dlg.ExecuteFmtArgs(Number) == 6;
    };

    RBDatei = new QRadioButton(QStringLiteral("aus Datei:"));
    RBKSV = new QRadioButton(QStringLiteral("Varno's Kestrova:"));
    RBODR = new QRadioButton(QStringLiteral("Varno's Ondrila:"));

    PnDQDatei = new QWidget;
    TxtKassette = NewPlainLabel(QString());
    TxtKassette->setMinimumWidth(80);
    TxtKassette->setFrameShape(QFrame::StyledPanel);
    BtnDQOeffnen = NavButton(QStringLiteral("Öffnen"), "#KassOeffnen");
    BtnDQNeu = NavButton(QStringLiteral("Neu"), "#KassNeu");
    BtnDQBearbeiten = NavButton(QStringLiteral("Bearbeiten"), "#KassEdit");
    BtnDQLoeschen = NavButton(QStringLiteral("Löschen"), "#KassLoechen");
    auto* file = new QHBoxLayout(PnDQDatei);
    file->setContentsMargins(0, 0, 0, 0);
    file->addWidget(new QLabel(QStringLiteral("CD/DVD:")));
    file->addWidget(TxtKassette);
    for (QPushButton* b : {BtnDQOeffnen, BtnDQNeu, BtnDQBearbeiten, BtnDQLoeschen})
        file->addWidget(b);

    PnDQProgs = new QWidget;
    CBKassPraefix = new QComboBox;
    LbKassTrenner = NewPlainLabel(QStringLiteral("-"));
    EdtKassNr = new QLineEdit;
    EdtKassNr->setMaximumWidth(80);
    // The panel gets this edit's key presses first, in eventFilter.
    EdtKassNr->installEventFilter(this);
    BtnKassNrFirst = NavButton(QStringLiteral("|<"), "#NavKasNrFirst");
    BtnKassPraeFirst = NavButton(QStringLiteral("<<"), "#NavKasPraeFirst");
    BtnKassNrPrior = NavButton(QStringLiteral("<"), "#NavKasNrPrior");
    BtnKassNrNext = NavButton(QStringLiteral(">"), "#NavKasNrNext");
    BtnKassPraeLast = NavButton(QStringLiteral(">>"), "#NavKasPraeLast");
    BtnKassNrLast = NavButton(QStringLiteral(">|"), "#NavKasNrLast");
    auto* progs = new QHBoxLayout(PnDQProgs);
    progs->setContentsMargins(0, 0, 0, 0);
    progs->addWidget(new QLabel(QStringLiteral("DVD:")));
    progs->addWidget(CBKassPraefix);
    progs->addWidget(LbKassTrenner);
    progs->addWidget(EdtKassNr);
    for (QPushButton* b : {BtnKassNrFirst, BtnKassPraeFirst, BtnKassNrPrior, BtnKassNrNext, BtnKassPraeLast, BtnKassNrLast}) {
        b->setMaximumWidth(36);
        progs->addWidget(b);
    }

    // two rows: the file source, then the two databases with their inputs
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(RBDatei);
    fileRow->addWidget(PnDQDatei);
    fileRow->addStretch();
    layout->addLayout(fileRow);
    auto* dbRow = new QHBoxLayout;
    dbRow->addWidget(RBKSV);
    dbRow->addWidget(RBODR);
    dbRow->addWidget(PnDQProgs);
    dbRow->addStretch();
    layout->addLayout(dbRow);

    MIDQ_Datei = new QAction(QStringLiteral("&Datei"), this);
    MIDQ_KSV = new QAction(QStringLiteral("Varno's &Kestrova"), this);
    MIDQ_ODR = new QAction(QStringLiteral("Varno's &Ondrila"), this);
    // No action group ties these three together. Triggering a checkable action flips its mark,
    // even off when it was on, so UseFileSource and UseDatabase set all three marks each time.
    for (QAction* a : {MIDQ_Datei, MIDQ_KSV, MIDQ_ODR})
        a->setCheckable(true);
    MIDQ_DateiNeu = new QAction(QStringLiteral("&Neue Datei ..."), this);
    MIDQ_DateiOeffnen = new QAction(QStringLiteral("&Öffnen ..."), this);
    MIDQ_DateiBearbeiten = new QAction(QStringLiteral("&Bearbeiten ..."), this);
    MIDQ_DateiLoeschen = new QAction(QStringLiteral("&Löschen"), this);

    // clicked comes from the user or from click(), not from setChecked. Code that merely checks a
    // radio button has to call the matching method itself, as the menu handlers and RestoreSource
    // do.
    connect(RBDatei, &QRadioButton::clicked, this, &TDataSourcePanel::UseFileSource);
    connect(RBKSV, &QRadioButton::clicked, this, &TDataSourcePanel::UseKSVSource);
    connect(RBODR, &QRadioButton::clicked, this, &TDataSourcePanel::UseODRSource);
    connect(MIDQ_Datei, &QAction::triggered, this, [this] { RBDatei->setChecked(true), UseFileSource(); });
    connect(MIDQ_KSV, &QAction::triggered, this, [this] { RBKSV->setChecked(true), UseKSVSource(); });
    connect(MIDQ_ODR, &QAction::triggered, this, [this] { RBODR->setChecked(true), UseODRSource(); });
    // the file commands of the menu switch to the file source first
    auto viaFile = [this](QPushButton* button) {
        return [this, button] {
            RBDatei->setChecked(true);
            UseFileSource();
            // Switching the source disables edit and delete when the file cannot be read. click()
            // on a disabled button does nothing, so the command then ends here.
            button->click();
        };
    };
    connect(MIDQ_DateiNeu, &QAction::triggered, this, viaFile(BtnDQNeu));
    connect(MIDQ_DateiOeffnen, &QAction::triggered, this, viaFile(BtnDQOeffnen));
    connect(MIDQ_DateiBearbeiten, &QAction::triggered, this, viaFile(BtnDQBearbeiten));
    connect(MIDQ_DateiLoeschen, &QAction::triggered, this, viaFile(BtnDQLoeschen));
    connect(BtnDQOeffnen, &QPushButton::clicked, this, &TDataSourcePanel::OpenFile);
    connect(BtnDQNeu, &QPushButton::clicked, this, &TDataSourcePanel::NewFile);
    connect(BtnDQBearbeiten, &QPushButton::clicked, this, &TDataSourcePanel::EditFile);
    connect(BtnDQLoeschen, &QPushButton::clicked, this, &TDataSourcePanel::DeleteFile);

    // activated reports a choice by the user and not a change made by code, so ShowMedium can fill
    // the box without starting another search.
    connect(CBKassPraefix, qOverload<int>(&QComboBox::activated), this, [this](int) { FindFromInputs(); });
    connect(EdtKassNr, &QLineEdit::editingFinished, this, &TDataSourcePanel::FindFromInputs);
    connect(BtnKassNrFirst, &QPushButton::clicked, this, [this] { ShowMedium(FirstKass(), true); });
    connect(BtnKassNrLast, &QPushButton::clicked, this, [this] { ShowMedium(LastKass(), true); });
    connect(BtnKassNrPrior, &QPushButton::clicked, this, [this] { ShowMedium(PriorKass(FCurrent), true); });
    connect(BtnKassNrNext, &QPushButton::clicked, this, [this] { ShowMedium(NextKass(FCurrent), true); });
    // The prefix needs no medium 1: FindKassIndex moves forward to the first one it has. The
    // last-of-prefix button asks for 9999.99 and gets the highest medium up to that number.
    connect(BtnKassPraeFirst, &QPushButton::clicked, this,
            [this] { ShowMedium(FindKass(CBKassPraefix->currentText(), QStringLiteral("1")), true); });
    connect(BtnKassPraeLast, &QPushButton::clicked, this,
            [this] { ShowMedium(FindKass(CBKassPraefix->currentText(), QStringLiteral("9999.99")), true); });

    RBKSV->setEnabled(false);
    RBODR->setEnabled(false);
    MIDQ_KSV->setEnabled(false);
    MIDQ_ODR->setEnabled(false);
    PnDQProgs->setEnabled(false);
    SetFileButtons(false);
}

void TDataSourcePanel::Changed()
{
    if (MediumChanged)
        MediumChanged();
}

void TDataSourcePanel::SetFileButtons(bool HasFile)
{
    for (QWidget* w : {static_cast<QWidget*>(BtnDQBearbeiten), static_cast<QWidget*>(BtnDQLoeschen)})
        w->setEnabled(HasFile);
    MIDQ_DateiBearbeiten->setEnabled(HasFile);
    MIDQ_DateiLoeschen->setEnabled(HasFile);
}

// The stored file is read even when a database is the stored source, so that a later switch to the
// file source finds its name in DatKassNr.
void TDataSourcePanel::ConnectDataSources(int StoredSource, const QString& StoredFile)
{
    RBKSV->setEnabled(KSVConnected);
    RBODR->setEnabled(ODRConnected);
    MIDQ_KSV->setEnabled(KSVConnected);
    MIDQ_ODR->setEnabled(ODRConnected);
    // The global current medium wins over the first of the list. An empty list leaves the
    // remembered medium as it is, possibly null, which ShowMedium accepts.
    if (KSVConnected && KassInfosKSV().Count() > 0)
        FCurrentKSV = CurrentKassInfoKSV ? CurrentKassInfoKSV : KassInfosKSV()[0];
    if (ODRConnected && KassInfosODR().Count() > 0)
        FCurrentODR = CurrentKassInfoODR ? CurrentKassInfoODR : KassInfosODR()[0];
    if (!StoredFile.isEmpty())
        SelectDataFile(StoredFile);
    int source = StoredSource;
    if ((source == dqKestrova && !KSVConnected) || (source == dqOndrila && !ODRConnected) || source < 0 || source > 2)
        source = dqDateien;
    QRadioButton* rb = source == dqKestrova ? RBKSV : (source == dqOndrila ? RBODR : RBDatei);
    // setChecked alone would not run the handler; click() sends clicked and so starts the chosen
    // source.
    rb->setChecked(true);
    rb->click();
    rb->setFocus();
}

void TDataSourcePanel::UseFileSource()
{
    // Remembers the place in the database being left, so that a return shows the same medium. This
    // has to happen before DatenQuelle changes.
    if (DatenQuelle == dqKestrova)
        FCurrentKSV = FCurrent;
    else if (DatenQuelle == dqOndrila)
        FCurrentODR = FCurrent;
    PnDQDatei->setEnabled(true);
    PnDQProgs->setEnabled(false);
    MIDQ_Datei->setChecked(true);
    MIDQ_KSV->setChecked(false);
    MIDQ_ODR->setChecked(false);
    // SelectDataFile and StoreSource look at DatenQuelle, so it must name the files before they
    // run. The file is then read again, because CurrentMedium may still hold a database medium.
    DatenQuelle = dqDateien;
    SelectDataFile(DatKassNr);
    // Pictures taken from the data source follow it.
    ReloadBilder(dqDateien);
    StoreSource();
    Changed();
}

void TDataSourcePanel::StoreSource()
{
    TLayoutBlatt* Layout = DocumentLayout ? DocumentLayout() : nullptr;
    if (!Layout || FLoadingSeries)
        return;
    Layout->DataSourceKind = DatenQuelle;
    // The field of the inactive source keeps its last value, and a database without a current
    // medium leaves MediumKey alone.
    if (DatenQuelle == dqDateien)
        Layout->DataFileName = DatKassNr;
    else if (FCurrent)
        Layout->MediumKey = FCurrent->Key;
}

void TDataSourcePanel::RestoreSource(int Kind, const QString& File, int Key)
{
    if ((Kind == dqKestrova && KSVConnected) || (Kind == dqOndrila && ODRConnected)) {
        TSortListT<TKassInfo>& Media = Kind == dqOndrila ? KassInfosODR() : KassInfosKSV();
        // A key that is not in the list changes nothing here; the medium remembered for that
        // database is shown instead.
        for (int I = 0; I < Media.Count(); ++I)
            if (Media[I]->Key == Key)
                (Kind == dqOndrila ? FCurrentODR : FCurrentKSV) = Media[I];
        QRadioButton* Button = Kind == dqOndrila ? RBODR : RBKSV;
        Button->setChecked(true);
        UseDatabase(Kind);
        StoreSource();
        return;
    }
    // The document's medium file, or the one shown so far when the
    // document's cannot be read.
    const QString Before = DatKassNr;
    // UseFileSource reads whatever DatKassNr names, so the document's file goes there first. If
    // reading fails, SelectDataFile empties DatKassNr, which the test further down recognises.
    if (!File.isEmpty())
        DatKassNr = File;
    RBDatei->setChecked(true);
    UseFileSource();
    if (DatKassNr.isEmpty() && !Before.isEmpty() && Before != File && SelectDataFile(Before))
        StoreSource();
}

void TDataSourcePanel::UseKSVSource()
{
    UseDatabase(dqKestrova);
}

void TDataSourcePanel::UseODRSource()
{
    UseDatabase(dqOndrila);
}

void TDataSourcePanel::UseDatabase(int Source)
{
    // Saves the current medium only on a change to the other database. When the same one is chosen
    // again, RestoreSource may just have set the remembered medium, and saving FCurrent would
    // overwrite it.
    if (DatenQuelle == dqKestrova && Source == dqOndrila)
        FCurrentKSV = FCurrent;
    else if (DatenQuelle == dqOndrila && Source == dqKestrova)
        FCurrentODR = FCurrent;
    // ActiveMedia picks its list by DatenQuelle, so the lines below work on the new database.
    DatenQuelle = quint8(Source);
    // The database's number options: separator, prefixes, unique numbers;
    // its media list is ordered by them.
    const TNumberOptions& options = Source == dqKestrova ? KSVOptions : ODROptions;
    NoPrefixNumbering = options.SortWithoutPrefix();
    FUsesPrefixes = options.UsePrefixes;
    FUniqueNumbers = options.Unique;
    LbKassTrenner->setText(options.Separator);
    // Sorting comes after the options are in place and before ShowMedium and later searches, which
    // depend on this order.
    ActiveMedia()->Sort();
    TSortListT<TKassInfo>& media = *ActiveMedia();
    QStringList prefixes;
    for (int i = 0; i < media.Count(); ++i)
        if (!prefixes.contains(media[i]->Prefix))
            prefixes << media[i]->Prefix;
    CBKassPraefix->clear();
    CBKassPraefix->addItems(prefixes);
    CBKassPraefix->setEnabled(FUsesPrefixes);
    PnDQProgs->setEnabled(true);
    PnDQDatei->setEnabled(false);
    MIDQ_Datei->setChecked(false);
    MIDQ_KSV->setChecked(Source == dqKestrova);
    MIDQ_ODR->setChecked(Source == dqOndrila);
    ShowMedium(Source == dqKestrova ? FCurrentKSV : FCurrentODR, true);
}

bool TDataSourcePanel::SelectDataFile(const QString& FileName)
{
    // Emptied first, so no older error remains after a success. OpenFile has to copy the text
    // before it calls this method again.
    ReadError.clear();
    if (!FileName.isEmpty() && ReadMediumFile(FileName, &ReadError)) {
        DatKassNr = FileName;
        TxtKassette->setText(JoinKassNr(CurrentMedium.KassPraefix, CurrentMedium.KassTrenner, CurrentMedium.KassZiffern));
        SetFileButtons(true);
        StoreSource();
        Changed();
        return true;
    }
    // Name, label and buttons are reset together. CurrentMedium stays untouched while a database
    // is the source, since it then holds that database's medium.
    DatKassNr.clear();
    TxtKassette->clear();
    SetFileButtons(false);
    // No medium file: no medium either, so nothing shows or prints the
    // values of the file read before.
    if (DatenQuelle == dqDateien) {
        CurrentMedium = TMediumData();
        Changed();
    }
    return false;
}

TSortListT<TKassInfo>* TDataSourcePanel::ActiveMedia() const
{
    return DatenQuelle == dqOndrila ? &KassInfosODR() : &KassInfosKSV();
}

TKassInfo* TDataSourcePanel::FindKass(const QString& Prefix, const QString& NumberText) const
{
    const int i = FindKassIndex(*ActiveMedia(), Prefix, NumberText, FUniqueNumbers);
    return i < 0 ? nullptr : (*ActiveMedia())[i];
}

TKassInfo* TDataSourcePanel::FirstKass() const
{
    return ActiveMedia()->Count() > 0 ? (*ActiveMedia())[0] : nullptr;
}

TKassInfo* TDataSourcePanel::LastKass() const
{
    const int n = ActiveMedia()->Count();
    return n > 0 ? (*ActiveMedia())[n - 1] : nullptr;
}

TKassInfo* TDataSourcePanel::NextKass(TKassInfo* Medium) const
{
    // Compares addresses. The last medium, one that is not in the list and null come back
    // unchanged, so a step past the end stays where it is.
    const TSortListT<TKassInfo>& media = *ActiveMedia();
    for (int i = 0; i + 1 < media.Count(); ++i)
        if (media[i] == Medium)
            return media[i + 1];
    return Medium;
}

TKassInfo* TDataSourcePanel::PriorKass(TKassInfo* Medium) const
{
    const TSortListT<TKassInfo>& media = *ActiveMedia();
    for (int i = 1; i < media.Count(); ++i)
        if (media[i] == Medium)
            return media[i - 1];
    return Medium;
}

// Null is allowed and empties the inputs. A series passes false for FillInputs, so the inputs keep
// what the user chose while its media go by.
void TDataSourcePanel::ShowMedium(TKassInfo* Medium, bool FillInputs)
{
    FCurrent = Medium;
    if (DatenQuelle == dqKestrova)
        CurrentKassInfoKSV = Medium;
    else if (DatenQuelle == dqOndrila)
        CurrentKassInfoODR = Medium;
    if (!Medium) {
        CBKassPraefix->setCurrentIndex(-1);
        EdtKassNr->clear();
    } else if (FillInputs) {
        if (FUsesPrefixes)
            CBKassPraefix->setCurrentIndex(CBKassPraefix->findText(Medium->Prefix));
        EdtKassNr->setText(Medium->SubNumber > 0 ? QStringLiteral("%1.%2").arg(Medium->Number).arg(Medium->SubNumber)
                                                 : QString::number(Medium->Number));
    }
    const TSortListT<TKassInfo>& media = *ActiveMedia();
    const int n = media.Count();
    int index = -1;
    for (int i = 0; i < n; ++i)
        if (media[i] == Medium)
            index = i;
    // With three media and the last one shown (index 2), first and prior are on, last and next
    // off. Fewer than two media switch all four off.
    const bool navigate = n >= 2;
    BtnKassNrFirst->setEnabled(navigate && index != 0);
    BtnKassNrLast->setEnabled(navigate && index != n - 1);
    BtnKassNrPrior->setEnabled(BtnKassNrFirst->isEnabled());
    BtnKassNrNext->setEnabled(BtnKassNrLast->isEnabled());
    if (!FUniqueNumbers) {
        // The neighbour decides: if the medium before has the same prefix, there is one to go back
        // to. The index tests also ensure that Medium is not null when its prefix is read.
        BtnKassPraeFirst->setEnabled(navigate && FUsesPrefixes && index > 0 && media[index - 1]->Prefix == Medium->Prefix);
        BtnKassPraeLast->setEnabled(navigate && FUsesPrefixes && index >= 0 && index + 1 < n
                                    && media[index + 1]->Prefix == Medium->Prefix);
    }
    // The medium's print data, and the pictures of its recordings.
    if (Medium && DatenQuelle != dqDateien) {
        // The print data must be loaded before Changed() notifies the owner, or a repaint would
        // still show the previous medium.
        LoadDatabaseMedium(DatenQuelle, Medium);
        ReloadBilder(DatenQuelle);
    }
    StoreSource();
    Changed();
}

void TDataSourcePanel::FindFromInputs()
{
    // Disabling the panel can take the focus from the number edit and so end its editing. This
    // test keeps that from starting a search while the source is being changed.
    if (!PnDQProgs->isEnabled())
        return;
    // The inputs are filled again from the medium found, so a number that does not exist is
    // replaced by the nearest one.
    ShowMedium(FindKass(CBKassPraefix->currentText(), EdtKassNr->text()), true);
}

bool TDataSourcePanel::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == EdtKassNr && Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        const int k = key->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            FindFromInputs();
            return true; // Enter is consumed
        }
        const bool up = k == Qt::Key_Up || k == Qt::Key_PageUp, down = k == Qt::Key_Down || k == Qt::Key_PageDown;
        if (up || down) {
            QPushButton* b;
            // Up means higher numbers: alone it goes to the next medium, with Ctrl to the last of
            // the prefix, with Shift to the last of all. Down mirrors this. Since the keys click
            // the buttons, a disabled button makes its key do nothing.
            if (key->modifiers() & Qt::ShiftModifier)
                b = up ? BtnKassNrLast : BtnKassNrFirst;
            else if (key->modifiers() & Qt::ControlModifier)
                b = up ? BtnKassPraeLast : BtnKassPraeFirst;
            else
                b = up ? BtnKassNrNext : BtnKassNrPrior;
            b->click();
            return true;
        }
        // only digits, "." and the editing keys reach the edit
        const QString text = key->text();
        // Backspace, Delete and shortcuts such as Ctrl+C carry no printable character and so reach
        // the edit.
        if (!text.isEmpty() && text.at(0).isPrint() && !(text.at(0).isDigit() || text == QLatin1String(".")))
            return true;
    }
    return QGroupBox::eventFilter(Watched, Event);
}

void TDataSourcePanel::OpenFile()
{
    QString fileName;
    if (!TDlgKassOpen::Execute(DataFolder, fileName, this))
        return;
    // A file that cannot be read is reported with its name and the reason,
    // as a fault of that file; the medium shown before stays.
    const QString Before = DatKassNr;
    if (SelectDataFile(fileName))
        return;
    // Reading the old file again is needed because the failed attempt emptied DatKassNr. That
    // second read also clears ReadError, so the text is saved first.
    const QString Error = ReadError;
    if (!Before.isEmpty())
        SelectDataFile(Before);
    QString Folder = MediumFolder;
    if (!Folder.isEmpty() && !Folder.endsWith(QLatin1Char('/')))
        Folder += QLatin1Char('/');
    TExtDialog Message(this);
    Message.Title = QStringLiteral("Fehler in Mediendatei!");
    Message.DialogType = mtError;
    Message.Info = {QStringLiteral("Die Mediendatei"), QStringLiteral("\"%s\""),
                    QStringLiteral("kann nicht gelesen werden:"), QStringLiteral("%s")};
    Message.ShowAccelChar = false;
    Message.ExecuteFmtArgs(Folder + fileName, Error);
}

void TDataSourcePanel::NewFile()
{
    if (!TDlgDatenEingabe::Execute(true, this))
        return;
    TxtKassette->setText(JoinKassNr(CurrentMedium.KassPraefix, CurrentMedium.KassTrenner, CurrentMedium.KassZiffern));
    // the new medium is the current file: it may be edited and deleted
    SetFileButtons(true);
    Changed();
}

void TDataSourcePanel::EditFile()
{
    if (!TDlgDatenEingabe::Execute(false, this))
        return;
    TxtKassette->setText(JoinKassNr(CurrentMedium.KassPraefix, CurrentMedium.KassTrenner, CurrentMedium.KassZiffern));
    Changed();
}

void TDataSourcePanel::DeleteFile()
{
    if (!AskDelete(TxtKassette->text()))
        return;
    DeleteMediumFile();
    DatKassNr.clear();
    TxtKassette->clear();
    SetFileButtons(false);
    Changed();
}

bool TDataSourcePanel::LoadSeriesMedium(int I)
{
    if (I < 0 || I >= int(SeriesMedia.size()))
        return false;
    FLoadingSeries = true;
    // Resets the flag on every way out, including the exception below; otherwise StoreSource would
    // stay switched off afterwards.
    struct TEnd
    {
        bool& Flag;
        ~TEnd() { Flag = false; }
    } End{FLoadingSeries};
    if (DatenQuelle == dqDateien) {
        // The file name is built from the entry's text: "A-12" becomes "K_A-12.pvd".
        const QString Entry = SeriesMedia[size_t(I)].Text;
        if (!SelectDataFile(QStringLiteral("K_") + Entry + QStringLiteral(".pvd")))
            throw EReadError(QStringLiteral("Der Seriendruck wurde beim Medium \"%1\" abgebrochen:\n%2").arg(Entry, ReadError));
    } else
        ShowMedium(SeriesMedia[size_t(I)].Info, false);
    return true;
}
