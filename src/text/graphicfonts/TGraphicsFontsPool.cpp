/*
 * Holds the loaded fonts sorted by name, which lets Add and Find use a binary search.
 * StartGraphicFonts sets the folder, fills it if it is new and scans it into the one static pool;
 * StopGraphicFonts empties that again. The pool owns the fonts and hands out plain pointers, so
 * Add and Clear raise the generation number to tell holders that theirs may be stale.
 */
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include "foundation/runtime/Basics.h"
#include "text/graphicfonts/TGFCharPool.h"
#include "text/graphicfonts/TGraphicFont.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

QString Folder;
int Generation = 0;

// Must order names exactly as the equality checks in Add and Find compare them. A pooled font
// renamed in place could break the order and no longer be found.
bool NameLess(const std::unique_ptr<TGraphicFont>& A, const QString& B)
{
    return A->Name.compare(B, Qt::CaseInsensitive) < 0;
}

} // namespace

TGraphicsFontsPool::~TGraphicsFontsPool()
{
    Clear();
}

void TGraphicsFontsPool::ScanFolder(const QString& Dir)
{
    Clear();
    LoadErrors.clear();
    const QFileInfoList Files =
        QDir(Dir).entryInfoList({QStringLiteral("*.vif")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& Info : Files) {
        auto Font = std::make_unique<TGraphicFont>();
        try {
            Font->LoadFromFile(Info.absoluteFilePath());
        } catch (const Exception& E) {
            // The file stays as it is; it is neither listed nor editable.
            LoadErrors.append(GraphicFontRefusedText(Info.fileName(), E.Message()));
            WriteDebugProtocol(LoadErrors.last());
            // The refused font is freed here and the scan goes on with the next file.
            continue;
        }
        Add(std::move(Font));
    }
}

TGraphicFont* TGraphicsFontsPool::Add(std::unique_ptr<TGraphicFont> Font)
{
    GraphicFontsChanged();
    // Finds the first name not less than the new one: with "Antik" and "Rund" pooled, "Blumen"
    // goes before "Rund", while "RUND" replaces "Rund". Font must not be null, as its name is read
    // here.
    auto It = std::lower_bound(FFonts.begin(), FFonts.end(), Font->Name, NameLess);
    if (It != FFonts.end() && (*It)->Name.compare(Font->Name, Qt::CaseInsensitive) == 0) {
        *It = std::move(Font);
        return It->get();
    }
    return FFonts.insert(It, std::move(Font))->get();
}

std::vector<TGraphicFont*> TGraphicsFontsPool::Fonts() const
{
    std::vector<TGraphicFont*> Out;
    for (const auto& F : FFonts)
        Out.push_back(F.get());
    return Out;
}

QStringList TGraphicsFontsPool::GetNames() const
{
    QStringList Out;
    for (const auto& F : FFonts)
        Out.append(F->Name);
    return Out;
}

TGraphicFont* TGraphicsFontsPool::Find(const QString& Name) const
{
    auto It = std::lower_bound(FFonts.begin(), FFonts.end(), Name, NameLess);
    if (It != FFonts.end() && (*It)->Name.compare(Name, Qt::CaseInsensitive) == 0)
        return It->get();
    return nullptr;
}

TGraphicFont* TGraphicsFontsPool::First() const
{
    return FFonts.empty() ? nullptr : FFonts.front().get();
}

void TGraphicsFontsPool::Clear()
{
    GraphicFontsChanged();
    FFonts.clear();
}

int GraphicFontsGeneration()
{
    return Generation;
}

void GraphicFontsChanged()
{
    ++Generation;
}

QString GraphicFontFolder()
{
    return Folder;
}

void SetGraphicFontFolder(const QString& Dir)
{
    // An empty folder stays empty, since adding the slash would turn it into the root directory.
    Folder = Dir.isEmpty() || Dir.endsWith(QLatin1Char('/')) ? Dir : Dir + QLatin1Char('/');
}

TGraphicsFontsPool& GraphicFontPool()
{
    static TGraphicsFontsPool Pool;
    return Pool;
}

void StartGraphicFonts(const QString& CommonFolder, const QString& SharedFolder)
{
    // Both folder arguments must end with "/", because the name is simply appended.
    const QString Name = QStringLiteral("Grafik-Schriften/");
    SetGraphicFontFolder(CommonFolder + Name);
    // Shipped fonts are copied only when the folder is missing, so one the user deleted does not
    // return at the next start.
    if (!QFileInfo(Folder).isDir()) {
        QDir().mkpath(Folder);
        const QDir Shipped(SharedFolder + Name);
        for (const QString& File : Shipped.entryList({QStringLiteral("*.vif")}, QDir::Files))
            QFile::copy(Shipped.filePath(File), Folder + File);
    }
    GraphicFontPool().ScanFolder(Folder);
}

void StopGraphicFonts()
{
    GlyphPictureCache().Clear();
    GraphicFontPool().Clear();
}

QString GraphicFontRefusedText(const QString& FileName, const QString& Why)
{
    // Both texts go in with a single arg call, so a "%2" inside a file name is not taken for a
    // placeholder.
    return QStringLiteral("Die Grafik-Schrift \"%1\" wurde nicht geladen: %2").arg(FileName, Why);
}
