// Fields on the system clipboard: the format chosen, the data written, and
// pasting into a list with its undo step.
#include "DocumentTestSupport.h"
#include "LayoutTestSupport.h"

#include "common/PixelSupport.h"
#include "document/EditCommands.h"
#include "document/TFeldBild.h"
#include "document/FieldClipboard.h"
#include "document/TUndoList.h"
#include "foundation/runtime/ContentVersion.h"
#include "pictures/TBildBasis.h"
#include "pictures/TExtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// Sends fields through the process-wide clipboard and checks what arrives: a selection is
// serialised under one of two formats, read back into another list, selected there and recorded as
// an undo step. TDatenFeld differs from the plain test field only in reporting that it uses data
// fields, which is what tips the choice of format. The fixture's tests share one undo list, one
// selection and one target list, while the picture test at the end uses real field kinds and works
// on the bytes directly, without the clipboard.
class TDatenFeld : public TTestFeld
{
public:
    using TTestFeld::TTestFeld;
    bool UsesDatenFelder() const override { return true; }
};

class FieldClipboardTest : public ::testing::Test
{
protected:
    // Pasting records its step through the global UndoList, so that is pointed at the fixture's
    // own list. The clipboard outlives each test and is emptied here, or fields left by an earlier
    // test could be pasted.
    void SetUp() override
    {
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
        UndoList = &undo;
        QGuiApplication::clipboard()->clear();
    }
    // The selection holds plain pointers to fields, so it is dropped while target still owns them;
    // the global is reset before undo is destroyed.
    void TearDown() override
    {
        sel.ForgetSelection();
        UndoList = nullptr;
    }
    // The list owns the new field and the returned pointer is only borrowed. Extra serves as a
    // marker by which a test recognises the field after pasting.
    template <typename T = TTestFeld>
    T* Add(TFelder& list, float x, float extra)
    {
        auto f = std::make_unique<T>(doc.Layout().GetBereich(2, 0), nullptr, 0, 0);
        f->PosX = x;
        f->PosY = 40;
        f->Width = 100;
        f->Height = 50;
        f->Extra = int(extra);
        return static_cast<T*>(list.AddFeld(std::move(f)));
    }

    TTestKinds kinds;
    TLayoutDocument doc;
    // Constructed from doc, so it has to stay declared after it.
    TUndoList undo{doc};
    TEditCommands sel;
    TFelder target;
};

} // namespace

TEST_F(FieldClipboardTest, FieldsUsingDataFieldsGoUnderTheOwnFormat)
{
    TFelder list;
    TFeldBasis* plain = Add(list, 10, 1);
    TFeldBasis* data = Add<TDatenFeld>(list, 20, 2);
    EXPECT_EQ(FieldClipboardFormat({plain}), ClipboardFormatWQSField());
    // One field using data fields is enough to move the whole selection to the other format.
    EXPECT_EQ(FieldClipboardFormat({plain, data}), ClipboardFormatMVLField());

    CopySelectionToClipboard({plain, data});
    QByteArray stream;
    EXPECT_FALSE(ExtClipboard().GetFormatStream(ClipboardFormatWQSField(), stream));
    EXPECT_TRUE(ExtClipboard().GetFormatStream(ClipboardFormatMVLField(), stream));
}

TEST_F(FieldClipboardTest, PastedFieldsKeepTheirOffsetsInTheTargetAreaAndAreSelected)
{
    TFelder list;
    TFeldBasis* a = Add(list, 10, 1);
    // Placed between two ordinary fields, so the copy has to skip it and still carry on to b.
    auto obj = std::make_unique<TTestObjektFeld>(nullptr, nullptr, 0, 0);
    TFeldBasis* o = list.AddFeld(std::move(obj));
    TFeldBasis* b = Add(list, 300, 2);
    CopySelectionToClipboard({a, o, b});

    TFeldBereich* area = doc.Layout().GetBereich(2, 1);
    ASSERT_TRUE(PasteFromClipboard(target, area, sel));
    // The global flag must be off again after the paste, or later reads would be affected.
    EXPECT_FALSE(ReadFullPictures);
    ASSERT_EQ(target.Count(), 2); // object fields are never copied
    EXPECT_EQ(static_cast<TTestFeld*>(target.Items(0))->Extra, 1);
    EXPECT_EQ(static_cast<TTestFeld*>(target.Items(1))->Extra, 2);
    // Copied from area (2, 0) at 300 and still 300 in area (2, 1): the position is kept relative
    // to the area.
    EXPECT_FLOAT_EQ(target.Items(1)->PosX, 300);
    EXPECT_EQ(target.Items(1)->Bereich, area);
    EXPECT_EQ(sel.Selection(), (std::vector<TFeldBasis*>{target.Items(0), target.Items(1)}));
    EXPECT_EQ(undo.LastCaption(), QStringLiteral("Feld(er) aus Zwischenablage einfügen"));

    // Only object fields: a lone False, which pastes nothing but one step.
    CopySelectionToClipboard({o});
    QByteArray stream;
    ASSERT_TRUE(ExtClipboard().GetFormatStream(ClipboardFormatWQSField(), stream));
    EXPECT_EQ(stream, WriteTyped([](TWriter& w) { w.WriteBoolean(false); }));
    ASSERT_TRUE(PasteFromClipboard(target, area, sel));
    EXPECT_EQ(target.Count(), 2);
    // One step from the first paste and one from this paste without fields.
    EXPECT_EQ(undo.Count(), 2);
    EXPECT_TRUE(sel.Selection().empty());
}

