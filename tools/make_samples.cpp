// Writes the sample layouts that the first start of the program copies into
// the user's layout folder, and the photo they show, which goes into the
// picture folder: a CD label, a jewel-case inlay with its spines, a booklet
// of four pages, a DVD case cover and a Blu-ray case cover. The documents are
// made with the program's own fields and fills on the sheet types of the
// shipped sheet-schema file, so that their sheet types are the user's; the
// photo is drawn here (an evening lake) and embedded in every document.
//   mv_make_samples <sheet-schema file> <output folder>
#include "document/TBlaetterPool.h"
#include "document/TBlattInfo.h"
#include "document/TFeldBild.h"
#include "document/TFeldFlaeche.h"
#include "document/TFeldText.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "fills/TBlendInfo.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "pictures/TBild.h"
#include "shell/ProgramStartup.h"
#include "text/TFontInfo.h"
#include "text/TTextInfo.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

const QString PhotoName = QStringLiteral("Abendstimmung am See.jpg");

// ---------------------------------------------------------------------------
// The photo: an evening lake under a glowing sky, with hills, the sun's
// glitter on the water, reeds in front and the grain of a camera picture.

QImage EveningLake()
{
    constexpr int W = 1800, H = 1200;
    const int Horizon = H * 58 / 100;
    const QPointF Sun(W * 0.63, Horizon - 70);
    QImage Image(W, H, QImage::Format_RGB32);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);

    QLinearGradient Sky(0, 0, 0, Horizon);
    Sky.setColorAt(0.0, QColor(0x1b, 0x24, 0x5c));
    Sky.setColorAt(0.45, QColor(0x7a, 0x3f, 0x82));
    Sky.setColorAt(0.75, QColor(0xe0, 0x6d, 0x5a));
    Sky.setColorAt(1.0, QColor(0xff, 0xb8, 0x5c));
    P.fillRect(QRect(0, 0, W, Horizon), Sky);
    QRadialGradient Glow(Sun, 520);
    Glow.setColorAt(0.0, QColor(255, 236, 170, 230));
    Glow.setColorAt(0.15, QColor(255, 200, 120, 150));
    Glow.setColorAt(1.0, QColor(255, 160, 90, 0));
    P.fillRect(QRect(0, 0, W, Horizon), Glow);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(255, 246, 214));
    P.drawEllipse(Sun, 58, 58);

    // Two ranges of hills, the far one lighter.
    QRandomGenerator Random(20240721);
    for (int Range = 0; Range < 2; ++Range) {
        QPainterPath Hills;
        Hills.moveTo(0, Horizon);
        const double Height = Range == 0 ? 150 : 95;
        const double Phase = Range == 0 ? 0.4 : 2.1;
        for (int X = 0; X <= W; X += 6) {
            const double T = double(X) / W;
            const double Y = Horizon - Height * (0.55 + 0.25 * std::sin(T * 7.3 + Phase) + 0.15 * std::sin(T * 17.1 + 2 * Phase)
                                                 + 0.05 * std::sin(T * 41.0 + Phase));
            Hills.lineTo(X, Y);
        }
        Hills.lineTo(W, Horizon);
        Hills.closeSubpath();
        P.setBrush(Range == 0 ? QColor(0x5a, 0x3a, 0x6e) : QColor(0x2e, 0x22, 0x46));
        P.drawPath(Hills);
    }

    // The lake mirrors the sky, darker towards the shore.
    QLinearGradient Water(0, Horizon, 0, H);
    Water.setColorAt(0.0, QColor(0xd9, 0x84, 0x6a));
    Water.setColorAt(0.25, QColor(0x8a, 0x4c, 0x7a));
    Water.setColorAt(1.0, QColor(0x17, 0x1c, 0x44));
    P.fillRect(QRect(0, Horizon, W, H - Horizon), Water);
    // Glitter of the sun on the waves.
    for (int I = 0; I < 900; ++I) {
        const double Depth = std::pow(Random.generateDouble(), 1.6);
        const double Y = Horizon + 4 + Depth * (H - Horizon - 10);
        const double Spread = 40 + Depth * 260;
        const double X = Sun.x() + (Random.generateDouble() * 2 - 1) * Spread;
        const double Length = 6 + Random.generateDouble() * (10 + Depth * 40);
        const int Alpha = int(200 * (1 - Depth) + 30);
        P.setPen(QPen(QColor(255, 226, 160, Alpha), 1.5 + Depth * 2.5));
        P.drawLine(QPointF(X - Length / 2, Y), QPointF(X + Length / 2, Y));
    }
    // Reeds at both sides of the shore.
    P.setBrush(Qt::NoBrush);
    for (int I = 0; I < 140; ++I) {
        const bool Left = I % 2 == 0;
        const double X = Left ? Random.generateDouble() * 330 : W - Random.generateDouble() * 260;
        const double Top = H - 120 - Random.generateDouble() * 300;
        const double Bend = (Random.generateDouble() - 0.5) * 60;
        QPainterPath Stalk;
        Stalk.moveTo(X, H);
        Stalk.quadTo(X + Bend / 3, (H + Top) / 2, X + Bend, Top);
        P.setPen(QPen(QColor(0x0e, 0x0c, 0x1c), 2 + Random.generateDouble() * 3));
        P.drawPath(Stalk);
        if (I % 5 == 0) {
            P.setBrush(QColor(0x14, 0x10, 0x20));
            P.drawEllipse(QPointF(X + Bend, Top), 5, 22);
            P.setBrush(Qt::NoBrush);
        }
    }
    P.end();

    // The grain and the darker corners of a camera picture.
    for (int Y = 0; Y < H; ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
        for (int X = 0; X < W; ++X) {
            const double Dx = (X - W / 2.0) / W, Dy = (Y - H / 2.0) / H;
            const double Vignette = 1.0 - 0.55 * (Dx * Dx + Dy * Dy);
            const int Grain = int(Random.bounded(17)) - 8;
            auto Channel = [&](int V) { return std::clamp(int(V * Vignette) + Grain, 0, 255); };
            Line[X] = qRgb(Channel(qRed(Line[X])), Channel(qGreen(Line[X])), Channel(qBlue(Line[X])));
        }
    }
    return Image;
}

