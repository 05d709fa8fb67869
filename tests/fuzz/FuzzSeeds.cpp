// Writes the seed files of the fuzz targets, one folder per target, made by
// the program's own writers (and by pxlib and libgsf where the program only
// reads a format), so that each target starts from real files of its format
// and the seeds follow the formats when they change. Fixtures of the tests
// (tests/data) are added by the build beside these.
//   mv_fuzz_seeds <output folder>
#include "FuzzLayout.h"
#include "common/BadPictures.h"
#include "common/FarMetafiles.h"
#include "common/OleTestSupport.h"
#include "common/RunLengthDib.h"
#include "common/SiblingDatabases.h"
#include "common/StreamTestSupport.h"
#include "platform/paradox/ParadoxTestTables.h"

#include "backup/AutoBackup.h"
#include "backup/ZipCompress.h"
#include "datasources/MediumData.h"
#include "datasources/MediumFiles.h"
#include "document/FeldFactory.h"
#include "document/FieldClipboard.h"
#include "document/TFeldBasis.h"
#include "document/TFeldBild.h"
#include "document/TFeldFlaeche.h"
#include "document/TFeldForm.h"
#include "document/TFeldGrafik.h"
#include "document/TFeldGrafikText.h"
#include "document/TFeldGruppe.h"
#include "document/TFeldLinie.h"
#include "document/TFeldMengenText.h"
#include "document/TFeldObjekt.h"
#include "document/TFeldRahmen.h"
#include "document/TFeldSammel.h"
#include "document/TFeldShape.h"
#include "document/TFeldStrichcode.h"
#include "document/TFeldText.h"
#include "document/TFelder.h"
#include "document/TMVL_FeldTabelle.h"
#include "document/FrameCorners.h"
#include "document/TLayoutDocument.h"
#include "document/TPreviewImage.h"
#include "fills/FillsStartup.h"
#include "fills/PatternKinds.h"
#include "fills/TFeldSchatten.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "fills/TGPTextures.h"
#include "fills/TLineInfo.h"
#include "fills/TPatternBasic.h"
#include "fills/TPatternFill.h"
#include "fills/TStrukturen.h"
#include "foundation/drawing/PictureRecords.h"
#include "foundation/drawing/TLineStyle.h"
#include "foundation/runtime/Compression.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/services/TDataID.h"
#include "foundation/settings/RegistryHelpers.h"
#include "foundation/settings/TMyMemIniFile.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/TBild.h"
#include "pictures/TMemBilder.h"
#include "pictures/VgfStuff.h"
#include "pictures/gallery/GalleryProtocol.h"
#include "pictures/gallery/GallerySettings.h"
#include "platform/base/Cp1252.h"
#include "platform/crypto/TCryptClass.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/registry/TRegistryStore.h"
#include "platform/richedit/RtfReader.h"
#include "platform/richedit/RtfWriter.h"
#include "shapes/TGPExtPolygons.h"
#include "shapes/catalogue/ShapeCatalogue.h"
#include "text/TFontInfo.h"
#include "text/TSchriftInfo.h"
#include "text/TTextInfo.h"
#include "text/graphicfonts/TGFCharInfo.h"
#include "text/graphicfonts/TGraphicFont.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>

namespace {

// Set once by main from the command line before the seed functions run; Put builds each path from
// it.
QString OutFolder;

// Writes one seed as OutFolder/Target/Name, making the folder on the way. A file of the same name
// is overwritten, so names must differ within a target or a later seed replaces an earlier one.
// The folder is not emptied first: seeds from an earlier run whose names are no longer written
// stay there. A failure throws, which main turns into exit code 1.
void Put(const char* Target, const QString& Name, const QByteArray& Bytes)
{
    const QString Folder = OutFolder + QLatin1Char('/') + QLatin1String(Target);
    QDir().mkpath(Folder);
    QFile F(Folder + QLatin1Char('/') + Name);
    // Comparing the written count with the size also catches a short write, for example on a full
    // disk, which would otherwise leave a truncated seed behind without notice.
    if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate) || F.write(Bytes) != Bytes.size())
        throw Exception(QStringLiteral("cannot write ") + F.fileName());
}

// The plain bytes a fuzz target reads before the record itself, such as a selector and a version.
// Each value is cut to its low byte, so callers must stay within 0 to 255.
QByteArray Head(std::initializer_list<int> Values)
{
    QByteArray Bytes;
    for (int V : Values)
        Bytes.append(char(V));
    return Bytes;
}

// A small photo-like picture: a gradient with a few shapes.
QImage Picture(int W, int H, bool Alpha)
{
    // Without Alpha the format has no alpha channel and the pixels are opaque. With it the alpha
    // rises from 128 at the left edge: at a width of 24 the last column gets 128 + 23 * 127 / 24 =
    // 249, so the result is half to nearly opaque and a decoder has real alpha values to deal
    // with.
    QImage Image(W, H, Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            Image.setPixel(X, Y, qRgba(X * 255 / W, Y * 255 / H, (X ^ Y) & 0xFF, Alpha ? 128 + X * 127 / W : 255));
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    P.setBrush(QColor(200, 30, 40));
    // Placed in proportion to the size: in a picture of 40 by 30 the ellipse starts at 8, 6 and
    // measures 16 by 15. Its smoothed edge adds mixed colours to the gradient.
    P.drawEllipse(QRectF(W * 0.2, H * 0.2, W * 0.4, H * 0.5));
    return Image;
}

// Image in the named file format, in memory. A Quality of -1 leaves the choice to Qt. The formats
// come from Qt's image writers, some of them plugins (TIFF, ICO), so a Qt installation without one
// of them makes this throw and ends the run instead of leaving a seed out.
QByteArray Encoded(const QImage& Image, const char* Format, int Quality = -1)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    if (!Image.save(&Buffer, Format, Quality))
        throw Exception(QStringLiteral("cannot encode ") + QLatin1String(Format));
    return Bytes;
}

// Low byte first whatever the machine's own order is: 0x0103 becomes the bytes 03 01. The Exif
// block, the path points and the UTF-16 registry text rely on this order.
void PutU16(QByteArray& B, quint16 V)
{
    B.append(char(V & 0xFF));
    B.append(char(V >> 8));
}

// A JPEG whose Exif block (little-endian TIFF) carries a smaller JPEG as
// the preview of its second IFD, as cameras write them.
QByteArray JpegWithPreview()
{
    // The outer picture. It is encoded whole first and taken apart at the end, where the Exif
    // segment is slipped in behind its first marker.
    const QByteArray Main = Encoded(Picture(64, 48, false), "JPEG", 80);
    const QByteArray Preview = Encoded(Picture(16, 12, false), "JPEG", 60);
    // "II" announces low byte first, 42 is the fixed TIFF number, and 8 is the offset of the first
    // directory. Offsets in this block count from the "II", not from the start of the JPEG file.
    QByteArray Tiff("II");
    PutU16(Tiff, 42);
    OleTest::PutU32(Tiff, 8);
    // IFD 0: no entries, then the offset of IFD 1
    PutU16(Tiff, 0);
    // The second directory starts at 14: 8 bytes of header, 2 for the entry count of the empty
    // first directory and 4 for this offset.
    OleTest::PutU32(Tiff, 14);
    // IFD 1: compression JPEG (6), preview offset and length
    PutU16(Tiff, 3);
    // Where the preview's bytes begin: directory at 14, 2 bytes of entry count, three entries of
    // 12 bytes, 4 bytes of next-directory offset, which makes 56. An entry added to Tags must be
    // counted here and in the entry count above, or the offset points into the directory.
    const quint32 PreviewAt = 14 + 2 + 3 * 12 + 4;
    // Pairs of tag and value type, where type 3 is a 16-bit and type 4 a 32-bit number. The rows
    // belong to the entries of Values with the same index.
    const quint16 Tags[3][2] = {{0x0103, 3}, {0x0201, 4}, {0x0202, 4}};
    const quint32 Values[3] = {6, PreviewAt, quint32(Preview.size())};
    for (int I = 0; I < 3; ++I) {
        PutU16(Tiff, Tags[I][0]);
        PutU16(Tiff, Tags[I][1]);
        // The number of values in the entry, not a size in bytes.
        OleTest::PutU32(Tiff, 1);
        // The value field is four bytes wide for the 16-bit type too. Since the low byte comes
        // first, the 6 written as 32 bits still reads as 6 in the first two bytes.
        OleTest::PutU32(Tiff, Values[I]);
    }
    // A next-directory offset of zero ends the chain. The preview has to follow directly, because
    // PreviewAt was computed up to this point.
    OleTest::PutU32(Tiff, 0);
    Tiff += Preview;
    // The length 6 is given because the literal contains zero bytes: without it the array would
    // end after "Exif" and the TIFF block would start two bytes too early.
    const QByteArray Body = QByteArray("Exif\0\0", 6) + Tiff;
    QByteArray App1("\xFF\xE1", 2);
    // The segment length is stored high byte first, unlike the numbers inside the TIFF block. It
    // counts its own two bytes but not the marker FF E1. Being 16 bits wide, it allows a Body of
    // at most 65533 bytes, which is why the preview is kept small.
    App1.append(char((Body.size() + 2) >> 8));
    App1.append(char((Body.size() + 2) & 0xFF));
    App1 += Body;
    // The first two bytes of a JPEG are its start marker. The Exif segment goes right behind it
    // and the rest of the main picture follows unchanged.
    return Main.left(2) + App1 + Main.mid(2);
}