TEST_F(FieldClipboardTest, TheSharedFormatIsTriedFirstAndAnEmptyClipboardPastesNothing)
{
    EXPECT_FALSE(PasteFromClipboard(target, nullptr, sel));
    EXPECT_TRUE(undo.IsEmpty());

    TFelder list;
    // The markers 11 and 22 reveal which of the two formats was read.
    const QByteArray shared = WriteFieldClipboardData({Add(list, 10, 11)});
    const QByteArray own = WriteFieldClipboardData({Add(list, 10, 22)});
    auto* mime = new QMimeData;
    mime->setData(ClipboardFormatMVLField(), own);
    mime->setData(ClipboardFormatWQSField(), shared);
    // The clipboard takes ownership of mime, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    ASSERT_TRUE(PasteFromClipboard(target, nullptr, sel));
    ASSERT_EQ(target.Count(), 1);
    EXPECT_EQ(static_cast<TTestFeld*>(target.Items(0))->Extra, 11);
}

TEST_F(FieldClipboardTest, DamagedDataStopsWithAReadErrorAndKeepsWhatWasRead)
{
    TFelder list;
    QByteArray data = WriteFieldClipboardData({Add(list, 10, 1), Add(list, 20, 2)});
    // A True announces a further field and is followed by its kind; no field kind is registered
    // under this number.
    const QByteArray unknown = WriteTyped([](TWriter& w) {
        w.WriteBoolean(true);
        w.WriteInteger(0x1234);
    });
    struct TCase
    {
        QByteArray bytes;
        // Fields complete before the damage stay in the list. Without its last byte the stream
        // lacks only the closing False, so both fields are kept; half of it still holds the first;
        // an unknown kind or no data at all gives none.
        int kept;
    } cases[] = {{data.left(data.size() - 1), 2}, {data.left(data.size() / 2), 1}, {unknown, 0}, {QByteArray(), 0}};
    for (const TCase& k : cases) {
        TFelder into;
        EXPECT_THROW(ReadFieldClipboardData(k.bytes, into, nullptr, sel), EReadError);
        EXPECT_FALSE(ReadFullPictures);
        EXPECT_EQ(into.Count(), k.kept);
        // The selection outlives into, whose fields are freed at the end of each pass.
        sel.ForgetSelection();
    }
}

TEST(FieldClipboardPictures, APastedPictureFieldCarriesItsPicture)
{
    RegisterStandardFeldKinds();
    SetLoadedVersions(LayoutFormatVersion, ContentVersion);
    TTestBereich area{0, 0, QRectF(0, 0, 600, 400)};
    // Declared outside the block so that only the bytes survive it; the picture drawn later cannot
    // come from the source field.
    QByteArray data;
    {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(QColor(255, 0, 0));
        std::unique_ptr<TFeldBild> source = TFeldBild::CreateFromBitmap(picture, &area, nullptr, 100, 100);
        source->Width = 200;
        source->Height = 100;
        source->UpdateGeometry();
        data = WriteFieldClipboardData({source.get()});
        EXPECT_FALSE(WriteFullPictures);
    } // the source and its picture are gone

    TFelder list;
    TEditCommands selection;
    ReadFieldClipboardData(data, list, &area, selection);
    ASSERT_EQ(list.Count(), 1);
    TFeldBasis* pasted = list.Items(0);
    EXPECT_EQ(pasted->Typ, ftBild);
    QImage image(600, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        TMyGraphics g(&image, false, true);
        // At this scale one model unit is one pixel, so the centre of FeldRect can be used
        // directly as a pixel position below.
        g.Scale = 0.1f;
        pasted->Draw(g);
    }
    const QPointF centre = pasted->FeldRect.center();
    EXPECT_LT(ColorDistance(PixelAt(image, int(centre.x()), int(centre.y())), 0xFFFF0000u), 40);
    selection.ForgetSelection();
}