// ---------------------------------------------------------------------------
// Fields, placed in model units (tenths of a millimetre) relative to the
// top left corner of their area.

struct TPage
{
    TLayoutDocument& Doc;
    int Kind;

    TLayoutBereich* Area(int Index) const { return Doc.Layout().GetSeite(Kind)->GetBereich(Index); }

    template <class T> T* Add(std::unique_ptr<T> Feld, float W, float H, float Angle = 0)
    {
        Feld->SetWidth(W);
        Feld->SetHeight(H);
        if (Angle != 0)
            Feld->SetAngle(Angle);
        Feld->IsNew = false;
        return static_cast<T*>(Doc.Felder(Kind).AddFeld(std::move(Feld)));
    }

    // An area field filled with a colour or a vertical gradient.
    TFeldFlaeche* Fill(int Index, QRectF R, ARGB Top, ARGB Bottom)
    {
        const QRectF A = Area(Index)->GetDrawRect();
        auto F = std::make_unique<TFeldFlaeche>(Area(Index), nullptr, float(A.left() + R.left()),
                                                float(A.top() + R.top()));
        F->Fuellung->Filled = true;
        if (Top == Bottom)
            F->Fuellung->SetSolidColor(Top);
        else
            F->Fuellung->SetBlending(*TFillBlending::CreateBlend(bfVert, Top, Bottom));
        return Add(std::move(F), float(R.width()), float(R.height()));
    }

    // The photo, cut to the field by its height or its width. The document
    // keeps the photo's own bytes, as the picture dialog takes a file.
    TFeldBild* Photo(int Index, QRectF R, const QString& Path, quint8 Format = bfHoehe)
    {
        const QRectF A = Area(Index)->GetDrawRect();
        auto F = std::make_unique<TFeldBild>(Area(Index), nullptr, float(A.left() + R.left()),
                                             float(A.top() + R.top()));
        if (!F->Bild->LoadFile(Path))
            throw Exception(QStringLiteral("Das Foto \"%1\" kann nicht gelesen werden.").arg(Path));
        F->Bild->DateiName = QFileInfo(Path).fileName();
        F->AlignPic = false;
        F->Bild->BildFormat = Format;
        auto* Added = Add(std::move(F), float(R.width()), float(R.height()));
        Added->UpdateBildRect(Added->EditRect);
        return Added;
    }