// Reads a whole file. One that cannot be opened throws and ends the run; an empty one gives an
// empty array.
QByteArray FileBytes(const QString& Path)
{
    QFile F(Path);
    if (!F.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot read ") + Path);
    return F.readAll();
}

// ---------------------------------------------------------------- fields

// A field of the kind in an area of the sheet kind, of a size that shows.
std::unique_ptr<TFeldBasis> NewFeld(TFuzzLayout& Layout, int Kind, int SheetKind, int I)
{
    auto Feld = CreateNewFeld(Kind, Layout.GetBereich(SheetKind, I % 3), nullptr, 20.0f + 15 * (I % 5),
                              20.0f + 10 * (I % 7));
    // A kind the factory cannot make stops the run, so that a gap in the seeds is noticed.
    if (!Feld)
        throw Exception(QStringLiteral("no field of kind %1").arg(Kind));
    // In tenths of a millimetre: 30 by 15 mm.
    Feld->Width = 300;
    Feld->Height = 150;
    return Feld;
}


// ---------------------------------------------------------------- fields with content

QByteArray TestMetafile(const char* Name)
{
    // The environment variable has to name the folder with the test data. If it is unset, the path
    // starts at "/metafiles/" and FileBytes throws unless such a file happens to exist there.
    return FileBytes(QString::fromLocal8Bit(qgetenv("MV_TEST_DATA_DIR")) + QStringLiteral("/metafiles/") +
                     QLatin1String(Name));
}

// Rich text as a word processor writes it: fonts and colours, formatted
// runs, a numbered and a bulleted list, a table of three cells a row, a
// picture-free long German paragraph.
const char* const RichText =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Liberation Sans;}{\\f1\\froman Liberation Serif;}"
    "{\\f2\\fnil\\fcharset2 Symbol;}}{\\colortbl;\\red200\\green0\\blue0;\\red0\\green80\\blue160;}"
    "\\pard\\qc\\f1\\fs36\\b Programm\\b0\\par"
    "\\pard\\qj\\f0\\fs20 Die {\\i Donaudampfschifffahrtsgesellschaft} l\\'e4dt zum {\\ul Konzert} ein: "
    "{\\cf1 Stra\\'dfenbahnhaltestelle} und {\\cf2\\b Gr\\'f6\\'dfenordnung}\\tab Ende\\line zweite Zeile\\par"
    "{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent360{\\pntxtb\\'b7}}\\fi-360\\li360 Erster Punkt\\par"
    "{\\pntext\\f2\\'b7\\tab}Zweiter Punkt\\par"
    "\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360{\\pntxta .}}\\fi-360\\li360 Eins\\par"
    "{\\pntext 2.\\tab}Zwei\\par\\pard"
    "\\trowd\\cellx1500\\cellx3500\\cellx5000 1\\cell \\'c4pfel\\cell 3,50 \\u8364?\\cell\\row"
    "\\trowd\\cellx1500\\cellx3500\\cellx5000 2\\cell Birnen\\cell 12,00 \\u8364?\\cell\\row"
    "\\pard\\qr\\fs16 Seite 1\\par}";

// A frame of the kind with content away from its defaults.
std::unique_ptr<TFeldRahmen> ContentFrame(TFeldBereich* Area, quint8 FrameKind)
{
    auto F = std::make_unique<TFeldRahmen>(Area, nullptr, 30, 30);
    F->FrameKind = FrameKind;
    // FieldSeeds writes its frames at this size. When ContentFeld asks for a frame, it replaces
    // both values with its own 600 by 400 and adds a rotation.
    F->Width = 900;
    F->Height = 600;
    switch (FrameKind) {
    // The numbers vary with the corner kind so that mixed-up lines can be told apart. Corner 2
    // gives the colour 0x306090, then 245, 5, 4, the corner kind 2 and 30. The mask keeps the
    // colour within 24 bits once the product grows past them.
    case rkLinien:
        // A line of every corner kind, within the most a frame holds.
        for (int Corner = 0; Corner < std::min(CornerKindCount, MaxFrameLines); ++Corner)
            F->Lines.push_back({quint32(0x102030 * (Corner + 1)) & 0xFFFFFF, quint8(255 - Corner * 5), 3 + Corner % 4,
                                2 + Corner % 3, quint8(Corner), 20 + 5 * Corner});
        break;
    case rkBilder:
        F->BevelKind = 2;
        F->BandWidth = 80;
        F->BandFillKind = 2;
        F->BandColour = 0x3060A0;
        break;
    // One metafile of each format, EMF and WMF, with width and height swapped between the two, so
    // a single record carries both.
    case rkSymbol:
        F->SymbolSource = 1;
        F->SetSymbolHorz(TestMetafile("inkscape-shapes.emf"), 60, 40);
        F->SetSymbolVert(TestMetafile("libreoffice-shapes.wmf"), 40, 60);
        F->SymbolDistance = 8;
        F->SymbolVariation = 1;
        break;
    case rkMuster:
        // A band of every pattern type, within the most a frame holds.
        for (int Type = 0; Type < MaxFrameBands; ++Type) {
            // Settings derived from Type with the periods 2, 3 and 4, so the combination of
            // switches changes from band to band. Type 5 gives the colour 0x80C060 (0x180C060 cut
            // to 24 bits), thickness 6, heights 15 and 5, length 65, Dynamic and Oscillating on,
            // and no colour sequence.
            TRMusterInfo Band;
            Band.PatternType = quint8(Type);
            Band.Colour = quint32(0x402010 * (Type + 1)) & 0xFFFFFF;
            Band.Thickness = 4 + Type % 3;
            Band.Distance = 3;
            Band.Dynamic = Type % 2;
            Band.HeightOut = 10 + Type;
            Band.HeightIn = 5;
            Band.Length = 40 + 5 * Type;
            Band.Parts = {10, 20, 10, 20, 10, 10, 10, 10};
            Band.Rises = {1, 0, 1, 0};
            Band.UseColourSequence = Type % 3 == 0;
            Band.Oscillating = Type % 4 == 1;
            Band.Colours = {0xFF0000, 0x00FF00, 0x0000FF};
            Band.ColourSpacing = 2;
            F->Patterns.push_back(Band);
        }
        break;
    // Frame kinds without a case of their own end up here. They get a bevel, a band and a texture
    // referred to by name.
    default:
        F->BevelKind = 3;
        F->BandWidth = 60;
        F->TextureName = QStringLiteral("Holz");
        break;
    }
    // Common to the frames of all kinds: each record also carries a gradient fill, limited to the
    // inside.
    F->Fill = TFillInfo::CreateBlend(2, 0xFFFFF0C0u, 0xFFC0E0FFu, true, 0);
    F->FillInnerOnly = true;
    return F;
}

