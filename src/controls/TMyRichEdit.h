// TMyRichEdit: the program's rich-text edit control, a text editor over the
// rich-text layer (Qt's text document, RTF through the program's reader and
// writer). It edits the character formats background colour, dotted
// underline, sub- and superscript besides the usual ones and the paragraph
// formats alignment (also justified), numbering (bullets, numbers), indents
// in screen pixels and tab stops with alignment and leader; it gives its
// whole content as one RTF text, brings a German edit popup menu, inserts a
// soft hyphen on Ctrl+Minus and sizes itself to a text width in millimetres.
//
// Besides the format functions of the edit, the attribute views SelAttributes,
// DefAttributes and Paragraph give a format as one snapshot taken when the
// view is fetched; their setters act on the edit at once. Lines gives the
// text by paragraphs and moves it through streams and files as RTF or plain
// text.
#pragma once
#include "platform/base/Exception.h"
#include "platform/richedit/RichTextDocument.h"
#include "platform/richedit/RtfReader.h"

#include <QPointer>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>
#include <vector>

class QAbstractScrollArea;
class QIODevice;
class QMenu;
class QMimeData;
class QPainter;
class TMyRichEdit;
class TRichFaceHighlighter;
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

// Paragraph attributes that have one value over the selected paragraphs
// (bits of TParaConsistentAttributes).
enum TParaConsistentAttribute : int
{
    pcaAlignment = 1,
    pcaFirstIndent = 2,
    pcaLeftIndent = 4,
    pcaRightIndent = 8,
    pcaNumbering = 16,
    pcaTabs = 32,
};

enum class TRichAttributeKind { rakSelection = 0, rakDefaultText = 1 };
enum class TFontPitch { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

// The automatic colours: the window's text colour and no background. The
// edit's own functions take ARGB (automatic text: opaque black); the
// attribute views take platform colours (0x00BBGGRR, the window's text
// colour 0x80000008 meaning automatic).
inline constexpr quint32 RichAutoTextColor = 0xFF000000u;
inline constexpr quint32 RichAutoBackColor = 0x10FFFFFFu;
inline constexpr quint32 RichWindowTextColor = 0x80000008u;

// Loading or saving through a stream failed.
inline const char* const RichLoadFailedText = "Das Laden des Streams ist misslungen";
inline const char* const RichSaveFailedText = "Das Speichern des Streams ist misslungen";

// One character format view of an edit: of the selection (or the caret) or
// of the default text. Reading the view from the edit takes a snapshot; the
// getters read the snapshot, the setters change the edit at once and leave
// the snapshot as it was.
class TTextAttributes2
{
public:
    TTextAttributes2(TMyRichEdit& Edit, TRichAttributeKind Kind) : FEdit(Edit), FKind(Kind) {}
    void Refresh();
    TRichAttributeKind Kind() const { return FKind; }
    const TRichCharFormat& Record() const { return FRecord; }

    // Platform colours; RichWindowTextColor is the automatic text colour.
    quint32 Color() const;
    void SetColor(quint32 Value);
    // RichAutoBackColor (0x10FFFFFF) is the automatic background.
    quint32 BackColor() const;
    void SetBackColor(quint32 Value);
    int Charset() const { return FRecord.Charset; }
    void SetCharset(int Value);
    // Setting the face name also sets the character set byte 2.
    QString Name() const { return FRecord.FaceName; }
    void SetName(const QString& Value);
    int Size() const { return FRecord.Height / 20; }
    void SetSize(int Points);
    int Style() const;
    void SetStyle(int Styles);
    TFontPitch Pitch() const;
    void SetPitch(TFontPitch) {} // the pitch follows the face
    // Protected text: an edit of it asks OnProtectChange first.
    bool Protected() const { return (FRecord.Effects & CFE_PROTECTED) != 0; }
    void SetProtected(bool Value);
    // Set of TRichConsistentAttribute; empty for the default text.
    int ConsistentAttributes() const;

    // From a font (with its colour): colour, name, character set, size,
    // then bold, italic, strike-out and underline.
    void Assign(const QFont& Font, quint32 FontColor = RichWindowTextColor);
    void Assign(const TTextAttributes2& Source);
    // To a font: name, size, pitch, bold, italic, strike-out and the single
    // underline (a dotted one is not carried over); the colour to FontColor.
    void AssignTo(QFont& Font, quint32* FontColor = nullptr) const;

private:
    TMyRichEdit& FEdit;
    TRichAttributeKind FKind;
    TRichCharFormat FRecord;
    void Send(TRichCharFormat Format);
};

// The paragraph format view of the paragraphs under the selection; indents
// in screen pixels. Snapshot and setters as with TTextAttributes2.
class TParaAttributes2
{
public:
    explicit TParaAttributes2(TMyRichEdit& Edit) : FEdit(Edit) {}
    void Refresh();
    const TRichParagraphFormat& Record() const { return FRecord; }

