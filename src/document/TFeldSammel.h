// TFeldSammel: the collection field. It lists the recordings of the current
// medium one below the other; per recording it flows a sequence of items (a
// recording data field with an optional caption) along lines like words of a
// text. The first character of an item's separator is its layout code:
// gaps, separator texts, line breaks, fixed widths and multi-line values.
// Recordings get their own frames and fills or share one; separator lines
// can stand between them. Colours are ARGB and the separator length is a
// fraction of the inner width wherever the field holds them.
#pragma once
#include "document/TFeldBasis.h"

#include <memory>
#include <vector>

class TFillInfo;
class TFontInfo;
class TGPFontInfo;
struct TDataID;

// One item of a collection field.
struct TSammelInfo
{
    TDataID* DataField = nullptr; // catalogue entry, not owned; none when the code is unknown
    int Code = 0;                 // the stored data-field code, kept also when unknown
    int ValueStyle = 0;           // 0 the font's own, 1 normal, 2 bold, 3 italic, 4 bold italic
    QString Caption;
    int CaptionStyle = 0;
    QString Separator; // first character: the layout code; the whole: the separator text
    int MaxWidth = 0;  // model units; 0 automatic

    // The layout code: the separator's first character as a Windows-1252
    // byte, 0 for an empty separator.
    int LayoutCode() const;
    // What stands for an item whose data field this program run does not
    // know (its source is not connected): the item stays and says so.
    static QString MissingFieldText();
};

// Where the layout put one item of a recording (centred drawing frame).
struct TSammelPlaced
{
    QString Text;     // the value, the separator text or the caption drawn
    QRectF Rect;      // its layout rectangle
    bool Separator = false;
};

class TFeldSammel : public TFeldBasis
{
public:
    TFeldSammel(TFeldBereich* bereich, TPreview* view, float x, float y);
    ~TFeldSammel() override;

    // Appends an item; nothing when the data field is missing.
    void AddItem(TDataID* dataField, int valueStyle, int maxWidth, const QString& separator, int captionStyle,
                 const QString& caption);
    void AddItemCopy(const TSammelInfo& item);
    void ClearItems();

    const TFontInfo& GetFont() const;
    const TFontInfo& GetBereichFont() const;
    // The caption of an item for recording Index: "auto" at its start is
    // replaced by the data field's caption (empty when that is empty).
    static QString GetAutoCaption(int code, const QString& caption, int index);

    QString GetTypName() const override;
    void DrawShadow(TMyGraphics& graphics) override;
    void ReadFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) override;
    QString GetInspectorText() const override;
    bool UsesDatenFelder() const override;
    void Draw(TMyGraphics& graphics) override;
    bool IsVariable() const override;
    void Assign(const TFeldBasis& other) override;
    void CollectFonts(QStringList& fonts) const override;

    // The content in R (the drawing rectangle): fills, frames, separators
    // and the recordings. Placed, when given, receives every text drawn.
    void DrawContent(TMyGraphics& graphics, const QRectF& r, std::vector<TSammelPlaced>* placed = nullptr);
    void DrawSeparator(TMyGraphics& graphics, float y, const QRectF& inner);

    std::vector<std::unique_ptr<TSammelInfo>> Infos;
    std::unique_ptr<TFontInfo> Font;
    bool BereichsSchrift = true;
    int AufnAnz = 0;
    float AufnAbst = 100;
    bool Trenner = false;
    float TrennerDicke = 1;
    float TrennerLaenge = 0.8f;          // fraction of the inner width
    quint32 TrennerFarbe = 0xFFFF0000u; // ARGB
    quint8 TrennerStil = 0;
    quint8 TrennerAusr = 1;
    quint8 RahmenArt = 0;
    float RahmenDicke = 5;
    quint32 RahmenFarbe = 0xFFFF0000u; // ARGB
    quint8 FuellArt = 0;
    std::unique_ptr<TFillInfo> Fuellung;
    bool FuellEinzeln = true;
    float SpaceWidth = 0;
    float LineHeight = 0;

private:
    struct TDrawState;
    struct TMeasure;
    TMeasure MeasureItem(TDrawState& state, const TSammelInfo& item, int index, float available);
    QRectF LayoutRecording(TDrawState& state, int index, bool draw, float y, const QRectF& inner);
    void ReadCurrent(TReader& reader);
    void ReadOlder(TReader& reader);
    void ReadItems(TReader& reader);
};

// Makes the field kind known to the field factory.
void RegisterSammelFeld();
