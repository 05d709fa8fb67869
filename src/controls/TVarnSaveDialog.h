// The picture save dialog: the file dialog with a side panel that explains
// and sets the JPEG quality; the panel is enabled only while the chosen file
// type is JPEG.
#pragma once

#include "platform/base/Exception.h"

#include <QFileDialog>

MV_DECLARE_EXCEPTION(EPictureSaveError, Exception)

class QLabel;
class QSlider;
class TInfoLabel;
class TVarnGroupBox;

class TVarnSaveDialog : public QFileDialog
{
    Q_OBJECT

public:
    explicit TVarnSaveDialog(QWidget* Parent = nullptr);

    // The filter as pairs "description|pattern|description|pattern...".
    const QString& Filter() const { return FFilter; }
    void SetFilter(const QString& Value);
    // The chosen filter, counting from 1.
    int FilterIndex() const;
    void SetFilterIndex(int Index);
    // The pattern of filter number Index (from 1); "" beyond the filter.
    static QString GetFilterPattern(const QString& Filter, int Index);
    // The filter of the bitmap formats followed by the JPEG entry.
    static QString DefaultFilter();

    // The track bar's position (1 .. 100) and the JPEG quality it stands
    // for: 101 - position, so the left end is the best quality.
    int Position() const;
    void SetPosition(int Value);
    int JpegQuality() const { return 101 - Position(); }

    // The chosen file; empty when the dialog was cancelled.
    QString FileName() const;
    // Shows the dialog; true when a file was chosen.
    bool Execute();

    QWidget* PnlJpeg = nullptr;
    TVarnGroupBox* GbJpeg = nullptr;
    QSlider* TrackBar = nullptr;
    TInfoLabel* LblFactor = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;

private:
    // The user picked another file type.
    void TypeChanged();

    QString FFilter;
    QStringList FNameFilters;
};

// Writes the picture as the file type its name ends with (.png, .bmp,
// .jpg/.jpeg) through a temporary file that replaces the target only when
// complete; JPEG files take JpegQuality (1 .. 100). A failure raises an
// exception with a German message and leaves an existing file as it was.
void SavePictureFile(const QImage& Image, const QString& FileName, int JpegQuality);
