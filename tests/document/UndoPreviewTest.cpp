// The undo list of layout snapshots and the preview picture stored in
// layout documents.
#include "DocumentTestSupport.h"
#include "LayoutTestSupport.h"

#include "document/TPreviewImage.h"
#include "document/TUndoList.h"
#include "fills/TFillInfo.h"
#include "foundation/runtime/ContentVersion.h"
#include "pictures/PictureFormats.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

class UndoTest : public ::testing::Test
{
protected:
    // The document takes over the field, and the returned pointer only refers to it. Extra is a
    // marker by which a test recognises the field after an undo.
    TTestFeld* Add(TLayoutDocument& doc, int kind, int area, int extra)
    {
        auto f = std::make_unique<TTestFeld>(doc.Layout().GetBereich(kind, area), nullptr, 100, 100);
        f->Extra = extra;
        return static_cast<TTestFeld*>(doc.Felder(kind).AddFeld(std::move(f)));
    }
    // The cast is unchecked, so this may be called only for kinds whose fields are all TTestFeld.
    static std::vector<int> Extras(const TLayoutDocument& doc, int kind)
    {
        std::vector<int> v;
        for (int i = 0; i < doc.Felder(kind).Count(); ++i)
            v.push_back(static_cast<TTestFeld*>(doc.Felder(kind).Items(i))->Extra);
        return v;
    }
    TTestKinds kinds;
};

} // namespace

TEST_F(UndoTest, TwentyFiveChangesLeaveTwentyStepsWithTheirCaptions)
{
    TLayoutDocument doc;
    TUndoList undo(doc);
    for (int i = 0; i < 25; ++i) {
        // The snapshot is taken before the change it is named after, so undoing a step gives the
        // state in which its caption had not yet happened.
        undo.PushUndo(QStringLiteral("Feld %1 einfügen").arg(i));
        Add(doc, 2, 0, i);
        doc.Layout().SetZugabe(2, float(i + 1));
        doc.Modified = true;
    }
    // The list keeps 20 steps. Pushing 25 drops the oldest five, numbers 0 to 4, so the first
    // caption left is number 5.
    ASSERT_EQ(undo.Count(), 20);
    EXPECT_EQ(undo.Caption(0), QStringLiteral("Feld 5 einfügen"));
    EXPECT_EQ(undo.LastCaption(), QStringLiteral("Feld 24 einfügen"));

    // PopUndo returns the number of steps left. The first call undoes change 24 and returns 19,
    // with 24 = 19 + 5 fields remaining.
    for (int left = 19; left >= 0; --left) {
        EXPECT_EQ(undo.PopUndo(), left);
        // The state before change number left + 5.
        EXPECT_EQ(doc.Felder(2).Count(), left + 5);
        // Change i sets the value to i + 1, so before change number left + 5 it was left + 5, the
        // same number as the field count.
        EXPECT_EQ(doc.Layout().GetZugabe(2), float(left + 5));
        // Five changes are beyond undo: the document stays changed.
        EXPECT_TRUE(doc.Modified);
    }
    // The first five changes cannot be undone.
    EXPECT_EQ(Extras(doc, 2), (std::vector<int>{0, 1, 2, 3, 4}));
    // With an empty list nothing is changed and the result is 0 again, the same value as after
    // undoing the last step.
    EXPECT_EQ(undo.PopUndo(), 0);
    EXPECT_EQ(doc.Felder(2).Count(), 5);
    EXPECT_TRUE(undo.LastCaption().isEmpty());
}

TEST_F(UndoTest, UndoingBackToTheSavedStateClearsTheModifiedFlag)
{
    // Undone back to the opened document: unmodified. Undone back past a
    // save: changed against the file again.
    TLayoutDocument doc;
    TUndoList undo(doc);
    // The order matters: the snapshot is taken while the document is still in the state to return
    // to, and only then are the field added and the flag set.
    const auto Change = [&](int i) {
        undo.PushUndo(QStringLiteral("Feld %1 einfügen").arg(i));
        Add(doc, 2, 0, i);
        doc.Modified = true;
    };
    Change(0);
    Change(1);
    undo.PopUndo();
    EXPECT_TRUE(doc.Modified);
    undo.PopUndo();
    EXPECT_FALSE(doc.Modified);

    QTemporaryDir dir;
    Change(2);
    // From here on the state after change 2 is the one that matches the file.
    doc.Save(dir.filePath(QStringLiteral("a")), false);
    Change(3);
    undo.PopUndo();
    EXPECT_FALSE(doc.Modified);
    undo.PopUndo();
    // The document was unmodified when change 2 began, yet it must count as modified now, because
    // the file already contains that change. Bringing back the flag as it was at the time of the
    // snapshot would give the wrong answer.
    EXPECT_TRUE(doc.Modified);
}

