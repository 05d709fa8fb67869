// TMyRichEdit: the program's rich-text edit control, a text editor over the
// rich-text layer (Qt's text document, RTF through the program's reader and
// writer). It edits the character formats background colour, dotted
// underline, sub- and superscript besides the usual ones and the paragraph
// formats alignment (also justified), numbering (bullets, numbers), indents
// in screen pixels and tab stops with alignment and leader; it gives its
// whole content as one RTF text, brings a German edit popup menu, inserts a
// soft hyphen on Ctrl+Minus and sizes itself to a text width in millimetres.
#pragma once
#include "text/RtfReader.h"

#include <QPointer>
#include <QTextEdit>

#include <functional>
#include <vector>

class QMenu;
class QPainter;
class TRichParaFormat;

// Character styles (bits of TRichFontStyles).
enum TRichFontStyle : int
{
    rsBold = 1,
    rsItalic = 2,
    rsUnderline = 4,
    rsStrikeOut = 8,
    rsDottedUnderline = 16,
    rsSubscript = 32,
    rsSuperscript = 64,
};

// Character attributes that have one value over the whole selection (bits
// of TRichConsistentAttributes).
enum TRichConsistentAttribute : int
{
    rcaBold = 1,
    rcaBackColor = 2,
    rcaColor = 4,
    rcaFace = 8,
    rcaItalic = 16,
    rcaSize = 32,
    rcaStrikeOut = 64,
    rcaSubscript = 128,
    rcaSuperscript = 256,
    rcaUnderline = 512,
    rcaProtected = 1024,
};

enum class TRichAlignment { raLeft = 0, raRight = 1, raCenter = 2, raJustify = 3 };
enum class TRichNumbering { rnNone = 0, rnBullet = 1, rnNumber = 2 };

// The automatic colours: the window's text colour and no background.
inline constexpr quint32 RichAutoTextColor = 0xFF000000u;
inline constexpr quint32 RichAutoBackColor = 0x10FFFFFFu;

class TMyRichEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit TMyRichEdit(QWidget* Parent = nullptr);
    ~TMyRichEdit() override;

    // The whole content as RTF; a text that is not RTF loads as plain text.
    // Setting it empties the undo history.
    QString RtfText() const;
    void SetRtfText(const QString& Text);

    // The paragraph-format ruler over the edit (set by the ruler).
    QPointer<TRichParaFormat> ParaRuler;

    // Sizes the control so that its text area is Millimetres wide (2 pixels
    // to spare); the ruler follows.
    void SetTextWidth(double Millimetres);
    // The screen's pixels per inch the indents and the text width use.
    int ScreenLogPixels() const { return FScreenLogPixels; }

    // ---- character format of the selection (or of the caret)
    int SelStyle() const;
    void SetSelStyle(int Styles);
    quint32 SelColor() const;
    void SetSelColor(quint32 Color);
    quint32 SelBackColor() const;
    void SetSelBackColor(quint32 Color);
    QString SelFontName() const;
    void SetSelFontName(const QString& Name);
    int SelFontSize() const;
    void SetSelFontSize(int Points);

    // The character attributes that do not change within the selection.
    int SelConsistentAttributes() const;
    // The number of lines (paragraphs); an empty last line (after a final
    // line break, or of an empty text) is not counted.
    int LineCount() const;

    // ---- paragraph format of the paragraphs under the selection; indents
    // in screen pixels: FirstIndent the first line's, LeftIndent the
    // following lines' relative to the first line
    TRichAlignment Alignment() const;
    void SetAlignment(TRichAlignment Value);
    TRichNumbering Numbering() const;
    void SetNumbering(TRichNumbering Value);
    int FirstIndent() const;
    void SetFirstIndent(int Pixels);
    int LeftIndent() const;
    void SetLeftIndent(int Pixels);
    int RightIndent() const;
    void SetRightIndent(int Pixels);
    // Tab stops in twips with their kind and leader.
    std::vector<TRtfTabStop> TabStops() const;
    void SetTabStops(const std::vector<TRtfTabStop>& Stops);

    int TwipsToPixels(int Twips) const;
    int PixelsToTwips(int Pixels) const;

    // The German edit menu shown when no other popup menu is set; its items
    // are enabled as the control's state allows when it opens.
    QMenu* DefaultPopup() const { return FDefaultPopup; }
    void UpdateDefaultPopup();

signals:
    // The selection or the caret moved (the paragraph ruler follows it).
    void SelectionChangedForRuler();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    int FScreenLogPixels = 96;
    QMenu* FDefaultPopup = nullptr;
    QAction* FUndo = nullptr;
    QAction* FCut = nullptr;
    QAction* FCopy = nullptr;
    QAction* FPaste = nullptr;
    QAction* FDelete = nullptr;
    QAction* FSelectAll = nullptr;

    void MergeBlockFormat(const std::function<void(QTextBlockFormat&)>& Change);
};

// The program-wide hidden rich edit the drawing of rich text uses; made on
// first use, it lives until the application ends.
TMyRichEdit* GetSharedRichEdit();

// Draws RTF text into Rect of a painter's device and returns the text's
// height. Resolution gives the units per inch of Rect (0: the device's
// pixels); vertical alignment 0 top, 1 centred, 2 bottom. Text that does not
// fit the rectangle is cut off.
int DrawRichEditText(QPainter* Canvas, const QString& Rtf, const QRect& Rect, int Resolution, int VerticalAlignment);
