// TFeldText: the text field. It shows a fixed text or a value of the current
// medium: a medium data field, or one line per recording of the medium for
// a recording data field. A single value is drawn as outline text with the
// text effects; several recordings as a list of lines with separator lines
// between them.
#pragma once
#include "document/TFeldTextBasis.h"

struct TDataID;

// Content sources of a text field.
enum : quint8 {
    tqMedium = 0,    // "Medien-Infos"
    tqAufnahme = 1,  // "Titel-Infos"
    tqFest = 2,      // "Festgelegter Text"
    tqMengentext = 3 // quantity text of older documents
};

class TFeldText : public TFeldTextBasis
{
public:
    TFeldText(TFeldBereich* bereich, TPreview* view, float x, float y);

    QString GetTypName() const override;
    // Sizes below 10 mm become 10 mm.
    void SetHeight(float value) override;
    void SetWidth(float value) override;
    void ReadFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) override;
    // The first value, cut at its first line break or after 25 characters
    // with "...".
    QString GetInspectorText() const override;
    bool UsesDatenFelder() const override;
    bool IsVariable() const override;
    void Assign(const TFeldBasis& other) override;
    void DrawContent(TMyGraphics& graphics, const QRectF& drawRect, const QRectF& contentRect) override;
    // The text takes the same side (0, 1, 2) in the field.
    void AlignContentInBereich(bool across, int side) override;

    // The value shown for the recording Index: the medium value, the
    // recording's value (the short name for symbol fields), the fixed text
    // ("<???>" when empty), "Mengentext" for source 3.
    QString GetText(int index) const;
    bool IsMengentext() const { return TextQuelle == tqMengentext; }
    // Code of the data field shown (0xFF00 without one).
    int DatenCode() const;

    // Outline text with the effects; the glyph cache follows the text.
    void DrawEffectText(TMyGraphics& graphics, const QRectF& drawRect, const QString& text, const QRectF& contentRect);
    // One line (or symbol) per recording, separators between them.
    void DrawRecordLines(TMyGraphics& graphics, const QRectF& rect);
    void DrawSeparator(TMyGraphics& graphics, float y, const QRectF& rect);

    quint8 TextQuelle = tqFest;
    TDataID* DatenQuelle = nullptr; // a catalogue entry, not owned
    int AufnAnz = 0;                // recordings shown; 0 all
    float AufnAbst = 10;
    bool Trenner = true;
    float TrennerDicke = 1;
    float TrennerLaenge = 0.8f;
    quint32 TrennerFarbe = 0xFFFF0000u;
    quint8 TrennerStil = 0;
    QString Text2;
    QString PathText;

private:
    void ReadCurrent(TReader& reader);
    void ReadOlder(TReader& reader);
    void ReadOldest(TReader& reader);
    void SetDatenCode(int code);
    // A stored code the catalogue does not offer in this run (its data
    // source is not connected): kept, so that saving writes it back.
    int FUnknownCode = 0;
};
