#include "controls/TVarnSaveDialog.h"

#include "controls/Labels.h"
#include "controls/Panels.h"
#include "platform/gdiplus/TGPEncoders.h"

#include <QGridLayout>
#include <QLabel>
#include <QSaveFile>
#include <QSlider>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// "Desc|pattern|Desc|pattern" as Qt name filters "Desc (pattern ...)".
QStringList NameFilters(const QString& Filter)
{
    QStringList Result;
    const QStringList Parts = Filter.split(QLatin1Char('|'));
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
        const QString Patterns = QString(Parts.at(I + 1)).replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString& Description = Parts.at(I);
        // A description that already ends with its patterns in brackets is
        // shown as it is.
        if (Description.endsWith(QLatin1Char(')')))
            Result += Description;
        else
            Result += Description + QStringLiteral(" (") + Patterns + QLatin1Char(')');
    }
    return Result;
}

QLabel* MakeLabel(const QString& Text, QWidget* Parent)
{
    auto* Label = new QLabel(Text, Parent);
    Label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return Label;
}

} // namespace

TVarnSaveDialog::TVarnSaveDialog(QWidget* Parent) : QFileDialog(Parent)
{
    setObjectName(QStringLiteral("VarnSaveDialog"));
    // The side panel needs the program's own file dialog.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);

    PnlJpeg = new QWidget(this);
    PnlJpeg->setObjectName(QStringLiteral("PnlJpeg"));
    auto* PanelLayout = new QVBoxLayout(PnlJpeg);
    PanelLayout->setContentsMargins(4, 4, 4, 4);
    GbJpeg = new TVarnGroupBox(PnlJpeg);
    GbJpeg->setObjectName(QStringLiteral("GbJpeg"));
    PanelLayout->addWidget(GbJpeg);
    PanelLayout->addStretch(1);
    auto* Box = new QGridLayout(GbJpeg);
    auto* Explanation = new QLabel(QStringLiteral("Beim Speichern des Bildes als\nJPEG-Grafik kann die Größe\nder "
                                                  "Datei und damit die Qualität\ndes gespeicherten Bildes\n"
                                                  "beinflusst werden:"),
                                   GbJpeg);
    Box->addWidget(Explanation, 0, 0, 1, 3);
    TrackBar = new QSlider(Qt::Horizontal, GbJpeg);
    TrackBar->setObjectName(QStringLiteral("TrackBar"));
    TrackBar->setRange(1, 100);
    TrackBar->setPageStep(10);
    TrackBar->setTickInterval(10);
    TrackBar->setTickPosition(QSlider::TicksBelow);
    Box->addWidget(TrackBar, 1, 0, 1, 3);
    Box->addWidget(MakeLabel(QStringLiteral("Hohe\nQualität\n(Große\nDatei)"), GbJpeg), 2, 0, Qt::AlignLeft | Qt::AlignTop);
    LblFactor = new TInfoLabel(GbJpeg);
    LblFactor->setObjectName(QStringLiteral("LblFactor"));
    LblFactor->setAlignment(Qt::AlignCenter);
    LblFactor->setText(QStringLiteral("100 x"));
    // Room for the widest figure, so that none is shortened and the figure
    // does not jump while the track bar moves.
    LblFactor->setMinimumWidth(LblFactor->sizeHint().width());
    Box->addWidget(LblFactor, 2, 1, Qt::AlignHCenter | Qt::AlignTop);
    Box->addWidget(MakeLabel(QStringLiteral("Niedrige\nQualität\n(Kleine\nDatei)"), GbJpeg), 2, 2,
                   Qt::AlignRight | Qt::AlignTop);
    GbJpeg->SetEnabled(false);

    if (auto* Grid = qobject_cast<QGridLayout*>(layout()))
        Grid->addWidget(PnlJpeg, 0, Grid->columnCount(), Grid->rowCount(), 1, Qt::AlignTop);

    connect(TrackBar, &QSlider::valueChanged, this,
            [this](int Value) { LblFactor->setText(QStringLiteral("%1 x").arg(101 - Value)); });
    connect(this, &QFileDialog::filterSelected, this, [this] { TypeChanged(); });
    SetFilter(DefaultFilter());
}

QString TVarnSaveDialog::DefaultFilter()
{
    return QStringLiteral("Alle (*.bmp)|*.bmp|Bitmaps (*.bmp)|*.bmp|JPEG-Grafikdatei (*.jpg)|*.jpg");
}

void TVarnSaveDialog::SetFilter(const QString& Value)
{
    FFilter = Value;
    FNameFilters = NameFilters(Value);
    setNameFilters(FNameFilters);
    TypeChanged();
}

int TVarnSaveDialog::FilterIndex() const
{
    return int(FNameFilters.indexOf(selectedNameFilter())) + 1;
}

void TVarnSaveDialog::SetFilterIndex(int Index)
{
    if (Index >= 1 && Index <= FNameFilters.size())
        selectNameFilter(FNameFilters.at(Index - 1));
    TypeChanged();
}

QString TVarnSaveDialog::GetFilterPattern(const QString& Filter, int Index)
{
    // Skip 2 x Index - 1 separators; the pattern runs to the next one.
    const QStringList Parts = Filter.split(QLatin1Char('|'));
    const qsizetype At = 2 * qsizetype(Index) - 1;
    return Index >= 1 && At < Parts.size() ? Parts.at(At) : QString();
}

int TVarnSaveDialog::Position() const
{
    return TrackBar->value();
}

void TVarnSaveDialog::SetPosition(int Value)
{
    TrackBar->setValue(Value);
}

QString TVarnSaveDialog::FileName() const
{
    const QStringList Files = selectedFiles();
    return result() == QDialog::Accepted && !Files.isEmpty() ? Files.first() : QString();
}

bool TVarnSaveDialog::Execute()
{
    return exec() == QDialog::Accepted;
}

void TVarnSaveDialog::TypeChanged()
{
    GbJpeg->SetEnabled(GetFilterPattern(FFilter, FilterIndex()) == QStringLiteral("*.jpg"));
}

void TVarnSaveDialog::showEvent(QShowEvent* Event)
{
    GbJpeg->setTitle(QStringLiteral("JPEG-Datei:"));
    TypeChanged();
    QFileDialog::showEvent(Event);
}

void TVarnSaveDialog::done(int Result)
{
    QFileDialog::done(Result);
    QToolTip::hideText();
}

void SavePictureFile(const QImage& Image, const QString& FileName, int JpegQuality)
{
    const QString Suffix = FileName.section(QLatin1Char('.'), -1).toLower();
    TGPImageFormat Format;
    if (Suffix == QStringLiteral("jpg") || Suffix == QStringLiteral("jpeg"))
        Format = TGPImageFormat::Jpeg;
    else if (Suffix == QStringLiteral("bmp"))
        Format = TGPImageFormat::Bmp;
    else if (Suffix == QStringLiteral("png"))
        Format = TGPImageFormat::Png;
    else
        throw EPictureSaveError(QStringLiteral("Das Bild kann nicht als \"%1\" gespeichert werden: unbekannter Dateityp.")
                                    .arg(FileName));
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly))
        throw EPictureSaveError(QStringLiteral("Die Datei \"%1\" kann nicht erstellt werden.").arg(FileName));
    try {
        TGPEncoders::Save(Image, File, Format, std::clamp(JpegQuality, 1, 100));
    } catch (const EGPEncoderError&) {
        File.cancelWriting();
        throw EPictureSaveError(QStringLiteral("Das Bild kann nicht als \"%1\" gespeichert werden.").arg(FileName));
    }
    if (!File.commit())
        throw EPictureSaveError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(FileName));
}
