// Files dropped on the page view and pictures pasted from the clipboard.
//
// A dropped layout document opens in place of the current one. Dropped
// pictures become picture fields at the drop point, several of them laid out
// in rows inside the current area; dropped on a field they replace its
// picture or its fill. Dropped metafiles become graphic fields, or replace
// the graphic of the graphic field they are dropped on. Dropped text files
// become text fields.
//
// A picture is decoded on a worker, as a large one takes seconds, and a large
// one is also encoded there as the PNG the picture store keeps
// (TDecodedPicture); a metafile is read there too. The interface serves its
// events meanwhile (it paints), but the input waits (TStatusWait), so that
// no command runs inside the drop or the paste; once that lasts, the status
// window shows the progress and "Abbrechen", which stops the decode and
// adds nothing more (the fields made before stay).
#include "shell/TFrmMain.h"

#include "document/EditCommands.h"
#include "document/TFeldBasis.h"
#include "document/TFeldBild.h"
#include "document/TFeldGrafik.h"
#include "document/TFeldInspector.h"
#include "document/TFeldText.h"
#include "document/TFelder.h"
#include "document/TLayoutBasis.h"
#include "document/TLayoutDocument.h"
#include "document/TUndoList.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/TLongOperation.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/runtime/TextFiles.h"
#include "foundation/startup/ProductConstants.h"
#include "pictures/OffThread.h"
#include "pictures/PictureFormats.h"
#include "pictures/TBild.h"
#include "pictures/TExtClipboard.h"
#include "shell/TFrmStatus.h"
#include "shell/TLayoutWindow.h"
#include "shell/TPreview.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Size of every new dropped or pasted field: 50 mm square.
constexpr float DroppedFeldSize = 500;
// Text files larger than this are no field text.
constexpr qint64 MaxDroppedTextBytes = 64 * 1024;

bool IsLayoutFile(const QString& Name)
{
    const QString Ext = QFileInfo(Name).suffix().toLower();
    return QLatin1Char('.') + Ext == LayoutExtension.toLower() || Ext == QLatin1String("pvl");
}

bool IsTextFile(const QString& Name)
{
    return QFileInfo(Name).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
}

// A dropped or pasted file whose content cannot become a field: the user
// learns which file and why, and the other files still arrive.
class EDroppedFileError : public Exception
{
public:
    EDroppedFileError(const QString& Path, const QString& Reason)
        : Exception(QStringLiteral("\"%1\": %2").arg(QFileInfo(Path).fileName(), Reason))
    {
    }
};

// Why the file at Path could not be read as what it was dropped for; Found
// is the reader's own reason, when it gave one.
[[noreturn]] void ThrowFileError(const QString& Path, const QString& Found)
{
    const QFileInfo Info(Path);
    QString Reason = Found;
    if (Info.isDir())
        Reason = QStringLiteral("Das ist ein Verzeichnis, keine Datei.");
    else if (!Info.exists())
        Reason = QStringLiteral("Die Datei wurde nicht gefunden.");
    else if (Reason.isEmpty())
        Reason = QStringLiteral("Die Datei kann nicht gelesen werden.");
    throw EDroppedFileError(Path, Reason);
}

// The ordinary error message that names the files that did not arrive.
// An error message: the heading, an empty line and the lines that say what
// was refused and why.
void ShowRefused(QWidget* Owner, const QString& Heading, const QStringList& Lines)
{
    TExtDialog Message(Owner);
    Message.DialogType = mtError;
    Message.Position = poAppCenter;
    Message.Info = QStringList{Heading, QString()} + Lines;
    // The lines name files and reasons from outside: "&" is shown as it is.
    Message.ShowAccelChar = false;
    Message.Execute();
}

void ShowFileErrors(QWidget* Owner, const QStringList& Lines)
{
    if (Lines.isEmpty())
        return;
    ShowRefused(Owner,
                Lines.size() == 1 ? QStringLiteral("Diese Datei konnte nicht eingefügt werden:")
                                  : QStringLiteral("Diese Dateien konnten nicht eingefügt werden:"),
                Lines);
}

// Places new fields one after another in rows inside the area's margins:
// each field 1 mm right of the last; a field that would cross the right
// margin starts a new row at the left margin one field height plus 1 mm
// lower, and a row that would cross the bottom margin starts again at the
// top margin.
class TRowLayout
{
public:
    TRowLayout(const TLayoutBereich& Bereich, float X, float Y)
        : FContent(Bereich.GetContentRect()), FX(X), FY(Y)
    {
    }
    float X() const { return FX; }
    float Y() const { return FY; }
    void Advance(const TFeldBasis& Feld)
    {
        FX += float(Round(Feld.Width)) + 10;
        if (FX + Feld.Width > float(FContent.right())) {
            FX = float(FContent.left());
            FY += float(Round(Feld.Height)) + 10;
            if (FY + Feld.Height > float(FContent.bottom()))
                FY = float(FContent.top());
        }
    }

private:
    QRectF FContent;
    float FX, FY;
};