// A field of the kind with real content and settings away from the
// defaults, in Area. Every kind the field target reads has one here: a kind
// added to its list without content stops the seed writer.
std::unique_ptr<TFeldBasis> ContentFeld(TFeldBereich* Area, int Kind, int Depth = 0)
{
    // Used by the text, collection, form and table cases. Those also switch off their use of the
    // area's font, so the record holds a font that differs from what the area would give.
    const TFontInfo Font(QStringLiteral("Liberation Serif"), 14, 0xFF602080u);
    // Each case builds the concrete type, sets its own members and then moves it here. After the
    // move F is empty, so a new setting has to go before it.
    std::unique_ptr<TFeldBasis> Feld;
    switch (Kind) {
    case ftText: {
        auto F = std::make_unique<TFeldText>(Area, nullptr, 40, 40);
        F->BereichsSchrift = false;
        F->Font->Assign(Font);
        F->TextInfo->MultiLine = true;
        F->TextInfo->WordWrap = true;
        F->SchriftInfo->EffectKind = 2;
        // A compound word too long for many lines, a forced line break and letters outside ASCII,
        // together with the line break and wrapping switches set above.
        F->SetText(QStringLiteral("Donaudampfschifffahrtsgesellschaftskapit\u00e4n\nGr\u00f6\u00dfe und Stra\u00dfe"));
        Feld = std::move(F);
        break;
    }
    case ftSammel: {
        auto F = std::make_unique<TFeldSammel>(Area, nullptr, 40, 40);
        F->BereichsSchrift = false;
        F->Font->Assign(Font);
        // The codes are looked up in the data field catalogue, which main builds before any seeds
        // are written. The three items differ in their numbers and in which of their texts are
        // filled.
        F->AddItem(FindDataField(0xF201), 2, 0, QStringLiteral("1 - "), 1, QStringLiteral("Titel:"));
        F->AddItem(FindDataField(0xF206), 3, 200, QStringLiteral("0, "), 0, QString());
        F->AddItem(FindDataField(0xF104), 4, 0, QString(), 2, QStringLiteral("Kassette"));
        F->AufnAnz = 2;
        F->Trenner = true;
        F->RahmenArt = 1;
        F->Fuellung = TFillInfo::CreateBlend(1, 0xFFE0E0FFu, 0xFFFFFFFFu, true, 0);
        Feld = std::move(F);
        break;
    }
    case ftBild: {
        auto F = TFeldBild::CreateFromBitmap(Picture(120, 90, false), Area, nullptr, 40, 40);
        F->HAlign = 2;
        F->VAlign = 0;
        F->Bild->Vignette = true;
        F->Bild->MitRahmen = true;
        Feld = std::move(F);
        break;
    }
    case ftFlaeche: {
        auto F = std::make_unique<TFeldFlaeche>(Area, nullptr, 40, 40);
        F->Fuellung = TFillInfo::CreateBlend(3, 0xFFFFCC00u, 0xC00033FFu, true, 1);
        TPatternReader Reader;
        TPatternCopier Copier;
        // Looks up the last pattern kind and lets its copier make a pattern with default settings
        // out of the empty one. If the kind has no standard reader and copier, the area keeps its
        // plain gradient. The holder the copier returns ends with the statement; just its bare
        // pointer goes to SetPattern.
        if (StandardPatternKind(quint8(ptLastKind), Reader, Copier))
            F->Fuellung->SetPattern(Copier(*NoPattern()).get());
        F->LinieAn = true;
        F->Linie = std::make_unique<TLineInfo>(2, 0xFF00FFFFu, 0xFF0000FFu, 5);
        Feld = std::move(F);
        break;
    }
    case ftForm: {
        auto F = std::make_unique<TFeldForm>(Area, nullptr, 40, 40);
        F->FormKind = fkStern;
        F->EdgeLines = true;
        F->CornerTL = false;
        F->BereichsSchrift = false;
        F->Font->Assign(Font);
        F->SetText(QStringLiteral("Sternstunde"));
        Feld = std::move(F);
        break;
    }
    case ftLinie: {
        auto F = std::make_unique<TFeldLinie>(Area, nullptr, 40, 40);
        F->LineKind = lkVertikal;
        F->LineBlend = {0x2040C0, 200, 0xC04020, 255, 2, true};
        F->PatternOn = true;
        F->PatternKind = mtRaute;
        Feld = std::move(F);
        break;
    }
    case ftGrafik: {
        auto F = std::make_unique<TFeldGrafik>(Area, nullptr, 40, 40);
        F->Data = TestMetafile("libreoffice-shapes.emf");
        F->Stretch = true;
        Feld = std::move(F);
        break;
    }
    case ftObjekt: {
        auto F = std::make_unique<TFeldObjekt>(Area, nullptr, 40, 40);
        // An object with its cached picture, the same compound file that ObjectSeeds writes on its
        // own.
        F->Storage.Data = OleTest::CompoundFile(true);
        Feld = std::move(F);
        break;
    }
    case ftRahmen: Feld = ContentFrame(Area, rkLinien); break;
    case ftTabelle: {
        auto F = std::make_unique<TMVL_FeldTabelle>(Area, nullptr, 40, 40);
        F->UseAreaFont = false;
        F->TableFont->Assign(Font);
        // Fills up to three columns whatever number a new table starts with; the captions and the
        // cells below need indexes 0 to 2.
        while (F->GetSpaltenCount() < 3)
            F->AddSpalte();
        F->GetSpalte(0).Caption = QStringLiteral("Nr.");
        F->GetSpalte(1).Caption = QStringLiteral("Titel");
        F->GetSpalte(2).Caption = QStringLiteral("L\u00e4nge");
        F->FixedContent = true;
        F->RowCount = 4;
        // Outer list by column, inner lists by row: three columns of four cells, matching
        // RowCount. The texts range from an empty cell to a single word much longer than its
        // column is likely to be.
        F->Cells = {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
                    {QStringLiteral("Rindfleischetikettierungs\u00fcberwachungsaufgaben\u00fcbertragungsgesetz"),
                     QStringLiteral("Ein ganz gew\u00f6hnlicher langer Titel mit vielen W\u00f6rtern darin"),
                     QStringLiteral("Kurz"), QString()},
                    {QStringLiteral("3:10"), QStringLiteral("4:20"), QStringLiteral("12:05"), QStringLiteral("0:59")}};
        F->GapFill = TFillInfo::CreateBlend(0, 0xFFEEEEEEu, 0xFFEEEEEEu, true, 0);
        F->HeadFill = TFillInfo::CreateBlend(2, 0xFF3060A0u, 0xFF80A0E0u, true, 0);
        F->CellShadow = true;
        F->CellFrame = 1;
        F->RowHeightAuto = true;
        Feld = std::move(F);
        break;
    }
    case ftStrichcode: {
        auto F = std::make_unique<TFeldStrichcode>(Area, nullptr, 40, 40);
        F->Symbology = scCode128B;
        // Upper and lower case letters, a blank and digits, all of which code set B of Code 128
        // can encode.
        F->CodeText = QStringLiteral("Mervalo 2026");
        F->TextAbove = true;
        F->UseAreaFont = false;
        F->BarcodeFont = TFontInfo(QStringLiteral("Liberation Sans"), 8, 0xFF000000u);
        Feld = std::move(F);
        break;
    }
    case ftMengenText: {
        auto F = std::make_unique<TFeldMengenText>(Area, nullptr, 40, 40);
        // The text is plain ASCII, with umlauts and the euro sign written as RTF escapes, so the
        // conversion from Latin-1 loses nothing.
        F->RtfText = QString::fromLatin1(RichText);
        F->Inset = 20;
        F->VertAlign = 1;
        Feld = std::move(F);
        break;
    }
    case ftShape: {
        auto F = std::make_unique<TFeldShape>(Area, nullptr, 40, 40);
        // Shape 36 outside and shape 22 inside, looked up by number; main registers the shape
        // catalogue before this runs. The text is warped along a shape instead of being set in
        // lines.
        F->SetOuterShape(36);
        F->InnerShapeOn = true;
        F->InnerShape = TGPExtPolygons::CreateWithType(22);
        F->TextInfo->LayoutMode = tlmWarpShape;
        F->SetText(QStringLiteral("Weihnachtsgeschenk\u00fcberraschung"));
        Feld = std::move(F);
        break;
    }
    case ftGrafikText: {
        auto F = std::make_unique<TFeldGrafikText>(Area, nullptr, 40, 40);
        F->Text = QStringLiteral("Kl\u00f6tzchen ABC");
        F->FontName = QStringLiteral("Kl\u00f6tzchen");
        F->RotationsOn = true;
        // Three angles and one offset for a text of thirteen characters: both lists are shorter
        // than the text, a case the reader and the layout have to cope with.
        F->Rotations = {-8, 4, 12};
        F->OffsetsOn = true;
        F->AddOffset(QPointF(3, -2));
        Feld = std::move(F);
        break;
    }
    case ftGruppe: {
        // Members of several kinds and, one level down, a group of its own.
        TFelder List;
        // Bare pointers to the members, which List owns. CreateFromList needs both: the pointers
        // say which fields go into the group, the list is where they are held.
        std::vector<TFeldBasis*> Members;
        const int Kinds[] = {ftText, ftBild, ftFlaeche, ftGruppe};
        for (int I = 0; I < int(std::size(Kinds)); ++I) {
            // Ends the recursion: the outer group at depth 0 contains one group, and that one at
            // depth 1 contains no further group. Without this check the nesting would not stop.
            if (Kinds[I] == ftGruppe && Depth > 0)
                continue;
            // At depth 0 the members are a text, a picture, an area and a group. At depth 1 the
            // three that remain are all barcodes, because the kind from the list is replaced.
            auto Member = Kinds[I] == ftGruppe && Depth == 0 ? ContentFeld(Area, ftGruppe, 1)
                                                              : ContentFeld(Area, Depth ? ftStrichcode : Kinds[I]);
            // Set after ContentFeld, which starts its fields at 40, 40. The steps of 120 and 60
            // put the fourth member at 400, 220, so the members overlap without covering one
            // another exactly.
            Member->PosX = 40 + 120 * I;
            Member->PosY = 40 + 60 * I;
            Members.push_back(List.AddFeld(std::move(Member)));
        }
        // List ends with this block, so the group has to hold its members by itself from here on.
        Feld = TFeldGruppe::CreateFromList(Members, List);
        break;
    }
    default: throw Exception(QStringLiteral("no field with content for kind %1").arg(Kind));
    }
    // A group keeps the bounds it got from its members; forcing a size on it would no longer fit
    // them. The other kinds get 60 by 40 mm.
    if (Kind != ftGruppe) {
        Feld->Width = 600;
        Feld->Height = 400;
        // Three sorts of rotation, chosen by the remainder of the kind divided by 3: a slanted 17
        // degrees, an exact quarter turn, and 200 degrees, past the half turn.
        Feld->AngleDeg = Kind % 3 == 0 ? 17 : Kind % 3 == 1 ? 90 : 200;
        // Has to come after the size and the angle are set, since it brings the field's rotation
        // in line with them.
        Feld->UpdateRotation();
    }
    return Feld;
}