TEST_F(UndoTest, SnapshotRestoresLayoutFieldsAndObjectStorages)
{
    TLayoutDocument doc;
    TUndoList undo(doc);
    // The program's pool owns the sheet type. The check after the undo compares pointers, so the
    // restored layout must refer to this same entry and not to a copy.
    TBlattInfo* inlay = BlaetterPool().Add(TBlattInfo::CreateForKind(1));
    doc.Layout().SetBlattInfo(1, inlay);
    doc.Layout().ApplyBlattInfo(*inlay);
    doc.Layout().GetBereich(1, 1)->GetFill().SetSolidColor(0xFF336699u);
    doc.Layout().GetBereich(1, 1)->GetFill().Filled = true;
    Add(doc, 1, 1, 7);
    auto object = std::make_unique<TTestObjektFeld>(doc.Layout().GetBereich(1, 0), nullptr, 10, 10);
    // The literal has 11 characters; the length 12 takes in its closing zero byte. A snapshot that
    // treated the storage as text ending at a zero would lose that byte.
    object->Storage.Data = QByteArray("\xD0\xCF\x11\xE0 objekt", 12);
    doc.Felder(1).AddFeld(std::move(object));
    // A snapshot taken after an old document was read is written and read
    // in the current form.
    SetLoadedVersions(12, 12);
    undo.PushUndo(QStringLiteral("Löschen"));

    // Fields, sheet type, fill and bleed are all changed, so each check after the undo would fail
    // if its part were not restored.
    doc.Felder(1).Clear();
    doc.Layout().SetBlattInfo(1, BlaetterPool().EmptyDefault());
    doc.Layout().GetBereich(1, 1)->GetFill().Filled = false;
    doc.Layout().SetZugabe(1, 40);

    EXPECT_EQ(undo.PopUndo(), 0);
    // Restoring also sets the loaded version, 12 until now, to the current one.
    EXPECT_EQ(LoadedContentVersion, ContentVersion);
    EXPECT_EQ(doc.Layout().GetBlattInfo(1), inlay);
    EXPECT_EQ(doc.Layout().GetZugabe(1), 0);
    EXPECT_TRUE(doc.Layout().GetBereich(1, 1)->GetFill().Filled);
    EXPECT_EQ(doc.Layout().GetBereich(1, 1)->Rect, TGPRectF(75, 0, 1350, 1170));
    ASSERT_EQ(doc.Felder(1).Count(), 2);
    // The restored fields must point to the areas the document has now. The two fields use
    // different areas, 1 and 0, so a mix-up would show.
    EXPECT_EQ(doc.Felder(1).Items(0)->Bereich, doc.Layout().GetBereich(1, 1));
    auto* restored = static_cast<TTestObjektFeld*>(doc.Felder(1).Items(1));
    EXPECT_EQ(restored->Storage.Data, QByteArray("\xD0\xCF\x11\xE0 objekt", 12));
    EXPECT_EQ(restored->Bereich, doc.Layout().GetBereich(1, 0));
}

TEST_F(UndoTest, DroppingAndClearing)
{
    TLayoutDocument doc;
    TUndoList undo(doc);
    // Both calls on an empty list must do nothing.
    undo.DropLastUndo();
    undo.DropOldestUndo();
    for (const char* caption : {"a", "b", "c", "d"})
        undo.PushUndo(QString::fromLatin1(caption));
    // Of a, b, c, d the first call removes d and the second a, which leaves b and c.
    undo.DropLastUndo();   // a cancelled dialog
    undo.DropOldestUndo();
    EXPECT_EQ(undo.Count(), 2);
    EXPECT_EQ(undo.Caption(0), QStringLiteral("b"));
    EXPECT_EQ(undo.LastCaption(), QStringLiteral("c"));
    undo.ClearUndo();
    EXPECT_TRUE(undo.IsEmpty());
}

// --- preview ------------------------------------------------------------------------------