// The text of a dropped text file (see DecodeTextFile).
QString ReadDroppedText(const QString& Path)
{
    QFile File(Path);
    if (File.size() > MaxDroppedTextBytes)
        throw EDroppedFileError(Path, QStringLiteral("Die Textdatei ist zu groß für ein Textfeld (höchstens %1 KB).")
                                          .arg(MaxDroppedTextBytes / 1024));
    if (!QFileInfo(Path).isFile() || !File.open(QIODevice::ReadOnly))
        ThrowFileError(Path, QString());
    return DecodeTextFile(File.read(MaxDroppedTextBytes + 1));
}

// The picture file decoded within Wait (see above), or the German reason
// why it is no picture; nothing when the user broke the wait off.
std::optional<TDecodedPicture> DecodeDroppedPicture(TStatusWait& Wait, const QString& Path)
{
    if (!QFileInfo(Path).isFile())
        ThrowFileError(Path, QString());
    auto Read = Wait.Run<std::pair<TDecodedPicture, QString>>([Path] {
        QString Why;
        // The decode, then the encode of a large picture.
        TWorkScope::Step(0, 400);
        QImage Picture = LoadPictureFile(Path, &Why);
        TWorkScope::Step(400, 1000);
        TDecodedPicture Decoded = PrepareDecodedPicture(std::move(Picture));
        return std::pair{std::move(Decoded), Why};
    });
    if (!Read)
        return std::nullopt;
    if (Read->first.Picture.isNull()) {
        WriteDebugProtocol(QStringLiteral("Bild \"%1\": %2").arg(Path, Read->second));
        ThrowFileError(Path, Read->second);
    }
    return std::move(Read->first);
}

// The same with a wait of its own.
std::optional<TDecodedPicture> DecodeDroppedPicture(const QString& Path)
{
    TStatusWait Wait(QStringLiteral("Bild wird geladen ..."));
    return DecodeDroppedPicture(Wait, Path);
}

// A picture field showing the file, or the German reason why the file is no
// picture; null when the user broke the wait off.
std::unique_ptr<TFeldBild> PictureFeld(TStatusWait& Wait, const QString& Path, TLayoutBereich* Bereich,
                                       TPreview* View, float X, float Y)
{
    const std::optional<TDecodedPicture> Decoded = DecodeDroppedPicture(Wait, Path);
    if (!Decoded)
        return nullptr;
    auto Feld = TFeldBild::CreateFromFile(Path, Bereich, View, X, Y, &*Decoded);
    if (!Feld->HasBild())
        ThrowFileError(Path, Feld->Bild->LoadError());
    return Feld;
}

// The bytes of the metafile file read within Wait, or the German reason
// why the file is no metafile; nothing when the user broke the wait off.
std::optional<QByteArray> ReadDroppedMetafile(TStatusWait& Wait, const QString& Path)
{
    if (!QFileInfo(Path).isFile())
        ThrowFileError(Path, QString());
    const auto Read = Wait.Run<QByteArray>([Path] { return TFeldGrafik::ReadGrafikFile(Path); });
    if (Read && Read->isEmpty())
        ThrowFileError(Path, QStringLiteral("Die Datei ist keine lesbare Metadatei (WMF/EMF)."));
    return Read;
}

// A graphic field showing the metafile file, or the German reason why the
// file is no metafile; null when the user broke the wait off.
std::unique_ptr<TFeldGrafik> GrafikFeld(TStatusWait& Wait, const QString& Path, TLayoutBereich* Bereich,
                                        TPreview* View, float X, float Y)
{
    const std::optional<QByteArray> Bytes = ReadDroppedMetafile(Wait, Path);
    if (!Bytes)
        return nullptr;
    auto Feld = std::make_unique<TFeldGrafik>(Bereich, View, X, Y);
    Feld->SetGrafikDatei(Path, *Bytes);
    Feld->IsNew = false;
    return Feld;
}

} // namespace