// Writes the seeds for single field records and for the field clipboard, from default fields first
// and then from fields with content. Field records lose their leading tag and get three bytes
// instead, while clipboard seeds are the complete data the program would put on the clipboard.
void FieldSeeds(TFuzzLayout& Layout)
{
    // The record of each kind the field target reads, after the kind's
    // index in its list, the format and the content version being read: a
    // field of a size that shows and one that fills most of an A4 page.
    for (size_t I = 0; I < std::size(FuzzFieldKinds); ++I) {
        auto Feld = NewFeld(Layout, FuzzFieldKinds[I], 0, int(I));
        // The tag is encoded by the same typed writer as the record, so its length is right for
        // cutting it off, however many bytes the number takes.
        const QByteArray Tag = WriteTyped([&](TWriter& W) { W.WriteInteger(FeldTagOf(FuzzFieldKinds[I])); });
        // The small version has to come first: the second pass enlarges the same field and nothing
        // sets it back.
        for (const bool Page : {false, true}) {
            if (Page) {
                Feld->PosX = Feld->PosY = 100;
                Feld->Width = 1900;
                Feld->Height = 2700;
            }
            const QByteArray Record = WriteTyped([&](TWriter& W) { Feld->WriteTo(W); });
            // Guards the cut below. If WriteTo stopped beginning with the tag, the cut would
            // remove real data and produce seeds that fail at their first bytes.
            if (!Record.startsWith(Tag))
                throw Exception(QStringLiteral("field record without its tag"));
            // Versions go into the head as one less, so version 1 is byte 0 and values up to 256
            // fit. The index is the position in FuzzFieldKinds, not the kind's own number, so
            // changing the order of that list changes what existing seeds mean.
            Put("fuzz_fields", QStringLiteral("kind%1%2").arg(FuzzFieldKinds[I]).arg(Page ? "-page" : ""),
                Head({int(I), LayoutFormatVersion - 1, ContentVersion - 1}) + Record.mid(Tag.size()));
        }
    }

    // Graphic fields of the size of a page with real metafiles in them.
    const size_t GrafikIndex = size_t(std::find(std::begin(FuzzFieldKinds), std::end(FuzzFieldKinds), ftGrafik) -
                                      std::begin(FuzzFieldKinds));
    const QString Metafiles = QString::fromLocal8Bit(qgetenv("MV_TEST_DATA_DIR")) + QStringLiteral("/metafiles/");
    // Makes a page-filling graphic field around the given metafile, so that the target draws it at
    // 190 by 270 mm. NewFeld sets up the field and only its size, position and data are replaced.
    const auto GrafikSeed = [&](const QString& Name, const QByteArray& Data) {
        auto Feld = NewFeld(Layout, ftGrafik, 0, 0);
        Feld->PosX = Feld->PosY = 100;
        Feld->Width = 1900;
        Feld->Height = 2700;
        // The cast is unchecked and holds as long as the factory makes a TFeldGrafik for ftGrafik.
        static_cast<TFeldGrafik&>(*Feld).Data = Data;
        const QByteArray Tag = WriteTyped([&](TWriter& W) { W.WriteInteger(FeldTagOf(ftGrafik)); });
        const QByteArray Record = WriteTyped([&](TWriter& W) { Feld->WriteTo(W); });
        Put("fuzz_fields", QStringLiteral("grafik-") + Name,
            Head({int(GrafikIndex), LayoutFormatVersion - 1, ContentVersion - 1}) + Record.mid(Tag.size()));
    };
    for (const char* Name : {"libreoffice-gradclip.emf", "inkscape-shapes.wmf"})
        GrafikSeed(QLatin1String(Name), FileBytes(Metafiles + QLatin1String(Name)));
    // Metafiles whose records reach far beyond the page.
    GrafikSeed(QStringLiteral("far-polygon.emf"), FarMetafiles::PolygonWithOneFarPoint());
    GrafikSeed(QStringLiteral("far-window.wmf"), FarMetafiles::WmfPolygonScaledFar());

    // Every kind with content, the frames of every frame kind and areas of
    // every pattern kind, each record after the kind's index in the list.
    auto PutContent = [](const QString& Name, int Kind, TFeldBasis& Feld) {
        // Translates the kind into its list position, for example 4 for ftFlaeche and 9 for
        // ftRahmen. A kind missing from the list would give 15, one past the last entry, so
        // callers pass listed kinds.
        const size_t Index = size_t(std::find(std::begin(FuzzFieldKinds), std::end(FuzzFieldKinds), Kind) -
                                    std::begin(FuzzFieldKinds));
        const QByteArray Tag = WriteTyped([&](TWriter& W) { W.WriteInteger(FeldTagOf(Kind)); });
        const QByteArray Record = WriteTyped([&](TWriter& W) { Feld.WriteTo(W); });
        if (!Record.startsWith(Tag))
            throw Exception(QStringLiteral("field record without its tag"));
        Put("fuzz_fields", Name, Head({int(Index), LayoutFormatVersion - 1, ContentVersion - 1}) + Record.mid(Tag.size()));
    };
    // Owns the fields until the function returns. AllWithContent points into them for the
    // clipboard seed after the loop; growing this vector moves the owning pointers but not the
    // fields, so those addresses stay valid.
    std::vector<std::unique_ptr<TFeldBasis>> WithContent;
    std::vector<TFeldBasis*> AllWithContent;
    for (int Kind : FuzzFieldKinds) {
        WithContent.push_back(ContentFeld(Layout.GetBereich(0, 0), Kind));
        PutContent(QStringLiteral("content-kind%1").arg(Kind), Kind, *WithContent.back());
        AllWithContent.push_back(WithContent.back().get());
        // The same field once more as a clipboard of one. Unlike the default fields further down,
        // the group is included here, because it has members.
        Put("fuzz_fieldclipboard", QStringLiteral("content-kind%1").arg(Kind),
            WriteFieldClipboardData({WithContent.back().get()}));
    }
    Put("fuzz_fieldclipboard", QStringLiteral("content-all"), WriteFieldClipboardData(AllWithContent));
    // Counts through the frame kinds by number, so the loop depends on rkLinien being the first
    // and rkSchmuck the last. Each frame is stored as a field of kind ftRahmen, whose list
    // position is 9.
    for (quint8 FrameKind = rkLinien; FrameKind <= rkSchmuck; ++FrameKind) {
        auto Frame = ContentFrame(Layout.GetBereich(0, 0), FrameKind);
        PutContent(QStringLiteral("content-frame%1").arg(FrameKind), ftRahmen, *Frame);
    }
    for (quint8 Code = 1; Code <= ptLastKind; ++Code) {
        TPatternReader Reader;
        TPatternCopier Copier;
        // Codes without a standard pattern are passed over, so the numbers in the file names can
        // have gaps.
        if (!StandardPatternKind(Code, Reader, Copier))
            continue;
        TFeldFlaeche Area(Layout.GetBereich(0, 0), nullptr, 30, 30);
        Area.Width = 800;
        Area.Height = 500;
        // The gradient kind cycles through six values and the last argument through three: code 7
        // gives 1 and 1. The patterns thus lie over different fills.
        Area.Fuellung = TFillInfo::CreateBlend(quint8(Code % 6), 0xFFFFCC00u, 0xFF0033FFu, true, quint8(Code % 3));
        Area.Fuellung->SetPattern(Copier(*NoPattern()).get());
        PutContent(QStringLiteral("content-pattern%1").arg(Code), ftFlaeche, Area);
    }

    // The clipboard: every kind alone and all of them together.
    std::vector<std::unique_ptr<TFeldBasis>> Felder;
    // Pointers into Felder, which has to live until the seed with all fields is written.
    std::vector<TFeldBasis*> All;
    for (int Kind : FuzzFieldKinds) {
        Felder.push_back(NewFeld(Layout, Kind, 0, int(Felder.size())));
        All.push_back(Felder.back().get());
        // The default group is not written alone, but it stays in All and so is part of the common
        // seed.
        if (Kind != ftGruppe)
            Put("fuzz_fieldclipboard", QStringLiteral("kind%1").arg(Kind), WriteFieldClipboardData({All.back()}));
    }
    Put("fuzz_fieldclipboard", QStringLiteral("all"), WriteFieldClipboardData(All));
}

// Writes whole documents. The same bytes serve two targets, one reading the document and one its
// preview.
void DocumentSeeds(TFuzzLayout& Layout)
{
    // Builds a document from default fields and writes it under Name. EveryKind chooses between
    // all kinds but the group on two sheet kinds, and just areas and texts on all sheet kinds;
    // Preview tells whether the preview section stays.
    auto Write = [&](const char* Name, bool EveryKind, bool Preview) {
        TLayoutDocument Doc;
        int I = 0;
        // The layout in FuzzLayout.h has areas for 7 sheet kinds and answers null beyond them, so
        // SheetKindCount must not grow past that without the layout growing too.
        for (int SheetKind = 0; SheetKind < SheetKindCount; ++SheetKind)
            for (int Kind : FuzzFieldKinds) {
                if (Kind == ftGruppe || (!EveryKind && Kind != ftFlaeche && Kind != ftText))
                    continue;
                // Leaves the inner loop only; the outer one runs on without adding anything. With
                // EveryKind the document gets 14 fields on each of sheet kinds 0 and 1, 28
                // together.
                if (EveryKind && SheetKind > 1)
                    break;
                auto Feld = NewFeld(Layout, Kind, SheetKind, I++);
                // the object field with its compound file in the appendix
                if (auto* Objekt = dynamic_cast<TFeldObjekt*>(Feld.get()))
                    Objekt->Storage.Data = OleTest::CompoundFile(true);
                Doc.Felder(SheetKind).AddFeld(std::move(Feld));
            }
        // The section asks a function which sheet it should show, something the running program
        // would answer. Here it is fixed to sheet kind 0. This has to be in place before
        // WriteDocument.
        if (auto* Section = dynamic_cast<TPreviewSection*>(Doc.Sections.Preview))
            Section->SheetKind = [] { return 0; };
        // Without the section the file has the form of a document that carries no preview, which
        // the preview target must cope with too.
        if (!Preview)
            Doc.Sections.Preview = nullptr;
        QByteArray Bytes;
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::WriteOnly);
        Doc.WriteDocument(Buffer);
        Put("fuzz_document", QLatin1String(Name), Bytes);
        Put("fuzz_preview", QLatin1String(Name), Bytes);
    };
    // Every kind with content (a group of groups among them) and fields
    // bound to the records of the medium.
    {
        TLayoutDocument Doc;
        for (int SheetKind = 0; SheetKind < 2; ++SheetKind) {
            TFeldBereich* Area = Layout.GetBereich(SheetKind, 0);
            for (int Kind : FuzzFieldKinds)
                Doc.Felder(SheetKind).AddFeld(ContentFeld(Area, Kind));
            // Two fields bound to the medium itself and two bound to its recordings; the test
            // against 0xF200 two lines below separates the two groups of codes.
            for (const int Code : {0xF101, 0xF104, 0xF201, 0xF206}) {
                // The last hexadecimal digit sets the height: 0xF104 lands at 50 + 4 * 40 = 210
                // and 0xF206 at 290. The codes ending in 1 share the height 90.
                auto Bound = std::make_unique<TFeldText>(Area, nullptr, 50, 50 + Code % 16 * 40);
                Bound->TextQuelle = Code >= 0xF200 ? tqAufnahme : tqMedium;
                Bound->DatenQuelle = FindDataField(Code);
                // Three recordings, as many as main gives CurrentMedium, so the binding has
                // records to show.
                Bound->AufnAnz = 3;
                Doc.Felder(SheetKind).AddFeld(std::move(Bound));
            }
        }
        if (auto* Section = dynamic_cast<TPreviewSection*>(Doc.Sections.Preview))
            Section->SheetKind = [] { return 0; };
        QByteArray Bytes;
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::WriteOnly);
        Doc.WriteDocument(Buffer);
        Put("fuzz_document", QStringLiteral("content"), Bytes);
        Put("fuzz_preview", QStringLiteral("content"), Bytes);
    }
    Write("every-kind", true, true);
    Write("areas-and-texts", false, true);
    Write("without-preview", true, false);
}

// ---------------------------------------------------------------- fills

