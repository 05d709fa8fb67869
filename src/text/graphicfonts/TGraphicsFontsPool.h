// TGraphicsFontsPool: the program-wide pool of graphic fonts, read from the
// graphic-font folder at start-up. Names are compared without case. A file
// the pool cannot read is skipped and reported (LoadErrors), never listed as
// an empty font, so it cannot be edited and overwritten.
#pragma once
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TGraphicFont;

class TGraphicsFontsPool
{
public:
    TGraphicsFontsPool() = default;
    ~TGraphicsFontsPool();
    TGraphicsFontsPool(const TGraphicsFontsPool&) = delete;
    TGraphicsFontsPool& operator=(const TGraphicsFontsPool&) = delete;

    // Empties the pool, then reads every "*.vif" of Folder; each file that
    // cannot be read adds a German line to LoadErrors.
    void ScanFolder(const QString& Folder);
    // Adds the font under its name; a font of the same name is replaced
    // (and freed). Returns the font.
    TGraphicFont* Add(std::unique_ptr<TGraphicFont> Font);
    int Count() const { return int(FFonts.size()); }
    // The fonts in name order.
    std::vector<TGraphicFont*> Fonts() const;
    QStringList GetNames() const;
    TGraphicFont* Find(const QString& Name) const;
    TGraphicFont* First() const;
    void Clear();

    // The files the last scan refused, one German line each.
    QStringList LoadErrors;

private:
    std::vector<std::unique_ptr<TGraphicFont>> FFonts;
};

// A number that changes whenever a font of the pool is added, replaced,
// edited or dropped: placed glyphs made before refer to glyphs that may be
// gone and are laid out again.
int GraphicFontsGeneration();
void GraphicFontsChanged();

// The folder of graphic fonts (ends with "/"): the common files folder plus
// "Grafik-Schriften/", or the folder a test set.
QString GraphicFontFolder();
void SetGraphicFontFolder(const QString& Folder);
// The program-wide pool.
TGraphicsFontsPool& GraphicFontPool();

// Start-up of the graphic fonts: the folder below CommonFolder, the shipped
// fonts of SharedFolder copied there when the folder is new, then the scan.
void StartGraphicFonts(const QString& CommonFolder, const QString& SharedFolder);
// Frees the decoded pictures, then the fonts.
void StopGraphicFonts();

// The German message of a graphic-font file that was refused.
QString GraphicFontRefusedText(const QString& FileName, const QString& Why);