    // A text in its own font; several lines are separated by "\n".
    TFeldText* Text(int Index, QRectF R, const QString& Content, float Points, ARGB Colour, bool Bold = false,
                    int Align = 1, float Angle = 0, const char* Family = "Liberation Sans")
    {
        const QRectF A = Area(Index)->GetDrawRect();
        auto F = std::make_unique<TFeldText>(Area(Index), nullptr, float(A.left() + R.left()),
                                             float(A.top() + R.top()));
        F->BereichsSchrift = false;
        F->Font->SetName(QString::fromLatin1(Family));
        F->Font->SetSize(Points);
        F->Font->SetColor(Colour);
        F->Font->SetBold(Bold);
        F->TextInfo->Alignment = quint8(Align);
        // Several lines and wrapped paragraphs start at the top.
        F->TextInfo->MultiLine = Content.contains(QLatin1Char('\n')) || Content.size() > 80;
        F->TextInfo->WordWrap = F->TextInfo->MultiLine;
        if (F->TextInfo->MultiLine)
            F->TextInfo->VertAlign = 0;
        QString Lines = Content;
        Lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        F->SetText(Lines);
        return Add(std::move(F), float(R.width()), float(R.height()), Angle);
    }

    // A text turned to run along the upright Band (a spine), centred in it.
    TFeldText* Spine(int Index, QRectF Band, const QString& Content, float Points, ARGB Colour, float Angle)
    {
        const QPointF C = Band.center();
        const QRectF Turned(C.x() - Band.height() / 2, C.y() - Band.width() / 2, Band.height(), Band.width());
        return Text(Index, Turned, Content, Points, Colour, true, 1, Angle);
    }
};

const TBlattInfo* SheetType(const QString& Name)
{
    for (int I = 0; I < BlaetterPool().Count(); ++I)
        if (BlaetterPool().Items(I)->Name == Name)
            return BlaetterPool().Items(I);
    throw Exception(QStringLiteral("Der Blatttyp \"%1\" fehlt in der Datei mit den Blatt-Aufteilungen.").arg(Name));
}

// A new document on the sheet type; Build puts its fields; the document is
// saved as Name in Folder.
void MakeSample(const QString& Folder, const QString& Name, const QString& Sheet,
                const std::function<void(TPage&)>& Build)
{
    const TBlattInfo* Info = SheetType(Sheet);
    TLayoutDocument Doc;
    Doc.Layout().SetBlattInfo(Info->Kind, const_cast<TBlattInfo*>(Info));
    Doc.Layout().ApplyBlattInfo(*Info);
    TPage Page{Doc, Info->Kind};
    Build(Page);
    Doc.Save(QDir(Folder).filePath(Name), false);
}

// Colours of the samples.
constexpr ARGB White = 0xFFFFFFFFu;
constexpr ARGB Cream = 0xFFFFF1D6u;
constexpr ARGB Night = 0xFF171C44u;
constexpr ARGB Dusk = 0xFF5A3A6Eu;
constexpr ARGB Veil = 0x99171C44u;
constexpr ARGB BluRayBlue = 0xFF0A4EA8u;

const QString TrackList = QStringLiteral(
    "1. Abendlicht (3:42)\n2. Über dem Wasser (4:05)\n3. Schilf im Wind (3:18)\n4. Die letzte Fähre (4:51)\n"
    "5. Glühwürmchen (2:57)\n6. Sommerregen (3:36)\n7. Am Steg (4:12)\n8. Sternenhimmel (5:03)\n"
    "9. Heimweg (3:29)");