void FillSeeds()
{
    // The content version as the second head byte, one less than its number, as in the field
    // seeds.
    const int V = ContentVersion - 1;
    std::vector<TFillPtr> Fills;
    // The factory returns a pointer to the concrete fill class. Releasing it and wrapping it anew
    // turns it into the general fill pointer the list holds, with ownership passing along.
    Fills.push_back(TFillPtr(TFillBlending::CreateSolid(0xFF3366CCu).release()));
    for (quint8 Mode : {0, 1, 3, 5, 8, 12})
        Fills.push_back(TFillPtr(TFillBlending::CreateBlend(Mode, 0xFFFF0000u, 0x800000FFu).release()));
    THatchRec Hatch;
    Hatch.HatchStyle = 7;
    Hatch.Color1 = 0xFF000000u;
    Hatch.Color2 = 0xFFFFFF00u;
    Fills.push_back(TFillPtr(TFillHatch::CreateFromRec(Hatch).release()));
    Fills.push_back(TFillPtr(TFillTexture::CreateNamed(QStringLiteral("Holz")).release()));
    // Numbers the files by their order in the list: fill0 is the solid colour, fill1 to fill6 the
    // gradients, fill7 the hatch and fill8 the texture. A fill inserted earlier shifts the names
    // after it.
    int N = 0;
    // The first head byte tells the target which sort of record follows. For fuzz_fills this
    // function uses 0 for a whole fill, 4 for blend settings, 5 for hatch settings, 8 and 9 for
    // the texture and structure sections and 10 for a pattern; the target has to use the same
    // numbers.
    for (const TFillPtr& Fill : Fills)
        Put("fuzz_fills", QStringLiteral("fill%1").arg(N++),
            Head({0, V}) + WriteTyped([&](TWriter& W) { Fill->WriteTo(W); }));
    // From here on parts of a fill are written without the fill around them, so the target reaches
    // their readers directly.
    TFillBlending Blend;
    Blend.Blend = TBlendInfo(4, 0xFF00FF00u, 0xFF0000FFu);
    Put("fuzz_fills", QStringLiteral("blend"), Head({4, V}) + WriteTyped([&](TWriter& W) { Blend.Blend.WriteTo(W); }));
    auto Hatched = TFillHatch::CreateFromRec(Hatch);
    Put("fuzz_fills", QStringLiteral("hatch"),
        Head({5, V}) + WriteTyped([&](TWriter& W) { Hatched->Hatch.WriteTo(W); }));
    // Takes no data from here: the section is written from the program-wide state, which main sets
    // up with InitFills before any seeds.
    Put("fuzz_fills", QStringLiteral("textures"),
        Head({8, V}) + WriteTyped([](TWriter& W) { WriteTextureSection(W); }));
    Put("fuzz_fills", QStringLiteral("structures"),
        Head({9, V}) + WriteTyped([](TWriter& W) { WriteStructureSection(W); }));

    // Every pattern kind with its defaults, alone and in a fill record.
    for (quint8 Code = 0; Code <= ptLastKind; ++Code) {
        TPatternPtr Pattern = NoPatternPtr();
        TPatternReader Reader;
        TPatternCopier Copier;
        // Kinds without a standard copier keep the empty pattern set above and are still written,
        // so unlike the area seeds in FieldSeeds the names pattern0 up to the last kind have no
        // gaps.
        if (Code != ptNone && StandardPatternKind(Code, Reader, Copier))
            Pattern = Copier(*NoPattern());
        Put("fuzz_fills", QStringLiteral("pattern%1").arg(Code),
            Head({10, V}) + WriteTyped([&](TWriter& W) { Pattern->WriteTo(W); }));
        TLineStyle Style(0xFF102030u, 1.5f, quint8(Code % 5), true);
        Put("fuzz_fillinfo", QStringLiteral("style-pattern%1").arg(Code),
            Head({9, V}) + WriteTyped([&](TWriter& W) {
                // Style and pattern share one typed stream without anything between them, so the
                // target has to read them in this order.
                Style.WriteTo(W);
                Pattern->WriteTo(W);
            }));
        // A composite fill: a gradient under the pattern, in each layout.
        for (quint8 Layout = 0; Layout < 3; ++Layout) {
            auto Info = TFillInfo::CreateBlend(quint8(Code % 6), 0xFFFFCC00u, 0xFF0033FFu, true, Layout);
            // The pattern stays owned by the outer loop and is set into three fills in turn, one
            // for each layout.
            Info->SetPattern(Pattern.get());
            // Odd codes get a half-transparent second layer, so records with and without one are
            // both present.
            if (Code % 2)
                Info->SetSecondLayer(TFillPtr(TFillBlending::CreateSolid(0x80FF00FFu).release()));
            // Limits the number of files: codes 0 to 2 are written in all three layouts, later
            // ones just in layout 0. The layout shows in the first head byte as 0, 10 or 20, so
            // fillinfo1-2 starts with 20.
            if (Code < 3 || Layout == 0)
                Put("fuzz_fillinfo", QStringLiteral("fillinfo%1-%2").arg(Code).arg(Layout),
                    Head({Layout * 10, V}) + WriteTyped([&](TWriter& W) { Info->WriteTo(W); }));
        }
    }
    // These first bytes belong to fuzz_fillinfo and have their own meaning: 4 is a paint here but
    // blend settings in fuzz_fills. In this target 5 is a line, 8 a shadow and 9 a line style with
    // a pattern.
    auto Paint = TPatternFill::CreateColor(0xFF884422u);
    Put("fuzz_fillinfo", QStringLiteral("paint"), Head({4, V}) + WriteTyped([&](TWriter& W) { Paint->WriteTo(W); }));
    TLineInfo Line(2, 0xFF00FFFFu, 0xFF0000FFu, 5);
    Put("fuzz_fillinfo", QStringLiteral("line"), Head({5, V}) + WriteTyped([&](TWriter& W) { Line.WriteTo(W); }));
    for (quint8 Kind = 1; Kind <= 6; ++Kind) {
        TFeldSchatten Shadow;
        // Direction and size follow from the kind: kind 5 gets direction 1 and size 20.
        Shadow.Kind = Kind;
        Shadow.Direction = quint8(Kind % 4);
        Shadow.Size = 4.0f * Kind;
        Put("fuzz_fillinfo", QStringLiteral("shadow%1").arg(Kind),
            Head({8, V}) + WriteTyped([&](TWriter& W) { Shadow.WriteTo(W); }));
    }
}

// ---------------------------------------------------------------- text

void TextSeeds()
{
    const int V = ContentVersion - 1;
    for (quint8 Mode = tlmNormal; Mode <= tlmWarpShape; ++Mode) {
        TTextInfo Info;
        Info.LayoutMode = Mode;
        // Line breaks and wrapping are switched on for the normal layout alone; the other modes
        // are written with both off.
        Info.MultiLine = Mode == tlmNormal;
        Info.WordWrap = Mode == tlmNormal;
        Put("fuzz_textsettings", QStringLiteral("layout%1").arg(Mode),
            Head({0, V}) + WriteTyped([&](TWriter& W) { Info.WriteTo(W); }));
    }
    for (quint8 Effect = 0; Effect <= 8; ++Effect) {
        TSchriftInfo Schrift;
        Schrift.EffectKind = Effect;
        // The remainders give each effect a different mix: effect 7 has outline 1, background 2,
        // fill 1 and turned characters. Effect 3 is the one with characters both turned and
        // shifted, and effect 5 the one with a soft edge.
        Schrift.OutlineKind = quint8(Effect % 6);
        Schrift.BackgroundKind = quint8(Effect % 5);
        Schrift.FillKind = quint8(Effect % 6);
        Schrift.RotateChars = Effect % 2;
        Schrift.OffsetChars = Effect % 3 == 0;
        Schrift.SoftEdge = Effect == 5;
        Put("fuzz_textsettings", QStringLiteral("effect%1").arg(Effect),
            Head({1, V}) + WriteTyped([&](TWriter& W) { Schrift.WriteTo(W); }));
    }

    // Font records: sizes and styles of the program's fonts.
    int N = 0;
    for (const auto& [Name, Size] : {std::pair{"Liberation Sans", 12.0f}, std::pair{"Liberation Serif", 48.0f},
                                     std::pair{"Arial", 7.5f}}) {
        // A font record goes to its target without any head bytes, unlike the settings above.
        TFontInfo Font(QString::fromLatin1(Name), Size, 0xFF204080u);
        Put("fuzz_fonts", QStringLiteral("record%1").arg(N++), WriteTyped([&](TWriter& W) { Font.WriteTo(W); }));
    }

    // Rich text as the program writes it, and plain text.
    const QString Rtf = QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Liberation Serif;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "\\pard\\qc\\f0\\fs24 Gr\\'fc\\'dfe {\\b fett} {\\i kursiv} {\\ul unter}\\par"
        "\\pard\\qr\\f1\\fs36\\cf1 Donaudampfschifffahrt\\cf2\\tab Ende\\line n\\u228?chste\\par}");
    // Read and written back, so the seed has the form the program's own writer produces and not
    // that of the literal above. The conversion relies on the writer escaping characters beyond
    // Latin-1; others would be lost here.
    const QByteArray Written = WriteRtf(ParseRtf(Rtf)).toLatin1();
    for (const char* Target : {"fuzz_rtf", "fuzz_richedit_stream"}) {
        // Two targets take rich text as a plain stream of bytes and share both seeds. The plain
        // text has single-byte umlauts, which are not valid UTF-8, and no RTF header.
        Put(Target, QStringLiteral("written.rtf"), Written);
        Put(Target, QStringLiteral("plain.txt"), QByteArray("Zeile eins\r\nZeile zwei mit \xe4 und \xdf\r\n"));
    }
}

// ---------------------------------------------------------------- pictures

