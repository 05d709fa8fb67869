/*
 * Lets the user pick a texture from a list or add a picture file to it. Each list item carries its
 * texture's pointer as its object, which drawing and GetTexture cast back. A button click runs
 * through ClickButton, AddChosenFile and AddTextureFile: the file is decoded, copied if it lies
 * elsewhere, entered in the catalogue and selected. FLastIndex follows each selection made here,
 * so that ItemClicked can tell a real change from choosing the same item again.
 */
#include "fills/TGPMusterBox.h"

#include "controls/TImgButton.h"
#include "fills/TGPTextures.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/drawing/TMyGraphics.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPImageDecoder.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QResizeEvent>

namespace {

QString FolderOf(const QString& Path)
{
    const QFileInfo info(Path);
    // A canonical path is empty for a file that does not exist; the absolute path then stands in.
    // Resolving links lets AddChosenFile compare this result with CleanFolder's as plain text.
    const QString canonical = info.canonicalFilePath().isEmpty() ? info.absolutePath() : info.canonicalPath();
    return QDir::cleanPath(canonical);
}

QString CleanFolder(const QString& Folder)
{
    const QFileInfo info(Folder);
    return QDir::cleanPath(info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath());
}

} // namespace

QString MakeTextureFileName(const QString& Folder, const QString& SourceBaseName, const QByteArray& Format)
{
    QString base;
    for (const QChar c : SourceBaseName)
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_'))
            base += c;
    // Trimming comes before the test for empty, so a name made of spaces or of dropped characters
    // alone also becomes "Muster".
    base = base.trimmed().left(60);
    if (base.isEmpty())
        base = QStringLiteral("Muster");
    // The format decides the extension and unknown formats get "png". For example "Holz (1)" in
    // format "jpeg" gives "Holz 1.jpg".
    QString ext = QString::fromLatin1(Format).toLower();
    if (ext == QLatin1String("jpeg"))
        ext = QStringLiteral("jpg");
    else if (ext == QLatin1String("tiff"))
        ext = QStringLiteral("tif");
    else if (ext != QLatin1String("png") && ext != QLatin1String("bmp") && ext != QLatin1String("gif") &&
             ext != QLatin1String("jpg") && ext != QLatin1String("tif"))
        ext = QStringLiteral("png");
    const QDir dir(Folder);
    QString name = base + QLatin1Char('.') + ext;
    // The number follows the base directly: if "Holz.jpg" exists, "Holz1.jpg" is tried next, then
    // "Holz2.jpg".
    for (int n = 1; dir.exists(name); ++n)
        name = base + QString::number(n) + QLatin1Char('.') + ext;
    return name;
}

TGPMusterBox::TGPMusterBox(QWidget* Parent) : TVarnPanel(Parent)
{
    SetBevelOuter(bvNone);
    setFixedHeight(33);
    setMinimumWidth(162);
    FList = new TMyComboBox(this);
    FList->SetStyle(csOwnerDrawVariable);
    FList->SetItemHeight(19);
    FList->setGeometry(4, 4, 154, 25);
    FList->OnDrawItem = [this](TMyComboBox*, QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State) {
        DrawItem(Painter, Index, Rect, State);
    };
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so the
    // Select methods and ReloadItems do not call OnChange.
    connect(FList, qOverload<int>(&QComboBox::activated), this, [this](int Index) { ItemClicked(Index); });
    FButton = new TImgButton(this);
    FButton->setText(QStringLiteral("Hinzufügen ..."));
    connect(FButton, &QPushButton::clicked, this, [this] { ClickButton(); });
    resize(241, 33);
    // A widget that is not yet shown gets its resize event later, so the children are placed here
    // directly.
    Arrange();
    FCreating = false;
}

void TGPMusterBox::SetBtnWidth(int Value)
{
    FBtnWidth = std::max(Value, 0);
    Arrange();
}

void TGPMusterBox::Arrange()
{
    FButton->setGeometry(width() - FBtnWidth - 4, 4, FBtnWidth, 25);
    // The 12 are three gaps of 4: left of the list, between list and button, and right of the
    // button. At width 241 and button width 85 the list spans 4 to 148 and the button starts at
    // 152. The list keeps at least 10 pixels, even if it then overlaps a very wide button.
    FList->setGeometry(4, 4, std::max(width() - FBtnWidth - 12, 10), 25);
}