    TRichAlignment Alignment() const;
    void SetAlignment(TRichAlignment Value);
    TRichNumbering Numbering() const;
    // Bullets and numbers move a paragraph to a left indent of at least 360
    // twips; no numbering sets the left indent to 0.
    void SetNumbering(TRichNumbering Value);
    int FirstIndent() const;
    void SetFirstIndent(int Pixels);
    // The following lines' indent relative to the first line.
    int LeftIndent() const;
    void SetLeftIndent(int Pixels);
    int RightIndent() const;
    void SetRightIndent(int Pixels);
    // Set of TParaConsistentAttribute.
    int ConsistentAttributes() const;

private:
    TMyRichEdit& FEdit;
    TRichParagraphFormat FRecord;
};

// The edit's text by lines (paragraphs). Reading a line gives at most 4096
// characters without its line break; an empty last line is not counted.
// Loading takes RTF or, with PlainText, plain text; RTF that is not RTF is
// loaded as plain text. Failures raise EOutOfResources with the German texts
// above.
class TRichEditStrings
{
public:
    explicit TRichEditStrings(TMyRichEdit& Edit) : RichEdit(Edit) {}
    TMyRichEdit& RichEdit;
    bool PlainText = false;

    int Count() const;
    QString Strings(int Index) const;
    void SetStrings(int Index, const QString& Value);
    // Puts S and a line break at the start of line Index, or, after the
    // last line, a line break and S at the end of a non-empty last line.
    void Insert(int Index, const QString& S);
    int Add(const QString& S);
    void Delete(int Index);
    void Clear();
    // Adds the lines without firing OnSelectionChange.
    void AddStrings(const QStringList& List);
    // Every line followed by CR LF.
    QString Text() const;
    // The whole text (RTF when it starts with "{\rtf"), without OnChange.
    void SetText(const QString& Value);
    // Between BeginUpdate and EndUpdate the edit does not redraw; the last
    // EndUpdate redraws it and fires OnChange.
    void BeginUpdate();
    void EndUpdate();

    void LoadFromStream(QIODevice& Stream);
    void SaveToStream(QIODevice& Stream);
    // Files: a file that cannot be opened raises EFOpenError, one that cannot
    // be written EFCreateError; the file is replaced only when complete.
    void LoadFromFile(const QString& FileName);
    void SaveToFile(const QString& FileName);

private:
    int FUpdateCount = 0;
};

class TMyRichEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit TMyRichEdit(QWidget* Parent = nullptr);
    ~TMyRichEdit() override;

    // ---- the views of the formats and the lines
    TTextAttributes2& SelAttributes();
    TTextAttributes2& DefAttributes();
    TParaAttributes2& Paragraph();
    TRichEditStrings& Lines() { return FLines; }
    bool PlainText() const { return FLines.PlainText; }
    void SetPlainText(bool Value) { FLines.PlainText = Value; }

    // The character format records the views read and write.
    TRichCharFormat GetCharFormat(TRichAttributeKind Kind) const;
    void SetCharFormat(TRichAttributeKind Kind, const TRichCharFormat& Format);

    // ---- selection and text
    int SelStart() const;
    void SetSelStart(int Value);
    int SelLength() const;
    void SetSelLength(int Value);
    // Paragraph ends as CR, line breaks within a paragraph as VT.
    QString SelText() const;
    void SetSelText(const QString& Value);
    // Copies at most Size - 1 characters and a closing 0; the number copied.
    int GetSelTextBuf(QChar* Buffer, int Size) const;
    // The caret's rectangle in the text area (of the edit's caret or of a
    // cursor), also in a paragraph whose lines the edit's layout keeps
    // (Qt's cursorRect knows only the lines Qt laid out).
    QRect CaretRect() const { return CaretRect(textCursor()); }
    QRect CaretRect(const QTextCursor& Cursor) const;
    // The caret's place in the text area, in pixels; setting it moves the
    // caret to the text at that point.
    QPoint CaretPos() const;
    void SetCaretPos(const QPoint& Value);
    // The number of characters the user may enter (0: no limit).
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);
    int TextLength() const;
    // Empties the text and clears the modified flag.
    void Clear();
    bool Modified() const;
    void SetModified(bool Value);
    // Without focus the selection is not shown.
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    // False: scroll bars that would hide stay shown, disabled.
    bool HideScrollBars() const { return FHideScrollBars; }
    void SetHideScrollBars(bool Value);
    // The background is not painted (the parent shows through).
    void SetTransparent(bool On);

    // ---- events
    std::function<void(QObject* Sender)> OnChange;
    std::function<void(QObject* Sender)> OnSelectionChange;
    // The size the content needs changed: Rect is the text area with the
    // content's height, in the text area's coordinates.
    std::function<void(QObject* Sender, const QRect& Rect)> OnResizeRequest;
    // An edit touches protected text in [StartPos, EndPos); it is refused
    // unless the handler sets AllowChange.
    std::function<void(QObject* Sender, int StartPos, int EndPos, bool& AllowChange)> OnProtectChange;
    // The edit is destroyed while the clipboard holds what it copied there;
    // the data stays unless the handler clears SaveClipboard.
    std::function<void(QObject* Sender, int NumObjects, int NumChars, bool& SaveClipboard)> OnSaveClipboard;

    // Fires OnSelectionChange and repaints the ruler.
    virtual void SelectionChanged();
    // Fires OnResizeRequest.
    virtual void RequestResize(const QRect& Rect);
    // Asks the protection handler about an edit of [Start, End); true when
    // the range holds no protected text or the handler allows the edit. An
    // insertion (Start = End) is protected inside protected text.
    bool ProtectedChangeAllowed(int Start, int End);

    // The whole content as RTF; a text that is not RTF loads as plain text.
    // Setting it empties the undo history.
    QString RtfText() const;
    void SetRtfText(const QString& Text);

    // The paragraph-format ruler over the edit (set by the ruler).
    QPointer<TRichParaFormat> ParaRuler;

    // Lays the text out exactly Millimetres wide, with no margin, and sizes
    // the control so that its text area holds it (2 pixels to spare); the
    // ruler follows.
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

    // The edit loads nothing a text names (no file, no address): every
    // resource is empty.
    QVariant loadResource(int Type, const QUrl& Name) override;

    using QTextEdit::inputMethodQuery;
    QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;