void PictureSeeds()
{
    const QImage Photo = Picture(40, 30, false);
    const QImage Clear = Picture(24, 24, true);
    const QByteArray Png = Encoded(Clear, "PNG");
    const QByteArray Jpeg = Encoded(Photo, "JPEG", 75);
    // Used twice: as a complete file, and without its 14-byte file header as the packed form,
    // which begins directly with the bitmap's info header.
    const QByteArray Bmp = Encoded(Photo, "BMP");
    for (const char* Target : {"fuzz_imagedecoder", "fuzz_pictureformats"})
        Put(Target, QStringLiteral("alpha.png"), Png);
    Put("fuzz_imagedecoder", QStringLiteral("photo.jpg"), Jpeg);
    Put("fuzz_imagedecoder", QStringLiteral("progressive-preview.jpg"), JpegWithPreview());
    Put("fuzz_imagedecoder", QStringLiteral("photo.bmp"), Bmp);
    // a packed bitmap, as metafiles and objects hold them, also run-length
    // compressed
    Put("fuzz_metafile", QStringLiteral("packed.dib"), Bmp.mid(14));
    const QByteArray Runs8 = QByteArray::fromHex("0301" "0000" "0202" "0203" "0000" "0003" "010203" "00" "00020101"
                                                 "0001");
    const QByteArray Runs4 = QByteArray::fromHex("0412" "0000" "0330" "0000" "00040123" "0001");
    // Both pictures are 4 by 3 pixels. The stated bit depth has to fit the run data, 8 with Runs8
    // and 4 with Runs4, since the two compressions read the same bytes differently.
    Put("fuzz_metafile", QStringLiteral("rle8.dib"), RunLengthDib(8, 4, 3, Runs8));
    Put("fuzz_metafile", QStringLiteral("rle4.dib"), RunLengthDib(4, 4, 3, Runs4));
    // the same stretched over a metafile
    for (const int Bits : {8, 4}) {
        // Chooses the run data by the bit depth, and the metafile then gets the bitmap together
        // with the size of its head, so that the record can tell where the pixel data begins.
        const QByteArray Dib = RunLengthDib(Bits, 4, 3, Bits == 8 ? Runs8 : Runs4);
        Put("fuzz_metafile", QStringLiteral("rle%1-stretched.emf").arg(Bits),
            FarMetafiles::Emf([&](FarMetafiles::TEmf& E) { E.Bitmap(Dib, RunLengthDibHeadBytes, 4, 3); }));
    }
    // runs of a few bytes that declare 15000 x 15000 pixels
    Put("fuzz_metafile", QStringLiteral("rle8-claiming-900-mb.dib"),
        RunLengthDib(8, 15000, 15000, QByteArray::fromHex("04010001")));
    // The object's cached picture is the run-length bitmap here, which takes the target through
    // the compound file into the bitmap reader.
    Put("fuzz_olecompound", QStringLiteral("object-with-rle-picture"),
        OleTest::CompoundFile(true, QByteArray(), QByteArray("Bild"), RunLengthDib(8, 4, 3, Runs8)));
    // metafiles whose records reach far beyond any page
    int Far = 0;
    for (const FarMetafiles::TCase& C : FarMetafiles::Cases())
        Put("fuzz_metafile", QStringLiteral("far-%1").arg(++Far), C.Bytes);
    // the formats the decoder reads beside JPEG, PNG and BMP, and files that
    // would cost a reader gigabytes or minutes
    Put("fuzz_imagedecoder", QStringLiteral("photo.gif"), BadPictures::ClaimedGif(1, 1));
    Put("fuzz_imagedecoder", QStringLiteral("photo.tif"), Encoded(Photo, "TIFF"));
    Put("fuzz_imagedecoder", QStringLiteral("icon.ico"), Encoded(Clear, "ICO"));
    int Bad = 0;
    // Larger cases are left out to keep the seeds small. The counter rises only for those written,
    // so the names have no gaps, but they shift when a case is added or crosses 64 KB.
    for (const BadPictures::TCase& C : BadPictures::Cases())
        if (C.Bytes.size() < 64 * 1024)
            Put("fuzz_imagedecoder", QStringLiteral("refused-%1").arg(++Bad), C.Bytes);

    TVGFImage Vgf;
    Vgf.SetBitmap(Photo);
    Vgf.Text = QStringLiteral("Mervalo");
    // One picture for two targets: the reader of this format itself, and the general decoder that
    // has to recognise it.
    Put("fuzz_pictureformats", QStringLiteral("photo.vgf"), Vgf.SaveToData());
    Put("fuzz_imagedecoder", QStringLiteral("photo.vgf"), Vgf.SaveToData());

    // Picture records with their pool: an embedded picture, a linked name,
    // an empty one.
    TBildInfo Embedded;
    // The pool seed below is built around this picture, so a refusal ends the run.
    if (!Embedded.LoadStream(Png))
        throw Exception(QStringLiteral("the pool does not take the picture"));
    TBildInfo Effects;
    Effects.LoadStream(Jpeg);
    Effects.Vignette = true;
    Effects.MitRahmen = true;
    TBildInfo Empty;
    // The pool comes first, because the picture records after it refer to pictures in it. Embedded
    // is written twice on purpose for the reader: two records that mean the same pool picture.
    Put("fuzz_picturepool", QStringLiteral("pool"), Head({ContentVersion - 1, 3}) + WriteTyped([&](TWriter& W) {
        WriteBilderPool(W);
        Embedded.WriteTo(W);
        Effects.WriteTo(W);
        Empty.WriteTo(W);
        Embedded.WriteTo(W);
    }));
    // Pictures stored in a document that would cost a decoder gigabytes or
    // minutes, as the program stores what it was given.
    TBildInfo Blank, TopDown, LyingChunk, Scans;
    Blank.LoadStream(BadPictures::BlankPng(16000, 16000));
    // The negative height is the mark of a bitmap stored from the top down. At 32 bits a pixel,
    // 40000 by 40000 would take 6.4 GB once unpacked, while the blank PNG above would need about 1
    // GB at four bytes a pixel.
    TopDown.LoadStream(BadPictures::Bmp(40000, -40000, 32));
    LyingChunk.LoadStream(BadPictures::PngWithLyingChunk("tEXt"));
    Scans.LoadStream(BadPictures::JpegOfScans(150));
    Put("fuzz_picturepool", QStringLiteral("pool-of-refused-pictures"),
        Head({ContentVersion - 1, 3}) + WriteTyped([&](TWriter& W) {
            WriteBilderPool(W);
            for (const TBildInfo* Bild : {&Blank, &TopDown, &LyingChunk, &Scans})
                Bild->WriteTo(W);
        }));

    TGPBitmap Bitmap(8, 6);
    // Replaces the bitmap's pixels directly, with a picture of the same 8 by 6 size and with its
    // colours multiplied by alpha.
    Bitmap.GetQImageRef() = Picture(8, 6, true).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three records in one stream, an image, an array of points and one of colours, behind a
    // single head byte. The target has to read them in this order.
    Put("fuzz_picturerecords", QStringLiteral("records"), Head({0}) + WriteTyped([&](TWriter& W) {
        WriteGPImage(W, Bitmap);
        WritePointFArray(W, {TGPPointF(0, 0), TGPPointF(10.5f, 3), TGPPointF(-4, 7)});
        WriteGPColorArray(W, {0xFF000000u, 0x80FF8000u});
    }));
}

// A compound file holding an object, with and without its cached picture.
void ObjectSeeds()
{
    Put("fuzz_olecompound", QStringLiteral("object-with-picture"), OleTest::CompoundFile(true));
    // The same object with a program identifier and a display name of its own, two texts of
    // variable length the reader has to take from the file.
    Put("fuzz_olecompound", QStringLiteral("object-with-progid"),
        OleTest::CompoundFile(true, QByteArray("Word.Document.8"), QByteArray("Microsoft Word-Dokument")));
    Put("fuzz_olecompound", QStringLiteral("object-without-picture"), OleTest::CompoundFile(false));
}

// ---------------------------------------------------------------- files of other kinds

void ArchiveSeeds()
{
    // Removed with its contents when the function ends, so the archives are read into memory and
    // written through Put before that.
    QTemporaryDir Dir;
    const QString Source = Dir.filePath(QStringLiteral("MVL-Daten"));
    QDir().mkpath(Source + QStringLiteral("/Layouts"));
    // A plain file writer for the temporary folder. The file is closed when the lambda returns, so
    // its bytes are on disk before the compressor opens it.
    auto Write = [](const QString& Path, const QByteArray& Bytes) {
        QFile F(Path);
        if (!F.open(QIODevice::WriteOnly) || F.write(Bytes) != Bytes.size())
            throw Exception(QStringLiteral("cannot write ") + Path);
    };
    Write(Source + QStringLiteral("/MVL.opt"), QByteArray("[Main]\r\nRootPath=C:\\MVL-Daten\\\r\n"));
    Write(Source + QStringLiteral("/Layouts/H\xc3\xbclle.mvk"), QByteArray(600, 'x') + QByteArray("Ende"));
    // The same two files are packed twice, once compressed and once just stored, so the target
    // sees both sorts of entry. The long run of one letter in the second file makes the difference
    // plain.
    for (const auto& [Name, Level] : {std::pair{"packed.MVL", TCompressionLevel::colMax},
                                      std::pair{"stored.MVL", TCompressionLevel::colNone}}) {
        TKvepCompress C;
        C.SetCompressedFile(Dir.filePath(QLatin1String(Name)));
        C.CompressionLevel = Level;
        C.AddFileToProcess(Source + QStringLiteral("/MVL.opt"), QStringLiteral("MVL.opt"));
        // The second argument is the name kept inside the archive. It separates folders with a
        // backslash, while the path on disk uses a slash.
        C.AddFileToProcess(Source + QStringLiteral("/Layouts/H\xc3\xbclle.mvk"),
                           QStringLiteral("Layouts\\H\u00fclle.mvk"));
        C.Compress(false);
        // Reads the archive back after Compress has finished writing it.
        Put("fuzz_archive", QLatin1String(Name), FileBytes(Dir.filePath(QLatin1String(Name))));
    }

    // The repeated word gives the compressor matches to refer back to, while the rest has to be
    // stored as it is.
    const QByteArray Text("Mervalo Mervalo Mervalo: H\xc3\xbclle, Booklet, Etikett. 0123456789");
    Put("fuzz_compression", QStringLiteral("text"), CompressBuf(Text));
    Put("fuzz_compression", QStringLiteral("picture"), CompressBuf(Encoded(Picture(16, 16, false), "BMP")));
}

void ParadoxSeeds()
{
    QTemporaryDir Dir;
    // Name, type and size of each column, with the number of decimals for the decimal one. The
    // values in Records follow this order, so a column added or moved here needs the same change
    // in all three records.
    const QList<TTestField> Fields = {
        {"Titel", pxfAlpha, 40},      {"Nummer", pxfLong, 4},     {"Spuren", pxfShort, 2},
        {"Laenge", pxfNumber, 8},     {"Preis", pxfCurrency, 8},  {"Datum", pxfDate, 4},
        {"Zeit", pxfTime, 4},         {"Stempel", pxfTimestamp, 8}, {"Neu", pxfLogical, 1},
        {"Betrag", pxfBCD, 17, 2},    {"Notiz", pxfMemoBLOb, 20}, {"Roh", pxfBytes, 6},
        {"Zaehler", pxfAutoInc, 4},
    };
    // The memo of the second record is 304 bytes long, more than the 20 bytes of its column, so it
    // needs the blob file; the first one has four bytes. The time 3600000 counts milliseconds and
    // is one hour. The split in "Gr\xfc\xdf" "e" keeps the e from being read as part of the
    // hexadecimal escape. The last record has just its running number, 3.
    const QList<QList<QVariant>> Records = {
        {QByteArray("Best of"), 1, 12, 3725.5, 19.99, 730000, 3600000, 6.3e13, true,
         QByteArray::fromHex("82" "00000000000000000000000000" "123456"), QByteArray("kurz"),
         QByteArray("\x01\x02"), 1},
        {QByteArray("Gr\xfc\xdf" "e"), -7, 0, 0.0, 0.0, 1, 0, 0.0, false,
         QByteArray::fromHex("7d" "ffffffffffffffffffffffffffffff" "af"),
         QByteArray(300, 'm') + QByteArray("Ende"), QByteArray(), 2},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), 3},
    };
    // Decimal (1234,56 and -0,5), date, time and memo values filled; the
    // last record is empty (null) throughout.
    // The table followed by its blob file, as the target takes them.
    const QString Table = Dir.filePath(QStringLiteral("Medien.DB"));
    if (!WriteParadoxTable(Table, Fields, Records))
        throw Exception(QStringLiteral("pxlib cannot write the table"));
    QByteArray Bytes = FileBytes(Table);
    // The blob file is appended without a length or separator, so the target has to find the end
    // of the table by itself.
    if (QFile::exists(Dir.filePath(QStringLiteral("Medien.MB"))))
        Bytes += FileBytes(Dir.filePath(QStringLiteral("Medien.MB")));
    Put("fuzz_paradox", QStringLiteral("with-blobs"), Bytes);
    const QString Small = Dir.filePath(QStringLiteral("Titel.DB"));
    // A table of the first three columns, text and two integers. It has no memo, so no blob file
    // is added.
    if (!WriteParadoxTable(Small, Fields.mid(0, 3), {{QByteArray("Eins"), 1, 2}, {QByteArray("Zwei"), 2, 3}}))
        throw Exception(QStringLiteral("pxlib cannot write the table"));
    Put("fuzz_paradox", QStringLiteral("small"), FileBytes(Small));
}