void TFrmMain::ConnectDrops()
{
    auto Make = [this](const QString& Title, const QStringList& Lines) {
        auto D = std::make_unique<TExtDialog>(this);
        D->Title = Title;
        D->DialogType = mtConfirmation;
        D->Info = Lines;
        D->Position = poAppCenter;
        D->SetBtnSystem(mbYes | mbNo);
        D->SetBtnDefault(2);
        return D;
    };
    FDlgDropBilder = Make(QStringLiteral("Bilder einfügen ..."), {QStringLiteral("Sollen %d Bildfelder erzeugt werden?")});
    FDlgDropBilder->SetBtnSystem(0);
    FDlgDropBilder->DlgButtons = {TExtDlgButton{QStringLiteral("Bildfelder erzeugen")},
                                  TExtDlgButton{.Caption = QStringLiteral("Abbrechen"), .Cancel = true}};
    FDlgDropBilder->SetBtnDefault(1);
    FDlgBildErsetzen = Make(QStringLiteral("Bild ersetzen?"),
                            {QStringLiteral("Soll das aktuelle Bild des ausgewählten Bildfeldes"),
                             QStringLiteral("durch das Bild "), QStringLiteral("\"%s\""),
                             QStringLiteral("ersetzt werden?")});
    FDlgGrafikErsetzen = Make(QStringLiteral("Grafik ersetzen?"),
                              {QStringLiteral("Soll die aktuelle Grafik des ausgewählten Grafikfeldes"),
                               QStringLiteral("durch die Grafik "), QStringLiteral("\"%s\""),
                               QStringLiteral("ersetzt werden?")});
    FDlgNeueFuellung = Make(QStringLiteral("Füllung ersetzten?"),
                            {QStringLiteral("Soll die aktuelle Füllung des ausgewählten Feldes"),
                             QStringLiteral("durch das Bild ersetzt werden?")});

    LWPreview->SetAcceptFiles(true);
    LWPreview->OnAcceptFiles = [this](TLayoutWindow*, const QStringList& Files, bool& Accept) {
        Accept = LWPreviewAcceptFiles(Files);
    };
    LWPreview->OnDropFiles = [this](TLayoutWindow*, const QStringList& Files, QPoint DropPos) {
        RunCommand([&] {
            try {
                LWPreviewDropFiles(Files, DropPos);
            } catch (const EDroppedFileError& E) {
                ShowFileErrors(this, {E.Message()});
            }
        });
    };

    // The main menu and the tool bar paste at the area's margins; the item
    // of the sheet popup pastes where the popup was opened.
    QAction* Paste = Action(QStringLiteral("AcEditPasteBild"));
    connect(Paste, &QAction::triggered, this, [this] { RunCommand([this] { AcEditPasteBildExecute(false); }); });
    MarkBuilt(QStringLiteral("AcEditPasteBild"));
    auto* PopupItem = new QAction(Paste->icon(), Paste->text(), PMBlatt);
    PopupItem->setObjectName(QStringLiteral("PMEditPasteBild"));
    PopupItem->setToolTip(Paste->toolTip());
    PopupItem->setEnabled(Paste->isEnabled());
    connect(Paste, &QAction::changed, PopupItem, [Paste, PopupItem] { PopupItem->setEnabled(Paste->isEnabled()); });
    connect(PopupItem, &QAction::triggered, this, [this] { RunCommand([this] { AcEditPasteBildExecute(true); }); });
    PMBlatt->insertAction(Paste, PopupItem);
    PMBlatt->removeAction(Paste);
}

bool TFrmMain::LWPreviewAcceptFiles(const QStringList& /*Files*/) const
{
    return !FEditingTextPath && !FEditingTextRect;
}

TFeldBasis* TFrmMain::AddDroppedFeld(std::unique_ptr<TFeldBasis> Feld, const QString& Caption)
{
    Feld->SetWidth(DroppedFeldSize);
    Feld->SetHeight(DroppedFeldSize);
    PushUndo(Caption);
    TFeldBasis* Added = FDocument->Felder(FCurrentBlattArt).AddFeld(std::move(Feld));
    if (FeldInspector)
        FeldInspector->AddFeld(Added);
    FCurrentFeld = Added;
    LWPreview->InvalidatePage();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return Added;
}

void TFrmMain::FinishNewFelder()
{
    SetCurrentFeld(FCurrentFeld);
    FEditZone = 9;
    FViewDirty = true;
    UpdateSelectionInfo();
    LWPreview->InvalidatePage();
    SetDocumentModified(true);
    UpdateActions();
}