signals:
    // The selection or the caret moved (the paragraph ruler follows it).
    void SelectionChangedForRuler();

private slots:
    // Qt's control asks to show a rectangle (the caret's, or the mouse's
    // while selecting); the edit's layout gives the caret's rectangle in a
    // paragraph it lays out line by line.
    void ShowInView(const QRectF& Rect);
    // Qt's control repaints the caret and the selection where the lines it
    // knows lie; where the layout keeps a paragraph's lines the whole view
    // is repainted.
    void RepaintLines();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    void insertFromMimeData(const QMimeData* Source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;

private:
    friend class TRichEditStrings;
    friend class TParaAttributes2;
    // Makes the selected paragraphs a list of the kind (or none), indents
    // left as they are.
    // The numbering rule with the left indent it is compared with (the
    // paragraph view compares its snapshot's).
    void SetNumbering(TRichNumbering Value, int CurrentLeftIndent);
    void ApplyNumbering(TRichNumbering Value);
    int FScreenLogPixels = 96;
    TTextAttributes2 FSelAttributes{*this, TRichAttributeKind::rakSelection};
    TTextAttributes2 FDefAttributes{*this, TRichAttributeKind::rakDefaultText};
    TParaAttributes2 FParagraph{*this};
    TRichEditStrings FLines{*this};
    QTextCharFormat FDefaultFormat; // what the default text has besides the font
    TRichFaceHighlighter* FFaces = nullptr; // shows the text in the page's faces
    int FMaxLength = 0;
    bool FHideSelection = true;
    bool FHideScrollBars = true;
    int FChangeOff = 0;
    int FLastAnchor = -1, FLastPosition = -1;
    // In the paragraph that keeps its shaped text between layouts (a cursor
    // follows the edits, where a paragraph's handle may not).
    QTextCursor FShapedAt;
    QSize FLastRequested;
    mutable QPointer<QMimeData> FClipboardData;
    mutable int FClipboardObjects = 0;
    QMenu* FDefaultPopup = nullptr;
    QAction* FUndo = nullptr;
    QAction* FCut = nullptr;
    QAction* FCopy = nullptr;
    QAction* FPaste = nullptr;
    QAction* FDelete = nullptr;
    QAction* FSelectAll = nullptr;

    void MergeBlockFormat(const std::function<void(QTextBlockFormat&)>& Change);
    // Changes the format of every piece of the selection, or the caret's.
    void ChangeSelectionFormat(const std::function<void(QTextCharFormat&)>& Change);
    void CheckSelectionChange();
    void KeepCaretParagraphShaped();
    void CheckContentSize();
    void UpdateScrollBars();
    bool RangeProtected(int Start, int End) const;
    // Room left under MaxLength when Replaced characters go.
    int RoomFor(int Replaced) const;
    void DeleteSelectionGuarded();
    // The scroll box the edit stands in, when one shows it.
    QAbstractScrollArea* EnclosingScrollBox() const;
    // PageUp and PageDown: the caret a visible height up or down.
    void MovePage(bool Down, bool Select);
    // Up, Down, Home and End (with Shift) where a paragraph the layout keeps
    // line by line is involved; false where Qt's control moves the caret.
    bool MoveOverLines(QKeyEvent* Event);
    int FPreeditCursor = 0; // the caret's place in the text being composed
    // The word a double-click selected while its button is held: dragging
    // then selects word by word. Qt's control needs the lines it laid out
    // itself for both, so the edit does it in paragraphs laid out line by
    // line.
    int FWordStart = -1, FWordEnd = -1;
    // The selection from the double-clicked word to the word at Position.
    void SelectWordsTo(int Position);
};

// The program-wide hidden rich edit the drawing of rich text uses; made on
// first use, it lives until the application ends.
TMyRichEdit* GetSharedRichEdit();

// Draws RTF text into Rect of a painter's device and returns the text's
// height. Resolution gives the units per inch of Rect (0: the device's
// pixels); vertical alignment 0 top, 1 centred, 2 bottom. Text that does not
// fit the rectangle is cut off.
int DrawRichEditText(QPainter* Canvas, const QString& Rtf, const QRect& Rect, int Resolution, int VerticalAlignment);
