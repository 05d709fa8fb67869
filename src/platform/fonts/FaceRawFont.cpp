#include "platform/fonts/FaceRawFont.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QThread>
#include <map>
#include <tuple>
#include <utility>

namespace gdi {
namespace {

// The face's file in Qt's font database, found by its names: a font from a
// known file goes to a printer or PDF as embedded text.
QFont NamedFont(const TFontFace& Face)
{
    QFont font(Face.FamilyName());
    font.setStyleName(Face.StyleName());
    return font;
}

QRawFont FromDatabase(const TFontFace& Face)
{
    QFont font = NamedFont(Face);
    font.setPixelSize(std::max(1, int(Face.UnitsPerEm())));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoFontMerging));
    return QRawFont::fromFont(font);
}

// The header table holds the file's checksum, revision and dates.
bool IsFace(const QRawFont& Raw, const TFontFace& Face)
{
    return Raw.isValid() && Raw.fontTable("head") == Face.TableData("head")
        && Raw.fontTable("cmap") == Face.TableData("cmap");
}

QRawFont Build(const TFontFace& Face)
{
    QRawFont raw = FromDatabase(Face);
    if (IsFace(raw, Face))
        return raw;
    // The name leads to another file: registered again, the face's own
    // file serves the name and its style.
    if (QFontDatabase::addApplicationFont(Face.FilePath()) >= 0) {
        raw = FromDatabase(Face);
        if (IsFace(raw, Face))
            return raw;
    }
    raw = QRawFont(Face.FilePath(), std::max(1, int(Face.UnitsPerEm())), QFont::PreferNoHinting);
    return IsFace(raw, Face) ? raw : QRawFont();
}

using TStore = std::map<std::pair<QString, int>, QRawFont>;
constexpr size_t kMaxFaces = 256;
TStore* Store = nullptr;
// The faces at the pixel sizes asked for: a raw font set to another size is
// a new font engine with an empty glyph cache, so each size is kept once.
using TSizedStore = std::map<std::tuple<QString, int, double>, QRawFont>;
constexpr size_t kMaxSized = 256;
TSizedStore* Sized = nullptr;

// The kept fonts are let go while the application ends, before the font
// machinery they hold on to is gone.
void DropStore()
{
    delete Sized;
    Sized = nullptr;
    delete Store;
    Store = nullptr;
}

} // namespace

QRawFont RawFontOfFace(const TFontFace& Face, double PixelSize)
{
    if (Face.FilePath().isEmpty())
        return QRawFont();
    // Raw fonts belong to the thread that made them: the interface thread,
    // which does the drawing, keeps one per face file (a document names few
    // fonts; the store is emptied when it grows large), other threads make
    // theirs each time.
    const QCoreApplication* app = QCoreApplication::instance();
    QRawFont raw;
    if (!app || QThread::currentThread() != app->thread()) {
        raw = Build(Face);
    } else {
        if (!Store) {
            Store = new TStore;
            Sized = new TSizedStore;
            qAddPostRoutine(DropStore);
        }
        const std::tuple<QString, int, double> sizedKey(Face.FilePath(), Face.FaceIndex(), PixelSize);
        if (const auto it = Sized->find(sizedKey); it != Sized->end())
            return it->second;
        const std::pair<QString, int> key(Face.FilePath(), Face.FaceIndex());
        if (const auto it = Store->find(key); it != Store->end()) {
            raw = it->second;
        } else {
            // A file that gives no raw font is remembered too, so it is not
            // registered again and again.
            raw = Build(Face);
            if (Store->size() >= kMaxFaces)
                Store->clear();
            Store->emplace(key, raw);
        }
    }
    if (!raw.isValid())
        return QRawFont();
    raw.setPixelSize(PixelSize);
    if (app && Sized && QThread::currentThread() == app->thread()) {
        if (Sized->size() >= kMaxSized)
            Sized->clear();
        Sized->emplace(std::tuple<QString, int, double>(Face.FilePath(), Face.FaceIndex(), PixelSize), raw);
    }
    return raw;
}

QFont QtFontOfFace(const TFontFace& Face)
{
    // making the raw font registers the file when its names lead elsewhere
    (void)RawFontOfFace(Face, std::max(1, int(Face.UnitsPerEm())));
    return NamedFont(Face);
}

} // namespace gdi
