// A font family by name, resolved by the program's one font catalogue, so
// that its text draws with the same font file as the outline text: installed
// scalable families by their name, the common Windows faces by their metric
// twins (Arial and Helvetica to Liberation Sans, Times New Roman and Times to
// Liberation Serif, Courier New and Courier to Liberation Mono); the generic
// families are those twins. Metrics are in design units of the face: cell
// ascent and descent are the OS/2 Windows ascent and descent, the line
// spacing is the larger of their sum and the horizontal-header ascent +
// descent + line gap.
#pragma once
#include "platform/fonts/TFontFace.h"
#include "platform/gdiplus/GPTypes.h"
#include <QFont>
#include <QRawFont>
#include <QString>
#include <memory>

class TGPFontFamily
{
public:
    // Unknown names leave the family unavailable (status FontFamilyNotFound).
    explicit TGPFontFamily(const QString& Name = QString());

    static TGPFontFamily GenericSansSerif();
    static TGPFontFamily GenericSerif();
    static TGPFontFamily GenericMonospace();
    // The family that draws a font name a document gives: the name's own
    // family (or its twin) when installed, else the generic sans-serif one.
    static TGPFontFamily OfDocumentFont(const QString& Name);

    std::unique_ptr<TGPFontFamily> Clone() const { return std::make_unique<TGPFontFamily>(*this); }
    TGPStatus GetLastStatus() const { return FStatus; }
    bool IsAvailable() const { return FStatus == TGPStatus::Ok; }
    // The name the family was asked for.
    QString GetFamilyName() const { return FName; }
    // True for the Windows symbol fonts whose signs have Unicode characters
    // (Wingdings).
    static bool IsWindowsSymbolFamily(const QString& Name);
    // The family that draws Text: this one, or for a Windows symbol font
    // that is not installed or lacks a sign of Text, a stand-in family of
    // the same name whose face has the signs as Unicode characters.
    TGPFontFamily ForText(const QString& Text, int Style) const;
    // The installed family that is used for it.
    QString GetFaceName() const { return FFace; }
    // Whether a face with the bold and italic bits of Style exists.
    bool IsStyleAvailable(int Style) const;

    int GetEmHeight(int Style = FontStyleRegular) const;
    int GetCellAscent(int Style = FontStyleRegular) const;
    int GetCellDescent(int Style = FontStyleRegular) const;
    int GetLineSpacing(int Style = FontStyleRegular) const;

    // Raw font of the file of the face that serves Style, at a pixel size.
    QRawFont MakeRawFont(int Style, double PixelSize) const;

    // The font file's face that serves Style (nullptr when unavailable).
    std::shared_ptr<const gdi::TFontFace> Face(int Style) const;
    // Text to lay out in the face's character map so that each character
    // draws the glyph the font layer gives it: symbol fonts address their
    // glyphs by the character's code page byte; other fonts keep the text.
    QString TextForFace(const QString& Text, int Style) const;

private:
    struct TMetrics
    {
        int EmHeight = 2048;
        int Ascent = 1854;
        int Descent = 434;
        int LineSpacing = 2355;
    };
    QString FName;
    QString FFace;
    TGPStatus FStatus = TGPStatus::FontFamilyNotFound;
    // The signs of the Windows symbol font FName are drawn from FFace by
    // their Unicode characters.
    bool FSignsFromStandIn = false;

    static uint8_t SymbolByte(char16_t Code);
    static QString StandInFace();

    TMetrics Metrics(int Style) const;
    // The face the catalogue matches for Style.
    std::shared_ptr<const gdi::TFontFace> FindFace(int Style) const;
};