namespace {

// Returns the bytes of one preview record as a document would store them, without the rest of the
// document.
QByteArray Preview(TLayoutBlatt& layout, int kind, const TPreviewDrawer& draw)
{
    return WriteTyped([&](TWriter& w) { WritePreviewPicture(w, kind, layout, draw); });
}

// Gives a null image for a record without a picture. The size is tested first because the two type
// bytes are read by index, and the picture starts at 1 + 1 + 4 = 6. The stored byte count is not
// compared with the data.
QImage DecodePreview(const QByteArray& record)
{
    // Boolean True, then type 10, Int32 count and the PNG bytes.
    if (record.size() < 6 || record[0] != char(9) || record[1] != char(10))
        return QImage();
    return QImage::fromData(record.mid(6), "PNG");
}

TPreviewDrawer Backgrounds()
{
    return [](TMyGraphics& g, TLayoutBereich& b) { b.DrawBackground(g, 0); };
}

} // namespace

TEST(PreviewTest, SizeAreaAndPixelFormat)
{
    TBlaetterPool pool;
    TLayoutBlatt layout(&pool);
    auto cover = TBlattInfo::CreateForKind(2);
    // Two units make one pixel, so 1200 by 1180 becomes 600 by 590. The unequal sides would reveal
    // swapped width and height.
    cover->Cover = {1200, 1180, false};
    layout.ApplyBlattInfo(*cover);
    TFillInfo& fill = layout.GetBereich(2, 0)->GetFill();
    fill.SetSolidColor(0xFF123456u);
    fill.Filled = true;

    const QByteArray record = Preview(layout, 2, Backgrounds());
    const QImage image = DecodePreview(record);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(600, 590));
    // The colour as 16 bits per pixel (5-6-5) keep it.
    QImage probe(1, 1, QImage::Format_RGB16);
    // Lets Qt work out the expected colour. Five bits of red and blue and six of green turn 12 34
    // 56 into 10 34 52, which is why the check after this one expects a difference from the fill
    // colour.
    probe.setPixel(0, 0, 0xFF123456u);
    EXPECT_EQ(image.pixel(300, 295), probe.convertToFormat(QImage::Format_RGB32).pixel(0, 0));
    EXPECT_NE(image.pixel(300, 295), 0xFF123456u);

    // Inlay cards show the outer side (area 3).
    auto inlay = TBlattInfo::CreateForKind(1);
    inlay->Inlay = {1500, 1175, 65, 65, 0};
    layout.ApplyBlattInfo(*inlay);
    // 1500 / 2 is 750, and 1175 / 2 = 587.5 is rounded up to 588.
    EXPECT_EQ(DecodePreview(Preview(layout, 1, Backgrounds())).size(), QSize(750, 588));
    // Kinds without a preview area: Boolean False only.
    for (int kind : {-1, 7, 200})
        EXPECT_EQ(Preview(layout, kind, Backgrounds()), QByteArray(1, char(8))) << kind;
    // So are areas of no size or of a size no item has (a damaged sheet type).
    for (float diameter : {0.0f, -20.0f, 1e9f, std::numeric_limits<float>::quiet_NaN()}) {
        auto label = TBlattInfo::CreateForKind(0);
        // Every comparison with NaN is false, so a size check must be written so that NaN fails
        // it. The 1e9 would otherwise ask for a picture of 500 million pixels a side.
        label->Label.OuterDiameter = diameter;
        layout.ApplyBlattInfo(*label);
        EXPECT_EQ(Preview(layout, 0, Backgrounds()), QByteArray(1, char(8))) << diameter;
    }
}

TEST(PreviewTest, BookletShowsPageOneShiftedLeft)
{
    TBlaetterPool pool;
    TLayoutBlatt layout(&pool);
    auto booklet = TBlattInfo::CreateForKind(4);
    booklet->Booklet = {1200, 1200, false};
    layout.ApplyBlattInfo(*booklet);
    // Slot 0 is page 1 in red, slot 3 the other page of the outer side in blue.
    for (auto [slot, colour] : {std::pair{0, 0xFFFF0000u}, std::pair{3, 0xFF0000FFu}}) {
        layout.GetBereich(4, slot)->GetFill().SetSolidColor(colour);
        layout.GetBereich(4, slot)->GetFill().Filled = true;
    }
    // Drawing the whole outer side: only page 1, moved to the origin, is seen.
    const QImage image = DecodePreview(Preview(layout, 4, [&](TMyGraphics& g, TLayoutBereich&) {
        // Ignores the area passed in and paints the whole outer side, two pages wide. What falls
        // outside page 1 has to be cut off by the picture itself.
        layout.GetBereich(4, 4)->DrawBackground(g, 0);
    }));
    ASSERT_EQ(image.size(), QSize(600, 600));
    // Opposite corners are tested: without the shift to the origin, blue would be seen in at least
    // one of them.
    EXPECT_EQ(image.pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(590, 590), 0xFFFF0000u);
}