void FontSeeds()
{
    // A graphic font of a few small pictures.
    TGraphicFont Font;
    Font.Name = QStringLiteral("Kl\u00f6tzchen");
    Font.SpaceWidthPercent = 60;
    Font.CharSpacingPercent = 5;
    // Six glyphs from 6 to 11 pixels wide, at the slots 0, 7, 14, 21, 28 and 35. The slots between
    // stay empty, so the record has gaps as well as pictures.
    for (int Slot = 0; Slot < 6; ++Slot) {
        auto Glyph = TGFCharInfo::CreateFromBytes(Encoded(Picture(6 + Slot, 9, true), "PNG"));
        Glyph->LeftPercent = 2;
        Glyph->RightPercent = 8;
        // Hands the glyph over to the font; its margins have to be set before this.
        Font.SetGlyph(Slot * 7, std::move(Glyph));
    }
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Font.WriteTo(Buffer);
    Put("fuzz_graphicfont", QStringLiteral("small.vif"), Bytes);
}

void ShapeSeeds()
{
    int N = 0;
    // Takes the first 16 shapes with a number below 400 that the catalogue knows, alone or as a
    // compound. Numbers without a shape are skipped and do not count, so the file names have gaps.
    for (int Type = 0; Type < 400 && N < 16; ++Type) {
        if (!FindCatalogueType(Type) && !FindCompoundType(Type))
            continue;
        auto Shape = TGPExtPolygons::CreateWithType(Type);
        if (!Shape)
            continue;
        Put("fuzz_shapes", QStringLiteral("type%1").arg(Type), WriteTyped([&](TWriter& W) { Shape->WriteTo(W); }));
        ++N;
    }
    // Would mean that the catalogue was not registered before this ran; without the check the
    // target would silently get no seeds.
    if (N == 0)
        throw Exception(QStringLiteral("no catalogue shapes"));

    // Paths: width, dash and cap bytes, then points of a type byte and two
    // 16-bit coordinates (1/64 units): a closed figure of lines and a curve.
    QByteArray Path = Head({8, 1, 2});
    // Type 0 starts a figure, 1 is the end of a line, 3 a point of a Bezier curve, and 0x80 added
    // to a type closes the figure. The curve uses three points after its start. A coordinate of
    // 2000 stands for 2000 / 64 = 31.25. Each point takes five bytes, so the seed has 3 + 8 * 5 =
    // 43.
    const int Points[][3] = {{0, 0, 0},      {1, 2000, 0},   {1, 2000, 1500}, {0x81, 0, 1500},
                             {0, 300, 300}, {3, 900, 100}, {3, 1200, 900}, {0x83, 600, 1200}};
    for (const auto& P : Points) {
        Path.append(char(P[0]));
        // Goes through the signed type, so a negative coordinate would be stored in two's
        // complement as the target's 16-bit values need it.
        PutU16(Path, quint16(qint16(P[1])));
        PutU16(Path, quint16(qint16(P[2])));
    }
    Put("fuzz_gdiplus_path", QStringLiteral("figures"), Path);
}