void TGPMusterBox::resizeEvent(QResizeEvent* Event)
{
    TVarnPanel::resizeEvent(Event);
    Arrange();
}

TGPTexture* TGPMusterBox::GetTexture() const
{
    const int index = FList->currentIndex();
    return index >= 0 ? reinterpret_cast<TGPTexture*>(FList->Object(index)) : NoTexture();
}

QString TGPMusterBox::GetTextureName() const
{
    const int index = FList->currentIndex();
    return index >= 0 ? FList->itemText(index) : QString();
}

void TGPMusterBox::SelectTextureName(const QString& Name)
{
    const int index = FList->findText(Name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An unknown name leaves the present selection as it is.
    if (index < 0)
        return;
    FList->setCurrentIndex(index);
    FLastIndex = index;
}

void TGPMusterBox::SelectNone()
{
    FList->setCurrentIndex(-1);
    // No item has index -1, so the next choice passes the test in ItemClicked.
    FLastIndex = -1;
}

void TGPMusterBox::SelectTexture(const TGPTexture* Texture)
{
    // Compares pointers, not names. The first match wins, and without a match the selection stays.
    for (int i = 0; i < FList->count(); ++i)
        if (FList->Object(i) == reinterpret_cast<qintptr>(Texture)) {
            FList->setCurrentIndex(i);
            FLastIndex = i;
            return;
        }
}

void TGPMusterBox::ReloadItems()
{
    TStringObjects strings;
    Textures().FillStrings(strings);
    FList->clear();
    // Keeps the order in which the catalogue delivers its textures; InsertSorted relies on that
    // order being by name.
    for (const TStringObject& item : strings)
        FList->AddItem(item.Text, reinterpret_cast<qintptr>(item.Object));
    if (FList->count() > 0) {
        FList->setCurrentIndex(0);
        FLastIndex = 0;
    } else {
        FLastIndex = -1;
    }
}

int TGPMusterBox::InsertSorted(const QString& Name, TGPTexture* Texture)
{
    int index = 0;
    // Passing over equal names puts a new one behind them: "Holz" added to "Gras", "Holz", "Stein"
    // gets index 2. The insertion can shift the selected item, so the caller must set the index
    // and FLastIndex afterwards.
    while (index < FList->count() && QString::localeAwareCompare(FList->itemText(index), Name) <= 0)
        ++index;
    FList->InsertItem(index, Name, reinterpret_cast<qintptr>(Texture));
    return index;
}

bool TGPMusterBox::AddTextureFile(const QString& Path)
{
    TGPTexture* texture = Textures().AddFile(Path);
    if (!texture)
        return false;
    const int index = InsertSorted(texture->Name, texture);
    FList->setCurrentIndex(index);
    FLastIndex = index;
    // Selecting by code does not reach ItemClicked, so the change is reported here.
    if (OnChange)
        OnChange(this);
    return true;
}

void TGPMusterBox::ShowError(const QString& Message)
{
    // A handler replaces the dialog completely; without one the call blocks until the dialog is
    // closed.
    if (OnError) {
        OnError(Message);
        return;
    }
    TExtDialog dialog(window());
    dialog.DialogType = mtError;
    dialog.Info = QStringList{Message};
    // The text names files from outside: "&" is shown as it is.
    dialog.ShowAccelChar = false;
    dialog.SetBtnSystem(mbOK);
    dialog.Execute();
}

bool TGPMusterBox::AddChosenFile(const QString& Path)
{
    if (FTargetFolder.isEmpty() || Path.isEmpty())
        return false;
    const QString shown = QFileInfo(Path).fileName();
    // The picture must be readable before anything is copied.
    const TGPDecodeResult decoded = TGPImageDecoder::DecodeFile(Path);
    if (!decoded.Ok()) {
        ShowError(QStringLiteral("Die Datei \"%1\" kann nicht als Muster hinzugefügt werden:\n%2")
                      .arg(shown, decoded.Message.isEmpty() ? TGPImageDecoder::MsgNoPicture() : decoded.Message));
        return false;
    }
    // Cleaned in the same way as the result of FolderOf, because the next test compares the two as
    // strings. A folder that does not exist yet yields its absolute path and is created below.
    const QString folder = CleanFolder(FTargetFolder);
    QString target;
    if (FolderOf(Path) == folder) {
        // A picture already in the texture folder is used where it is, without a second copy.
        target = QFileInfo(Path).canonicalFilePath();
    } else {
        if (!QDir().mkpath(folder)) {
            ShowError(QStringLiteral("Der Musterordner \"%1\" kann nicht angelegt werden.").arg(folder));
            return false;
        }
        // The extension comes from the decoded format, not from the source name: a PNG picture
        // called "Holz.bmp" is stored as "Holz.png". Dots inside the base name are dropped, so
        // "a.b.png" becomes "ab.png".
        const QString name = MakeTextureFileName(folder, QFileInfo(Path).completeBaseName(), decoded.Format);
        target = folder + QLatin1Char('/') + name;
        if (!QFile::copy(Path, target)) {
            // Clears away whatever a failed copy may have left under the target name.
            QFile::remove(target);
            ShowError(QStringLiteral("Die Datei \"%1\" kann nicht in den Musterordner kopiert werden.").arg(shown));
            return false;
        }
    }
    if (!AddTextureFile(target)) {
        ShowError(QStringLiteral("Die Datei \"%1\" kann nicht als Muster hinzugefügt werden:\n%2")
                      .arg(shown, TGPImageDecoder::MsgNoPicture()));
        return false;
    }
    return true;
}

QString TGPMusterBox::RunAddFileDialog()
{
    QFileDialog dialog(window(), QStringLiteral("Musterdatei hinzufügen:"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Keeps the user from renaming, deleting or creating entries inside the dialog.
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The first filter is the union of the others and is the one preselected.
    dialog.setNameFilters({
        QStringLiteral("Alle Dateien (*.bmp *.png *.jpg *.jpeg *.gif *.tif *.tiff)"),
        QStringLiteral("Bitmaps (*.bmp)"),
        QStringLiteral("Portable Network Graphics (*.png)"),
        QStringLiteral("JPEG Bilddateien (*.jpg *.jpeg)"),
        QStringLiteral("GIF Bilddateien (*.gif)"),
        QStringLiteral("TIFF Bilddateien (*.tif *.tiff)"),
    });
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Hinzufügen"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("&Abbrechen"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void TGPMusterBox::ClickButton()
{
    if (FAutoLoad && !FTargetFolder.isEmpty()) {
        // OnChooseFile takes the place of the dialog; an empty path from either means cancelled
        // and adds nothing.
        const QString path = OnChooseFile ? OnChooseFile(this) : RunAddFileDialog();
        if (!path.isEmpty())
            AddChosenFile(path);
    }
    // Called on each click, also when loading is off, the user cancelled or the file was refused.
    if (OnBtnClick)
        OnBtnClick(this);
}

void TGPMusterBox::ItemClicked(int Index)
{
    // FCreating holds back reports until the constructor has finished. Choosing the current item
    // again is no change.
    if (FCreating || Index == FLastIndex)
        return;
    FLastIndex = Index;
    if (OnChange)
        OnChange(this);
}

void TGPMusterBox::DrawItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State)
{
    // The closed field of the combo box is also drawn through here; it keeps the normal colours
    // even when its item counts as selected.
    const bool selected = (State & odSelected) && !(State & odComboBoxEdit);
    Painter.fillRect(Rect, palette().color(selected ? QPalette::Highlight : QPalette::Base));
    // With nothing selected the cleared background is all that is drawn.
    if (Index < 0)
        return;
    auto* texture = reinterpret_cast<TGPTexture*>(FList->Object(Index));
    if (const TGPImage* image = texture ? texture->GetImage() : nullptr) {
        TMyGraphics graphics(&Painter, false, true);
        // The picture is fitted to a box 57 wide and as high as the row, whatever its proportions.
        // The text starts at 60, which leaves a gap of 3. An item without a picture keeps the same
        // indent, so the names stay aligned.
        graphics.DrawImage(*image, TGPRectF(float(Rect.left()), float(Rect.top()), 57.0f,
                                                       float(Rect.height())));
    }
    Painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect textRect = Rect.adjusted(60, 0, 0, 0);
    // The name is shortened to the width left beside the picture: a row 154 wide leaves 94 for it.
    Painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     Painter.fontMetrics().elidedText(FList->itemText(Index), Qt::ElideRight, textRect.width()));
}
