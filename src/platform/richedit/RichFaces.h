// The faces a rich text's fonts are drawn with, the same in the edit as on
// the page: a font name of the text is resolved once, through the font
// catalogue (its family or twin when installed, else the generic sans-serif
// family), to the face the catalogue matches for its bold and italic bits,
// and what the face lacks of them is simulated. The edit shows its text in
// these faces through a highlighter: the text's own formats keep the names
// and bits it was given, so the RTF written back is unchanged.
#pragma once
#include <QFont>
#include <QHash>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QTextBlock;
class QTextFragment;


struct TRichFace
{
    QString FilePath;   // the face's file
    int Index = 0;      // the face in it
    bool SimulatedBold = false;
    bool SimulatedItalic = false;
    // The Qt font (family and style name, bold and italic, no size) that
    // lays text out in the face and simulates what it lacks.
    QFont Font;
};

// The face of a font name with bold and italic; cached, and made again when
// the installed fonts change.
const TRichFace& RichFaceOf(const QString& Family, bool Bold, bool Italic);

// The font with the letter spacing that sets its text as wide as its size
// gives on the page: Qt makes a face at whole pixels only (the document's
// default font is set so; a format of another size has its own spacing laid
// over it).
// Points: the size whose pixels it is set for (0: the font's own).
QFont AtExactSize(const QFont& Font, qreal Points = 0);
// Whether a document's text is shown so (it has the highlighter below).
bool SetsExactSizes(const QTextDocument& Document);

// Shows each piece of a document's text in the face of its font name and
// bits (the document's default font fills in what a format leaves open).
class TRichFaceHighlighter : public QSyntaxHighlighter
{
public:
    explicit TRichFaceHighlighter(QTextDocument* Document);

protected:
    void highlightBlock(const QString& Text) override;

private:
    // Shows the text a change touched in its faces: a change within a long
    // paragraph here, any other through Qt's highlighting (which goes
    // through every character of a paragraph after each key, whatever its
    // length).
    void Reformat(int From, int Removed, int Added);
    void ShowLongBlockInFaces(const QTextBlock& Block);
    // The format shown for each format number of the document, with the
    // format it was made from (a number may stand for another format after
    // the document was cleared), for the default font and the installed
    // fonts they were made for.
    struct TShown
    {
        QTextCharFormat Source, Format;
        bool Needed = true; // whether Qt would show another face without it
        // the format of its letters written right to left: shaped (their
        // letters joined, their marks placed), as the page shapes them
        QTextCharFormat Shaped;
        // the font name and bits the page looks a face up with, the face's
        // file, and the shaped formats in the faces the page takes for
        // characters the face lacks, by character
        QString Family;
        bool Bold = false, Italic = false;
        QString FaceFile;
        int FaceIndex = 0;
        mutable QHash<char32_t, QTextCharFormat> Fallbacks;
    };
    QHash<int, TShown> FShown;
    QFont FShownDefault;
    int FShownGeneration = -1;
    // The format shown for a piece of the text (the table made anew when the
    // default font or the installed fonts changed).
    const TShown& ShownFor(const QTextFragment& Fragment);
    // The shaped format of a stretch of a piece shown as Shown: in the face
    // the page takes for its first character where the piece's face lacks it.
    static const QTextCharFormat& ShapedFor(const TShown& Shown, QStringView Stretch);
    void CheckShownTable();
};