void BuildSamples(const QString& Folder, const QString& Photo)
{
    // A CD label: the photo over the whole disc, the title on a veil.
    MakeSample(Folder, QStringLiteral("Beispiel CD-Etikett"),
               QStringLiteral("CD/DVD-Etiketten A4, 2 je Blatt (117 mm, Loch 41 mm)"), [&](TPage& P) {
                   P.Photo(0, QRectF(-30, -30, 1230, 1230), Photo);
                   P.Fill(0, QRectF(-30, 160, 1230, 250), Veil, Veil);
                   P.Text(0, QRectF(60, 175, 1050, 140), QStringLiteral("Sommerabend"), 26, White, true);
                   P.Text(0, QRectF(60, 310, 1050, 80), QStringLiteral("Lieder am See"), 13, Cream);
                   P.Text(0, QRectF(160, 880, 850, 80), QStringLiteral("Die Uferlichter · 2024"), 11, White, true);
               });

    // A jewel-case inlay: the track list on the back, the title on both
    // spines.
    MakeSample(Folder, QStringLiteral("Beispiel Inlaycard"), QStringLiteral("Inlaycard Jewel-Case A4, 2 je Blatt"),
               [&](TPage& P) {
                   const QRectF Back = P.Area(1)->GetDrawRect();
                   const float W = float(Back.width()), H = float(Back.height());
                   // The bleed reaches beyond the outer edges only; the
                   // spines lie beside the back.
                   P.Fill(1, QRectF(0, -30, W, H + 60), Dusk, Night);
                   P.Photo(1, QRectF(0, -30, W, 420), Photo, bfBreite);
                   P.Text(1, QRectF(60, 420, W - 120, 110), QStringLiteral("Sommerabend – Lieder am See"), 15, White,
                          true);
                   P.Text(1, QRectF(120, 540, W - 240, 520), TrackList, 9.5f, Cream, false, 0);
                   P.Text(1, QRectF(60, H - 90, W - 120, 60),
                          QStringLiteral("Aufgenommen im Sommer 2024 am Ufer des Sees"), 7, Cream);
                   for (int Spine : {0, 2}) {
                       const QRectF S = P.Area(Spine)->GetDrawRect();
                       P.Fill(Spine, QRectF(Spine == 0 ? -30 : 0, -30, S.width() + 30, S.height() + 60), Night, Night);
                       P.Spine(Spine, QRectF(0, 50, S.width(), S.height() - 100),
                               QStringLiteral("DIE UFERLICHTER · SOMMERABEND"), 7, White, Spine == 0 ? 270 : 90);
                   }
               });

    // A booklet of four pages: the cover, a foreword, the credits and the
    // back.
    MakeSample(Folder, QStringLiteral("Beispiel Booklet"), QStringLiteral("Booklet 4 Seiten (120 x 120 mm)"),
               [&](TPage& P) {
                   const QRectF Page = P.Area(0)->GetDrawRect();
                   const float W = float(Page.width()), H = float(Page.height());
                   // Page 1 is the right half of the outside, page 4 the
                   // left; pages 2 and 3 the inside. The bleed reaches
                   // beyond the outer edges only.
                   const QRectF Left(-30, -30, W + 30, H + 60), Right(0, -30, W + 30, H + 60);
                   P.Photo(0, Right, Photo);
                   P.Fill(0, QRectF(0, 80, W + 30, 230), Veil, Veil);
                   P.Text(0, QRectF(50, 95, W - 100, 130), QStringLiteral("Sommerabend"), 24, White, true);
                   P.Text(0, QRectF(50, 220, W - 100, 70), QStringLiteral("Lieder am See"), 12, Cream);
                   P.Fill(1, Left, Cream, Cream);
                   P.Text(1, QRectF(80, 80, W - 160, 110), QStringLiteral("Vorwort"), 16, Dusk, true, 0);
                   P.Text(1, QRectF(80, 220, W - 160, H - 300),
                          QStringLiteral("An langen Sommerabenden haben wir am Ufer gesessen, bis die Sonne hinter "
                                         "den Hügeln verschwand. Aus diesen Stunden sind die neun Lieder dieser "
                                         "CD entstanden: leise, warm und ein wenig wehmütig.\n\nWir wünschen "
                                         "Ihnen viel Freude beim Hören!"),
                          10, Night, false, 0, 0, "Liberation Serif");
                   P.Fill(2, Right, Cream, Cream);
                   P.Text(2, QRectF(80, 80, W - 160, 110), QStringLiteral("Mitwirkende"), 16, Dusk, true, 0);
                   P.Text(2, QRectF(80, 220, W - 160, H - 300),
                          QStringLiteral("Anna Weidner – Gesang, Gitarre\nJonas Brückner – Klavier, Akkordeon\n"
                                         "Maren Schulte – Kontrabass\nPaul Große – Schlagzeug\n\nAufnahme und "
                                         "Mischung: Tonstudio am Hafen\nFoto: Abendstimmung am See"),
                          10, Night, false, 0, 0, "Liberation Serif");
                   P.Fill(3, Left, Dusk, Night);
                   P.Text(3, QRectF(80, 80, W - 160, 110), QStringLiteral("Titel"), 16, White, true, 0);
                   P.Text(3, QRectF(80, 220, W - 160, H - 300), TrackList, 10, Cream, false, 0);
               });

    // A DVD case cover: back, spine and front in one piece.
    const auto CaseCover = [&](TPage& P, float Spine, const QString& Title, const QString& Subtitle,
                               const QString& About, const QString& Facts, ARGB SpineColour, bool BluRay) {
        const QRectF All = P.Area(0)->GetDrawRect();
        const float W = float(All.width()), H = float(All.height());
        const float Half = (W - Spine) / 2;
        P.Fill(0, QRectF(-30, -30, Half + 30, H + 60), Dusk, Night);
        P.Fill(0, QRectF(Half, -30, Spine, H + 60), SpineColour, SpineColour);
        P.Photo(0, QRectF(Half + Spine, -30, Half + 30, H + 60), Photo);
        const float Top = BluRay ? 150 : 100;
        if (BluRay) {
            P.Fill(0, QRectF(Half + Spine, -30, Half + 30, 150), BluRayBlue, BluRayBlue);
            P.Text(0, QRectF(Half + Spine + 40, 15, Half - 80, 90), QStringLiteral("Blu-ray Disc"), 12, White, true);
        }
        P.Fill(0, QRectF(Half + Spine, Top + 40, Half + 30, 300), Veil, Veil);
        P.Text(0, QRectF(Half + Spine + 60, Top + 60, Half - 120, 160), Title, 24, White, true);
        P.Text(0, QRectF(Half + Spine + 60, Top + 220, Half - 120, 90), Subtitle, 12, Cream);
        P.Spine(0, QRectF(Half, 80, Spine, H - 160), Title, 9, White, 90);
        P.Text(0, QRectF(120, 120, Half - 240, 110), Title, 16, White, true, 0);
        P.Text(0, QRectF(120, 260, Half - 240, H - 560), About, 10, Cream, false, 0, 0, "Liberation Serif");
        P.Text(0, QRectF(120, H - 260, Half - 240, 140), Facts, 8, Cream, false, 0);
    };
    MakeSample(Folder, QStringLiteral("Beispiel DVD-Cover"),
               QStringLiteral("DVD-Cover 273 x 183 mm (Rücken 14 mm nicht markiert)"), [&](TPage& P) {
                   CaseCover(P, 140, QStringLiteral("Sommer am See"), QStringLiteral("Ein Reisefilm"),
                             QStringLiteral("Ein Sommer lang begleitet der Film die Menschen am See: die Fischer am "
                                            "frühen Morgen, die Segler am Nachmittag und die stillen Abende am "
                                            "Ufer, wenn die Sonne hinter den Hügeln versinkt.\n\nMit Musik von "
                                            "den Uferlichtern."),
                             QStringLiteral("Laufzeit ca. 92 Minuten · Sprache: Deutsch · Bildformat 16:9\n"
                                            "Extras: Fotogalerie, Karte der Reise"),
                             Night, false);
               });
    MakeSample(Folder, QStringLiteral("Beispiel Blu-ray-Cover"),
               QStringLiteral("Blu-ray-Cover 273 x 150 mm (Rücken 14 mm nicht markiert)"), [&](TPage& P) {
                   CaseCover(P, 140, QStringLiteral("Abendlicht"), QStringLiteral("Naturfilm in HD"),
                             QStringLiteral("Wenn der Tag zur Ruhe kommt, beginnt am See ein eigenes Leben. Der "
                                            "Film zeigt in ruhigen Bildern, wie Licht und Farben sich verändern, "
                                            "bis die ersten Sterne über dem Wasser stehen."),
                             QStringLiteral("Laufzeit ca. 58 Minuten · Sprache: Deutsch · 1080p"), BluRayBlue, true);
               });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sheet-schema file> <output folder>\n", argv[0]);
        return 2;
    }
    // The program's start-up runs on a home of its own and without a screen,
    // so that making the samples touches nothing of the user's.
    QTemporaryDir Home;
    if (!Home.isValid())
        return 1;
    for (const char* Name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        qputenv(Name, QFile::encodeName(Home.path() + QLatin1Char('/') + QLatin1String(Name)));
    QDir().mkpath(Home.path() + QStringLiteral("/XDG_RUNTIME_DIR"));
    QFile::setPermissions(Home.path() + QStringLiteral("/XDG_RUNTIME_DIR"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mervalo"));
    QApplication::setOrganizationName(QStringLiteral("Varno"));

    const QString Schema = QString::fromLocal8Bit(argv[1]);
    const QString Folder = QString::fromLocal8Bit(argv[2]);
    int Result = 0;
    StartProgram();
    RegisterProgramFonts();
    try {
        if (!QDir().mkpath(Folder))
            throw Exception(QStringLiteral("Das Verzeichnis \"%1\" kann nicht angelegt werden.").arg(Folder));
        if (ReadSheetSchemaFile(BlaetterPool(), Schema) != ssOk)
            throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(Schema));
        // The photo lies in the picture folder after the first start: the
        // documents name it without a folder.
        const QString Photo = QDir(Folder).filePath(PhotoName);
        if (!EveningLake().save(Photo, "JPG", 88))
            throw Exception(QStringLiteral("Das Foto \"%1\" kann nicht geschrieben werden.").arg(Photo));
        BuildSamples(Folder, Photo);
    } catch (const Exception& E) {
        std::fprintf(stderr, "%s\n", qPrintable(E.Message()));
        Result = 1;
    }
    EndProgram();
    return Result;
}