TEST(PreviewTest, SavedDocumentsCarryTheirPreviewForOpenDialogs)
{
    QTemporaryDir dir;
    TTestKinds kinds;
    TLayoutDocument doc;
    TBlattInfo* cover = BlaetterPool().Add(TBlattInfo::CreateForKind(2));
    doc.Layout().SetBlattInfo(2, cover);
    doc.Layout().ApplyBlattInfo(*cover);
    doc.Save(dir.path() + QStringLiteral("/Cover"), false);
    // Save was given the name without an extension and adds .mvk itself.
    QFile file(dir.path() + QStringLiteral("/Cover.mvk"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TPreviewImage preview;
    preview.LoadFromStream(file);
    EXPECT_EQ(preview.Bitmap.size(), QSize(600, 600));
    // The layout is stored in the file as well, yet loading the preview leaves the stream at its
    // end. Whoever wants to read on must seek, as is done below.
    EXPECT_TRUE(file.atEnd());
    // The alpha bits are set before comparing, so only the colour counts. It is white because no
    // area has been filled.
    EXPECT_EQ(preview.Bitmap.pixel(300, 300) | 0xFF000000u, 0xFFFFFFFFu);

    // Through the picture-format registry, as an open dialog decodes it.
    RegisterPreviewImageFormat();
    file.seek(0);
    EXPECT_EQ(DecodePicture(file.readAll()).size(), QSize(600, 600));

    // A document that loads again skips its preview.
    TLayoutDocument other;
    // Loading gets past the preview to the layout behind it. The sheet type is then the same pool
    // entry, since both documents use the program's pool.
    other.Load(dir.path() + QStringLiteral("/Cover.mvk"));
    EXPECT_EQ(other.Layout().GetBlattInfo(2), cover);
}

TEST(PreviewTest, DocumentsWithoutPreviewAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* What;
        QByteArray Bytes;
        QString Message;
    };
    // Builds the start of a document. An empty optional leaves the preview flag out altogether,
    // while false writes it as False; the formats before 13 are built without content version and
    // flag.
    auto head = [](int format, bool withContent, std::optional<bool> preview) {
        return WriteTyped([&](TWriter& w) {
            w.WriteString(QStringLiteral("@@MVL-MVK@@"));
            w.WriteInteger(format);
            if (withContent)
                w.WriteInteger(27);
            if (preview)
                w.WriteBoolean(*preview);
        });
    };
    // The last two differ in the place of the fault: the first says there is a preview but stores
    // False instead of a picture, the second has a complete block of four bytes that is no PNG.
    // Both give the same message.
    const std::vector<Case> cases = {
        {"foreign", WriteTyped([](TWriter& w) { w.WriteString(QStringLiteral("@@VBI@@")); }),
         QStringLiteral("Unbekannter Inhalt")},
        {"empty", QByteArray(), QStringLiteral("Unbekannter Inhalt")},
        {"format 10", head(10, false, std::nullopt) + QByteArray(20, '\0'), QStringLiteral("Frühere Datei-Version")},
        // Format 12 stores its layout right after the format number.
        {"format 12", head(12, false, std::nullopt) + OldLayoutRecord({-1, -1, -1, -1, -1, -1}),
         QStringLiteral("Frühere Datei-Version")},
        {"no preview", head(13, true, false), QStringLiteral("Kein Image vorhanden")},
        {"no picture", head(13, true, true) + QByteArray(1, char(8)), QStringLiteral("Fehler beim Lesen des Images")},
        {"broken picture", head(13, true, true) + QByteArray("\x0A\x04\x00\x00\x00JUNK", 9),
         QStringLiteral("Fehler beim Lesen des Images")},
    };
    for (const Case& c : cases) {
        // QBuffer works on a byte array it does not own and needs a changeable one, so the bytes
        // are copied and declared ahead of it to outlive it.
        QByteArray bytes = c.Bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TPreviewImage preview;
        // A picture is set beforehand so that the null check below proves that a failed load
        // clears the old one.
        preview.Bitmap = QImage(5, 5, QImage::Format_RGB32);
        try {
            preview.LoadFromStream(buffer);
            ADD_FAILURE() << c.What;
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), c.Message) << c.What;
        }
        EXPECT_TRUE(preview.Bitmap.isNull()) << c.What;
        // The stream is at its end after a refusal too, just as after a successful load.
        EXPECT_TRUE(buffer.atEnd()) << c.What;
    }
}