void TFrmMain::LWPreviewDropFiles(const QStringList& Files, QPoint DropPos)
{
    // A layout document opens in place of the current one.
    const auto Document = std::find_if(Files.cbegin(), Files.cend(), IsLayoutFile);
    if (Document != Files.cend()) {
        if (QuerySave())
            LoadLayout(*Document);
        return;
    }

    QStringList Pictures, Metafiles, Texts;
    SplitPictureFiles(Files, Pictures, Metafiles);
    for (const QString& Name : Files)
        if (IsTextFile(Name))
            Texts.append(Name);
    if ((Pictures.isEmpty() && Metafiles.isEmpty() && Texts.isEmpty()) || !FCurrentBereich)
        return;

    const float X = float(DropPos.x()), Y = float(DropPos.y());
    TFelder& List = FDocument->Felder(FCurrentBlattArt);
    TFeldBasis* Target = nullptr;
    if (FCurrentFeld && FCurrentFeld->Bereich == FCurrentBereich && FCurrentFeld->HitTest(X, Y, FCurrentBereich))
        Target = FCurrentFeld;
    else
        Target = List.FeldAt(X, Y, FCurrentFeld, FCurrentBereich);

    if (Target && Target->Typ == ftGrafik && !Metafiles.isEmpty()) {
        // The first metafile replaces the graphic; a file that is no
        // metafile leaves it as it was.
        auto* Grafik = static_cast<TFeldGrafik*>(Target);
        const QString& Metafile = Metafiles.first();
        SetCurrentFeld(Target);
        if (Grafik->HasGrafik() && FDlgGrafikErsetzen->ExecuteFmtArgs(QFileInfo(Metafile).fileName()) != 6)
            return;
        std::optional<QByteArray> Bytes;
        {
            TStatusWait Wait(QStringLiteral("Grafik wird geladen ..."));
            Bytes = ReadDroppedMetafile(Wait, Metafile);
        }
        if (!Bytes)
            return;
        PushUndo(QStringLiteral("Grafik ersetzt"));
        Grafik->SetGrafikDatei(Metafile, *Bytes);
        LWPreview->InvalidatePage();
        SetDocumentModified(true);
        UpdateActions();
        return;
    }
    if (Target && !Pictures.isEmpty()) {
        // The first picture replaces the picture or the fill of the field.
        const QString& Picture = Pictures.first();
        static const int FillKinds[] = {2, 3, 5, 6, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18};
        if (Target->Typ == ftBild) {
            auto* Bild = static_cast<TFeldBild*>(Target);
            SetCurrentFeld(Target);
            if (Bild->HasBild() && FDlgBildErsetzen->ExecuteFmtArgs(QFileInfo(Picture).fileName()) != 6)
                return;
            const std::optional<TDecodedPicture> Decoded = DecodeDroppedPicture(Picture);
            if (!Decoded)
                return;
            PushUndo(QStringLiteral("Bild ersetzt"));
            if (!Bild->LoadFile(Picture, &*Decoded)) {
                DropLastUndo();
                ThrowFileError(Picture, Bild->Bild->LoadError());
            }
        } else if (std::find(std::begin(FillKinds), std::end(FillKinds), Target->Typ) != std::end(FillKinds)) {
            SetCurrentFeld(Target);
            if (Target->HasFuellung() && FDlgNeueFuellung->Execute() != 6)
                return;
            // The picture is decoded first, so that a file that is no
            // picture leaves the fill as it was.
            const std::optional<TDecodedPicture> Decoded = DecodeDroppedPicture(Picture);
            if (!Decoded)
                return;
            PushUndo(QStringLiteral("Füllung durch Bild ersetzt"));
            Target->SetFuellungBild(Picture, &*Decoded);
        } else {
            return;
        }
        LWPreview->InvalidatePage();
        SetDocumentModified(true);
        UpdateActions();
        return;
    }

    if (Target && Pictures.isEmpty() && Texts.isEmpty())
        return;
    // New fields at the drop point, several in rows; metafiles only when no
    // picture came with them, taken from the last to the first.
    if (Pictures.isEmpty() && !Metafiles.isEmpty()) {
        QStringList Ordered(Metafiles.crbegin(), Metafiles.crend());
        AddFieldRow({}, Texts, FCurrentBereich, X, Y,
                    QStringLiteral("%1 Grafikfelder einfügen ...").arg(Metafiles.size()), Ordered);
        return;
    }
    if (Pictures.size() > 1 && FDlgDropBilder->ExecuteFmtArgs(int(Pictures.size())) != 1)
        return;
    AddFieldRow(Pictures, Texts, FCurrentBereich, X, Y,
                Pictures.size() > 1 ? QStringLiteral("%1 Bildfelder erzeugen ...").arg(Pictures.size())
                                    : QStringLiteral("%1 Felder erzeugen ...").arg(Pictures.size() + Texts.size()));
}