void SettingsSeeds()
{
    // The braces matter: with round brackets the line would declare a function instead of an
    // object.
    TMyMemIniFile Ini{QString()};
    Ini.WriteString(QStringLiteral("Main"), QStringLiteral("RootPath"), QStringLiteral("/home/nutzer/MVL-Daten/"));
    Ini.WriteInteger(QStringLiteral("Main"), QStringLiteral("NewFunc"), 3);
    Ini.WriteString(QStringLiteral("Drucker"), QStringLiteral("Name"), QStringLiteral("PDF \u00e4\u00f6\u00fc"));
    Ini.WriteInteger(QStringLiteral("FrmMain"), QStringLiteral("WinLeft"), -20);
    // The file is put together from the lines in memory with Windows line breaks between them and
    // none after the last.
    const QString IniText = Ini.GetStrings().join(QStringLiteral("\r\n"));
    Put("fuzz_settings_text", QStringLiteral("settings.ini"), IniText.toUtf8());

    // A registry export of the program's own key: the product key and a
    // section below it, texts, numbers and a value over two lines.
    const QString Key = QStringLiteral("HKEY_CURRENT_USER") + GetProductRegistryKey(29);
    // The backslashes are escaped twice: four in the source are two in the export, which stand for
    // one in the value. The hexadecimal value ends its first line with a backslash and goes on in
    // the next, indented one.
    const QString Export = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[") + Key
        + QStringLiteral("]\r\n\"RootPath\"=\"C:\\\\MVL-Daten\\\\\"\r\n\"NewFunc\"=dword:00000001\r\n\r\n[") + Key
        + QStringLiteral(".xx\\Drucker]\r\n\"Name\"=\"PDF\"\r\n\"Kopien\"=dword:00000002\r\n"
                         "\"Daten\"=hex:01,02,03,\\\r\n  04,05\r\n\r\n");
    TRegistryStore Store;
    // The first seed is what the store writes after reading this text, so it has the store's own
    // layout. The second seed further down keeps the text as it is given here.
    if (!Store.ImportText(Export))
        throw Exception(QStringLiteral("the registry store refuses its export"));
    Put("fuzz_settings_text", QStringLiteral("export.reg"), Store.ExportText().toUtf8());
    QByteArray Utf16;
    // The text as UTF-16 with the low byte first and without a byte-order mark in front.
    for (QChar C : Export)
        PutU16(Utf16, C.unicode());
    Put("fuzz_settings_import", QStringLiteral("export.reg"), Utf16);
}

void GallerySeeds()
{
    // The catalogue has no counts. A true stands before each theme and each picture, and a false
    // ends the list: one after the pictures of a theme, one after the last theme. A flag left out
    // would make the reader take the following text for a flag.
    const QByteArray Catalogue = WriteTyped([](TWriter& W) {
        W.WriteString(GalleryProtocol::CatalogueMagic);
        W.WriteInteger(GalleryProtocol::CatalogueVersion);
        for (int Theme = 0; Theme < 2; ++Theme) {
            W.WriteBoolean(true);
            W.WriteString(Theme ? QStringLiteral("Weihnachten") : QStringLiteral("Natur"));
            W.WriteString(Theme ? QStringLiteral("weihnachten") : QStringLiteral("natur/b\u00e4ume"));
            for (int Picture = 0; Picture < 3; ++Picture) {
                W.WriteBoolean(true);
                // Numbers 100 to 102 in both themes, so the same number occurs twice in the
                // catalogue. The second number below grows as 120, 480 and 1080.
                W.WriteInteger(100 + Picture);
                W.WriteString(QStringLiteral("Bild %1").arg(Picture));
                W.WriteInteger(120 * (Picture + 1) * (Picture + 1));
                W.WriteString(QStringLiteral("Titel %1").arg(Picture));
            }
            W.WriteBoolean(false);
        }
        W.WriteBoolean(false);
    });
    Put("fuzz_gallery", QStringLiteral("catalogue"), Catalogue);
    const QByteArray Jpeg = Encoded(Picture(20, 16, false), "JPEG", 70);
    QByteArray Packed = CompressBuf(WriteTyped([&](TWriter& W) {
        W.WriteString(GalleryProtocol::PictureMagic);
        W.WriteInteger(GalleryProtocol::PictureVersion);
        // The length in front tells the reader how many bytes of picture follow; it has to match
        // the bytes written next.
        W.WriteInt64(Jpeg.size());
        W.Write(Jpeg);
    }));
    // Encrypts Packed in place, after it was compressed. A reader has to undo the steps in
    // reverse: decrypt with the same pass phrase, then unpack, then read the record.
    TCryptClass(GallerySettings().PassPhrase).EncryptStream(Packed);
    Put("fuzz_gallery", QStringLiteral("picture"), Packed);
}

void MediumSeeds()
{
    // A medium of every text and a few recordings, and an empty one, as the
    // program writes them.
    QTemporaryDir Dir;
    // WriteMediumFile takes no arguments: it writes CurrentMedium into MediumFolder. Both are
    // program-wide, so this function points them at its own data and puts them back at the end.
    MediumFolder = Dir.path();
    // A full copy, holding among other things the recording count that main has set.
    const TMediumData Kept = CurrentMedium;
    // Another name for the global, so that everything set through M is what WriteMediumFile
    // writes.
    TMediumData& M = CurrentMedium;
    M = TMediumData();
    M.KassPraefix = QStringLiteral("DVD");
    M.KassTrenner = QStringLiteral("-");
    // Text rather than a number, so the leading zeros are kept; it also goes into the file name.
    M.KassZiffern = QStringLiteral("0042");
    M.KassTitel = QStringLiteral("Urlaub am Stra\u00dfensee");
    M.KassLaenge = QStringLiteral("180");
    M.KassVideonorm = QStringLiteral("PAL");
    M.KassStandort = QStringLiteral("Regal 3");
    M.AufnAnzahl = 3;
    // Fills just the first three entries of AufnInfos, as many as AufnAnzahl announces. Ratings
    // run from 0 to 2, and the second recording alone has Surround set.
    for (int I = 0; I < M.AufnAnzahl; ++I) {
        TAufnInfo& A = M.AufnInfos[size_t(I)];
        A.Titel = QStringLiteral("Teil %1").arg(I + 1);
        A.Inhalt = QStringLiteral("Gr\u00f6\u00dfere Wellen\nund ein Boot");
        A.Wertung = I;
        A.Surround = I % 2;
        A.PersBez[0] = QStringLiteral("Kamera");
        A.PersText[0] = QStringLiteral("Jo");
    }
    WriteMediumFile();
    // The name is built by the same function from the same prefix and digits, so this finds the
    // file just written.
    Put("fuzz_medium", QStringLiteral("three-recordings.pvd"),
        FileBytes(Dir.filePath(MediumFileName(M.KassPraefix, M.KassZiffern))));
    // Starts over from an empty medium, so nothing of the first one remains; only the digits are
    // set, since the file is named after them.
    M = TMediumData();
    M.KassZiffern = QStringLiteral("1");
    WriteMediumFile();
    Put("fuzz_medium", QStringLiteral("empty.pvd"), FileBytes(Dir.filePath(MediumFileName(QString(), M.KassZiffern))));
    CurrentMedium = Kept;
    MediumFolder.clear();
}

// Text files as they are dropped: UTF-8 with and without the byte-order
// mark, Windows-1252, UTF-16 in both byte orders, mixed line breaks.
void DroppedTextSeeds()
{
    // The euro sign and the ellipsis are single bytes in Windows-1252, 0x80 and 0x85, but are not
    // part of Latin-1, so a reader that confuses the two shows wrong characters.
    const QString Letter = QStringLiteral("Liebe Gr\u00fc\u00dfe aus M\u00fcnchen,\r\n\tdie \u20ac-Preise\u2026\r\n\r\n");
    // Both start with the byte-order mark of their encoding, FF FE for low byte first and FE FF
    // for high byte first.
    QByteArray Le("\xff\xfe"), Be("\xfe\xff");
    // The loop runs over 16-bit units. The note sign lies outside the basic plane and so gives two
    // of them, D83C and DFB5, stored in Le as 3C D8 B5 DF. It is added to the UTF-16 texts alone,
    // because Letter also has to fit into Windows-1252.
    for (const QChar C : Letter + QStringLiteral("\U0001F3B5 Ende\n")) {
        Le.append(char(C.unicode() & 0xFF)).append(char(C.unicode() >> 8));
        Be.append(char(C.unicode() >> 8)).append(char(C.unicode() & 0xFF));
    }
    Put("fuzz_droppedtext", QStringLiteral("utf8.txt"), Letter.toUtf8());
    Put("fuzz_droppedtext", QStringLiteral("utf8-bom.txt"), "\xef\xbb\xbf" + Letter.toUtf8() + "Schluss");
    // The added lines end with a lone carriage return, after the pairs of carriage return and line
    // feed in Letter, so one text holds both sorts.
    Put("fuzz_droppedtext", QStringLiteral("cp1252.txt"), EncodeCp1252(Letter) + "Caf\xe9\rNeu\r");
    Put("fuzz_droppedtext", QStringLiteral("utf16le.txt"), Le);
    Put("fuzz_droppedtext", QStringLiteral("utf16be.txt"), Be);
}

// The sibling databases as the join target takes them: a byte choosing the
// database, then each file of its folder as name length, name, content
// length (four bytes, low byte first) and content. The primary index files,
// whose presence alone is asked for, are kept empty.
void MediumJoinSeeds()
{
    // Where one database keeps its files below its root and how it is written. A null in Settings
    // or Pictures means that the database has no such file or folder, and the step for it is left
    // out.
    struct TDatabase
    {
        const char* Name;
        // Becomes the first byte of the seed, by which the target knows the database; the numbers
        // have to agree with the target.
        int Variant;
        bool (*Write)(const QString&, int);
        const char* Tables; // below the root
        const char* Settings; // below the root, or none
        const char* Pictures; // below the root, or none
    };
    const TDatabase Databases[] = {
        {"kestrova5", 0, SiblingDb::WriteKestrova5, "Daten/DB", "Daten/Filme.ks5db", "Daten/Bilder"},
        {"ondrila2", 1, SiblingDb::WriteOndrila2, "Daten/DB", "Daten/Videos.od2db", nullptr},
        {"kestrova4", 2, SiblingDb::WriteKestrova4, "Daten4", nullptr, nullptr},
        {"ondrila1", 3, SiblingDb::WriteOndrila1, "Daten1", nullptr, nullptr},
    };
    for (const TDatabase& D : Databases) {
        QTemporaryDir Root;
        // Media 1 to 7 show every kind of medium and recording the writer makes.
        if (!D.Write(Root.path(), 7))
            throw Exception(QStringLiteral("cannot write the database ") + QLatin1String(D.Name));
        // Sorted by name, so the seed does not depend on the order in which the file system lists
        // the folder.
        QFileInfoList Files = QDir(Root.filePath(QLatin1String(D.Tables))).entryInfoList(QDir::Files, QDir::Name);
        if (D.Settings)
            Files << QFileInfo(Root.filePath(QLatin1String(D.Settings)));
        if (D.Pictures)
            Files << QDir(Root.filePath(QLatin1String(D.Pictures))).entryInfoList(QDir::Files, QDir::Name);
        // Starts with the one byte for the database; the round brackets with a count and a
        // character make an array of length 1.
        QByteArray Bytes(1, char(D.Variant));
        for (const QFileInfo& File : Files) {
            // The length is stored in one byte, so a name may have at most 255 characters. Latin-1
            // makes one byte of each character, which keeps the length and the bytes in step.
            const QByteArray Name = File.fileName().toLatin1();
            // The comparison is case-sensitive and expects the suffix in capitals. Such a file
            // still gets its name and a length of zero, so the target knows that it exists.
            const QByteArray Content = File.suffix() == QLatin1String("PX") ? QByteArray() : FileBytes(File.filePath());
            Bytes.append(char(Name.size())).append(Name);
            // The shift picks one byte after the other from the low end: a length of 300 becomes
            // 2C 01 00 00.
            for (int I = 0; I < 4; ++I)
                Bytes.append(char(quint32(Content.size()) >> (8 * I)));
            Bytes.append(Content);
        }
        Put("fuzz_mediumjoin", QLatin1String(D.Name), Bytes);
    }
}

// Logs of the automatic backups as the program writes them: a few
// backups, and one at its length limit; one changed by an editor that
// saves Windows-1252 with lone line feeds.
void BackupLogSeeds()
{
    QTemporaryDir Dir;
    const QString Log = Dir.filePath(AutoBackupLogName);
    // The time is a number of days with the time of day as its fraction, so .25 is a quarter of
    // the day gone. The calls add to the same log in the temporary folder, and the second one also
    // lists the files that were missed.
    WriteAutoBackupLog(Dir.path(), 45000.25, QStringLiteral("Sicherung erstellt."), {});
    WriteAutoBackupLog(Dir.path(), 45007.5, QStringLiteral("Sicherung erstellt, 2 Dateien fehlen."),
                       {QStringLiteral("\"Bilder/Gr\u00f6\u00dfe.png\": nicht lesbar"),
                        QStringLiteral("\"Daten/K_0001.pvd\": keine Berechtigung")});
    WriteAutoBackupLog(Dir.path(), 45014.75, QStringLiteral("Keine Sicherung: der Ordner fehlt."), {});
    // Read before the loop below, which goes on filling the same file.
    Put("fuzz_backuplog", QStringLiteral("three-backups.txt"), FileBytes(Log));
    // One entry a day, each with a missing file. That is enough to bring the log to the length at
    // which the program cuts it.
    for (int I = 0; I < 250; ++I)
        WriteAutoBackupLog(Dir.path(), 45015 + I, QStringLiteral("Sicherung erstellt."),
                           {QStringLiteral("\"Bilder/%1.png\": nicht lesbar").arg(I)});
    Put("fuzz_backuplog", QStringLiteral("full.txt"), FileBytes(Log));
    // The literal is split before the e because a hexadecimal escape takes in all the hexadecimal
    // digits that follow it. The text mixes lone line feeds with one Windows line break and ends
    // in an empty line.
    Put("fuzz_backuplog", QStringLiteral("edited.txt"), "01.02.2023 10:00:00 Sicherung erstellt.\nGr\xfc\xdf" "e\r\n\r\n");
}

} // namespace

// Prepares the program-wide state the writers depend on and then runs the seed functions one after
// the other. Returns 0 when all seeds are written, 1 when a step failed and 2 for a wrong call.
int main(int argc, char** argv)
{
    // Has to be set before the application is made, because Qt chooses its platform in that
    // constructor. Offscreen lets the writer run on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(argc, argv);
    // Checked after the application is made, since Qt takes its own options out of argc and argv;
    // what is left should be the program name and the folder.
    if (argc != 2) {
        std::fprintf(stderr, "usage: mv_fuzz_seeds <output folder>\n");
        return 2;
    }
    OutFolder = QString::fromLocal8Bit(argv[1]);
    // These four calls fill the tables that the seed functions look things up in: fills and
    // textures, data fields by code, shapes by number and field kinds by number. They have to come
    // before the first seeds, or lookups come back empty.
    InitFills();
    BuildDataFieldCatalogue();
    RegisterShapeCatalogue();
    RegisterStandardFeldKinds();
    // Gives the fields bound to recordings three of them to refer to. MediumSeeds saves this
    // medium and restores it.
    CurrentMedium.AufnAnzahl = 3;
    TFuzzLayout Layout;
    // FeldLayout is a program-wide pointer to a local object. Layout is declared before the try
    // block and lives until main returns, so it outlasts all the fields made in it.
    FeldLayout = &Layout;
    // The first failing step ends the run, and seeds already written stay in the folder. Errors
    // are expected as Exception; other types are not caught here.
    try {
        FieldSeeds(Layout);
        DocumentSeeds(Layout);
        FillSeeds();
        TextSeeds();
        PictureSeeds();
        ObjectSeeds();
        ArchiveSeeds();
        ParadoxSeeds();
        FontSeeds();
        ShapeSeeds();
        SettingsSeeds();
        GallerySeeds();
        MediumSeeds();
        DroppedTextSeeds();
        MediumJoinSeeds();
        BackupLogSeeds();
    } catch (const Exception& E) {
        std::fprintf(stderr, "mv_fuzz_seeds: %s\n", qPrintable(E.Message()));
        // A code other than zero lets the build notice that the seeds are incomplete.
        return 1;
    }
    return 0;
}