void TFrmMain::AddFieldRow(const QStringList& Pictures, const QStringList& Texts, TLayoutBereich* Bereich, float X,
                           float Y, const QString& StatusText, const QStringList& Metafiles)
{
    const int Count = int(Pictures.size() + Metafiles.size() + Texts.size());
    TStatusWait Wait(StatusText, Count, Count > 1);
    TRowLayout Row(*Bereich, X, Y);
    bool Created = false;
    // A file that cannot become a field is named afterwards; the others
    // still arrive. "Abbrechen" adds nothing more.
    QStringList Failed;
    auto Add = [&](const std::function<std::unique_ptr<TFeldBasis>()>& Make, const QString& Caption) {
        if (Wait.Broken())
            return;
        std::unique_ptr<TFeldBasis> Feld;
        try {
            Feld = Make();
        } catch (const EDroppedFileError& E) {
            Failed.append(E.Message());
            return;
        }
        if (!Feld)
            return;
        TFeldBasis* Added = AddDroppedFeld(std::move(Feld), Caption);
        Created = true;
        Row.Advance(*Added);
    };
    try {
        for (const QString& Picture : Pictures)
            Add([&] { return PictureFeld(Wait, Picture, Bereich, LWPreview->Preview(), Row.X(), Row.Y()); },
                QStringLiteral("Neues Bildfeld"));
        for (const QString& Metafile : Metafiles)
            Add([&] { return GrafikFeld(Wait, Metafile, Bereich, LWPreview->Preview(), Row.X(), Row.Y()); },
                QStringLiteral("Neues Grafikfeld"));
        for (const QString& Name : Texts)
            Add(
                [&] {
                    Wait.Step();
                    auto Text = std::make_unique<TFeldText>(Bereich, LWPreview->Preview(), Row.X(), Row.Y());
                    Text->TextQuelle = tqFest;
                    Text->SetText(ReadDroppedText(Name));
                    Text->IsNew = false;
                    return std::unique_ptr<TFeldBasis>(std::move(Text));
                },
                QStringLiteral("Neues Textfeld"));
    } catch (...) {
        // Fields made before the failure stay, each with its own undo step.
        if (Created)
            FinishNewFelder();
        throw;
    }
    if (Created)
        FinishNewFelder();
    Wait.Hide();
    ShowFileErrors(this, Failed);
}

void TFrmMain::AcEditPasteBildExecute(bool FromSheetPopup)
{
    TLayoutBereich* Bereich = FCurrentBereich;
    if (!FromSheetPopup && FCurrentFeld)
        Bereich = dynamic_cast<TLayoutBereich*>(FCurrentFeld->Bereich);
    if (!Bereich || !FCurrentBereich)
        return;
    const float X = FromSheetPopup ? float(FLastMouseX) : float(Round(FCurrentBereich->MarginLeft));
    const float Y = FromSheetPopup ? float(FLastMouseY) : float(Round(FCurrentBereich->MarginTop));

    QString Refused;
    bool Broken = false;
    const TDecodedPicture Bitmap = [&Refused, &Broken] {
        // The decode and the encode of a large picture are two parts.
        TStatusWait Wait(QStringLiteral("Bild aus Zwischenablage einfügen ..."), 2);
        QImage Picture = ExtClipboard().GetBitmap(&Refused, &Wait);
        Broken = Wait.Broken();
        if (Broken || qint64(Picture.width()) * Picture.height() <= LargePicturePixels)
            return TDecodedPicture{std::move(Picture), QByteArray()};
        std::optional<TDecodedPicture> Prepared = Wait.Run<TDecodedPicture>(
            [Picture = std::move(Picture)]() mutable { return PrepareDecodedPicture(std::move(Picture)); });
        Broken = !Prepared;
        return Prepared ? std::move(*Prepared) : TDecodedPicture();
    }();
    if (Broken)
        return;
    // A picture the decoder refuses is reported as bad input, and nothing
    // is added.
    if (!Refused.isEmpty()) {
        ShowRefused(this, QStringLiteral("Das Bild aus der Zwischenablage konnte nicht eingefügt werden:"), {Refused});
        return;
    }
    if (!Bitmap.Picture.isNull()) {
        AddDroppedFeld(TFeldBild::CreateFromBitmap(Bitmap.Picture, Bereich, LWPreview->Preview(), X, Y, Bitmap.Png),
                       QStringLiteral("Neues Bildfeld (aus Zwischenablage)"));
        FinishNewFelder();
        return;
    }
    QStringList Pictures;
    if (ExtClipboard().GetPictureFiles(Pictures))
        AddFieldRow(Pictures, {}, Bereich, X, Y,
                    QStringLiteral("%1 Bilder aus Zwischenablage einfügen ...").arg(Pictures.size()));
}
