// The font frame and the font chooser on real text fields, driven by clicks
// and keys: every control of the frame writes back into the field (compared
// through the field's record with the same change made on the model), the
// chooser lists only families that draw, filters by family kind, refuses a
// style the family lacks, and leaves the font untouched when discarded.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/ImageButtons.h"
#include "controls/TImgButton.h"
#include "dialogs/frames/FontFamilyList.h"
#include "dialogs/frames/TDlgSchriften.h"
#include "dialogs/frames/TFraSchrift.h"
#include "document/TFeldText.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "text/TFontInfo.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Chooses an entry of a combo box with the keyboard, as a user does.
void ChooseEntry(QComboBox* Box, int Index)
{
    Box->setFocus();
    const int Steps = Index - Box->currentIndex();
    for (int I = 0; I < std::abs(Steps); ++I)
        QTest::keyClick(Box, Steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(Box->currentIndex(), Index);
}

// A click on a radio button's indicator (a stretched button reacts only
// there and on its caption).
void ClickRadio(QAbstractButton* B)
{
    QTest::mouseClick(B, Qt::LeftButton, Qt::NoModifier, QPoint(8, B->height() / 2));
}

int EntryOf(QComboBox* Box, const QString& Text)
{
    const int Index = Box->findText(Text, Qt::MatchFixedString);
    EXPECT_GE(Index, 0) << Text.toStdString();
    return Index;
}

// True when the widget's picture holds a dark pixel.
bool HasInk(QWidget* W)
{
    const QImage Picture = W->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int Y = 0; Y < Picture.height(); ++Y)
        for (int X = 0; X < Picture.width(); ++X)
            if (qGray(Picture.pixel(X, Y)) < 100)
                return true;
    return false;
}

struct TFontFrameFixture : ::testing::Test, TAreaFieldScene
{
    QWidget Host;
    TFraSchrift* Frame = new TFraSchrift(&Host);
    int Changes = 0;

    TFontFrameFixture()
    {
        auto* Layout = new QVBoxLayout(&Host);
        Layout->addWidget(Frame);
        Frame->OnChange = [this](QObject*) { ++Changes; };
        Host.setGeometry(60, 60, 520, 240);
        Host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Host));
    }

    std::unique_ptr<TFeldText> MakeText(const QString& Family, float Size, quint8 Style, quint32 Colour, bool FollowsArea)
    {
        auto F = std::make_unique<TFeldText>(Area, nullptr, 0, 0);
        F->Text = QStringLiteral("Beispiel");
        F->Font->SetName(Family);
        F->Font->SetSize(Size);
        F->Font->SetStyle(Style);
        F->Font->SetColor(Colour);
        F->BereichsSchrift = FollowsArea;
        return F;
    }
    void Load(TFeldText& F) { Frame->LoadFont(F.Font.get(), &F.GetBereichFont(), F.BereichsSchrift, F.Text); }
    // What a host does when it stores.
    void Store(TFeldText& F) { F.BereichsSchrift = Frame->UseAreaFont; }
};

} // namespace

// Every control × every field: the frame's edit gives the same record as the
// same change made on the model.
TEST_F(TFontFrameFixture, EveryControlWritesBackIntoTheField)
{
    struct TFieldCase
    {
        const char* Family;
        float Size;
        quint8 Style;
        quint32 Colour;
    };
    const TFieldCase Fields[] = {
        {"Liberation Serif", 14, FontBitBold | FontBitItalic | FontBitUnderline, 0xFFC00000u},
        {"Arial", 10, 0, 0xFF000000u},
        {"DejaVu Sans Mono", 36.5f, FontBitStrikeout | FontBitItalic, 0x8000A000u},
    };
    struct TControlCase
    {
        const char* Name;
        std::function<void(TFontFrameFixture&)> Act;
        std::function<void(TFeldText&)> Expect;
    };
    const TControlCase Controls[] = {
        {"family",
         [](TFontFrameFixture& T) { ChooseEntry(T.Frame->CBFontName, EntryOf(T.Frame->CBFontName, "Liberation Sans")); },
         [](TFeldText& T) {
             TFontInfo& F = *T.Font; F.SetName(QStringLiteral("Liberation Sans")); }},
        {"style",
         [](TFontFrameFixture& T) { ChooseEntry(T.Frame->CBFontStyle, EntryOf(T.Frame->CBFontStyle, "Fett")); },
         [](TFeldText& T) {
             TFontInfo& F = *T.Font; F.SetStyle(quint8((F.GetStyle() & ~3) | FontBitBold)); }},
        {"size", [](TFontFrameFixture& T) { TypeInto(T.Frame->FIFontSize, QStringLiteral("23,5")); },
         [](TFeldText& T) {
             TFontInfo& F = *T.Font; F.SetSize(23.5f); }},
        {"take over area font", [](TFontFrameFixture& T) { Click(T.Frame->BtnBereich); },
         [](TFeldText& T) { T.Font->Assign(T.GetBereichFont()); }},
    };
    for (const TFieldCase& FC : Fields) {
        for (const TControlCase& CC : Controls) {
            SCOPED_TRACE(std::string(FC.Family) + " / " + CC.Name);
            auto Edited = MakeText(QString::fromLatin1(FC.Family), FC.Size, FC.Style, FC.Colour, false);
            auto Expected = MakeText(QString::fromLatin1(FC.Family), FC.Size, FC.Style, FC.Colour, false);
            Load(*Edited);
            // Loading shows the field's own font and changes nothing.
            EXPECT_EQ(FeldRecord(*Edited), FeldRecord(*Expected));
            EXPECT_EQ(Frame->FIFontSize->Value(), double(FC.Size));
            EXPECT_EQ(Frame->CBFontColor->GetARGB(), FC.Colour);
            // Underline and strike-out, which a font's record cannot hold,
            // are carried through, not offered.
            EXPECT_EQ(Frame->CBUnderline->isChecked(), bool(FC.Style & FontBitUnderline));
            EXPECT_EQ(Frame->CBStrikeOut->isChecked(), bool(FC.Style & FontBitStrikeout));
            EXPECT_FALSE(Frame->CBUnderline->isVisibleTo(Frame));
            EXPECT_FALSE(Frame->CBStrikeOut->isVisibleTo(Frame));
            EXPECT_EQ(Frame->GetSelectedStyle(), FC.Style & 3);
            Changes = 0;
            CC.Act(*this);
            Store(*Edited);
            CC.Expect(*Expected);
            EXPECT_EQ(FeldRecord(*Edited), FeldRecord(*Expected));
            EXPECT_GE(Changes, 1);
        }
    }
}

TEST_F(TFontFrameFixture, FollowingTheAreaShowsItsFontAndKeepsTheOwnOne)
{
    auto F = MakeText(QStringLiteral("Liberation Mono"), 17, FontBitItalic, 0xFF0000FFu, true);
    const QByteArray Before = FeldRecord(*F);
    Load(*F);
    EXPECT_TRUE(Frame->RBFontParent->isChecked());
    EXPECT_FALSE(Frame->PnFontInfos->isEnabled());
    EXPECT_FALSE(Frame->BtnBereich->isEnabled());
    EXPECT_EQ(Frame->FIFontSize->Value(), double(F->GetBereichFont().GetSize()));
    Click(Frame->RBFontDefined);
    EXPECT_TRUE(Frame->PnFontInfos->isEnabled());
    EXPECT_EQ(Frame->FIFontSize->Value(), 17.0);
    EXPECT_EQ(Frame->CBFontName->Text(), QStringLiteral("Liberation Mono"));
    SaveScreenshot(Frame, QStringLiteral("font-frame"));
    Store(*F);
    EXPECT_FALSE(F->BereichsSchrift);
    Click(Frame->RBFontParent);
    Store(*F);
    EXPECT_EQ(FeldRecord(*F), Before);
    // The sample always draws 20 points high.
    EXPECT_EQ(Frame->PreviewFont().GetSize(), 20.0f);
}

TEST_F(TFontFrameFixture, AnotherFamilyKeepsWhatStylesItCan)
{
    // Bold italic to a family without italic faces: bold stays selected
    // and the field keeps bold and italic; to one with regular only, the
    // first entry's bits are stored.
    auto F = MakeText(QStringLiteral("Liberation Serif"), 12, FontBitBold | FontBitItalic | FontBitUnderline, 0xFF000000u,
                      false);
    Load(*F);
    ASSERT_EQ(Frame->CBFontStyle->Text(), QStringLiteral("Fett Kursiv"));
    const int MathFace = Frame->CBFontName->findText(QStringLiteral("DejaVu Math TeX Gyre"));
    if (MathFace >= 0) {
        ChooseEntry(Frame->CBFontName, MathFace);
        EXPECT_EQ(Frame->CBFontStyle->currentIndex(), 0);
        EXPECT_EQ(F->Font->GetStyle() & 3, Frame->GetSelectedStyle());
        EXPECT_TRUE(F->Font->GetUnderline());
    }
}

// The chooser opened from the frame's button.
TEST_F(TFontFrameFixture, ChooserListsByKindAndTakesTheChosenFont)
{
    TDlgSchriften::Instance().KindFilter = 0;
    auto F = MakeText(QStringLiteral("Arial"), 11, FontBitUnderline, 0xFF112233u, false);
    Load(*F);
    const QByteArray Before = FeldRecord(*F);
    const int SansKind = GetFontKind(QStringLiteral("Arial"));

    // First opening: only the kind of Arial, Arial selected; discarding
    // leaves the font as it was.
    QStringList Listed;
    WhenShown([&](QDialog* D) {
        auto* Dlg = static_cast<TDlgSchriften*>(D);
        for (int I = 0; I < Dlg->CBFontname->Count(); ++I) {
            Listed << Dlg->CBFontname->Item(I);
            EXPECT_EQ(Dlg->CBFontname->Object(I), SansKind) << Dlg->CBFontname->Item(I).toStdString();
        }
        EXPECT_EQ(Dlg->CBFontname->Text(), QStringLiteral("Arial"));
        EXPECT_TRUE(Dlg->GBFontFamilies->Boxes[size_t(SansKind)]->isChecked());
        // Each kind shows its picture beside its check box.
        int Pictures = 0;
        for (QLabel* Icon : Dlg->GBFontFamilies->findChildren<QLabel*>())
            if (!Icon->pixmap().isNull() && HasInk(Icon))
                ++Pictures;
        EXPECT_EQ(Pictures, 7);
        SaveScreenshot(Dlg, QStringLiteral("font-chooser"));
        ChooseEntry(Dlg->CBFontname, EntryOf(Dlg->CBFontname, "Liberation Sans"));
        ClickRadio(Dlg->RBFett);
        Click(Dlg->BtnCancel);
    });
    Click(Frame->BtnSchrift);
    EXPECT_TRUE(Listed.contains(QStringLiteral("Liberation Sans")));
    EXPECT_EQ(FeldRecord(*F), Before);

    // All kinds, a family without bold refuses "Fett", then a bold family
    // is taken; the filter stays for the next opening.
    WhenShown([&](QDialog* D) {
        auto* Dlg = static_cast<TDlgSchriften*>(D);
        Click(Dlg->GBFontFamilies->BtnAllFamilies);
        EXPECT_EQ(Dlg->KindFilter, AllFontKinds);
        EXPECT_GT(Dlg->CBFontname->Count(), Listed.size());
        // Z003 has no regular face.
        const int NoRegular = Dlg->CBFontname->findText(QStringLiteral("Z003"));
        if (NoRegular >= 0) {
            ChooseEntry(Dlg->CBFontname, NoRegular);
            EXPECT_FALSE(Dlg->RBNormal->isEnabled());
            EXPECT_TRUE(Dlg->RBNormal->isChecked());
            EXPECT_TRUE(Dlg->StyleMissing());
            EXPECT_FALSE(Dlg->BtnOK->isEnabled());
            EXPECT_TRUE(Dlg->PreviewText().startsWith(QStringLiteral("Der Schriftschnitt \"Normal\"")));
            SaveScreenshot(Dlg, QStringLiteral("font-chooser-missing-style"));
        }
        ChooseEntry(Dlg->CBFontname, EntryOf(Dlg->CBFontname, "Liberation Serif"));
        ClickRadio(Dlg->RBFett);
        EXPECT_TRUE(Dlg->RBFett->isChecked());
        EXPECT_TRUE(Dlg->BtnOK->isEnabled());
        TypeInto(Dlg->FIFontSize, QStringLiteral("18"));
        Click(Dlg->BtnOK);
    });
    Click(Frame->BtnSchrift);
    EXPECT_EQ(F->Font->GetName(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(F->Font->GetSize(), 18.0f);
    EXPECT_EQ(F->Font->GetStyle(), FontBitBold | FontBitUnderline);
    EXPECT_EQ(F->Font->GetColor(), 0xFF112233u);
    // The frame shows what the chooser gave.
    EXPECT_EQ(Frame->CBFontName->Text(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(Frame->FIFontSize->Value(), 18.0);
    EXPECT_EQ(TDlgSchriften::Instance().KindFilter, AllFontKinds);
}

// Every family the chooser lists draws its samples.
TEST_F(TFontFrameFixture, EveryListedFamilyDraws)
{
    TGPFontInfo Font(QStringLiteral("Arial"), 10, 0xFF000000u);
    int Checked = 0;
    WhenShown([&](QDialog* D) {
        auto* Dlg = static_cast<TDlgSchriften*>(D);
        Click(Dlg->GBFontFamilies->BtnAllFamilies);
        for (int I = 0; I < Dlg->CBFontname->Count(); ++I) {
            const QString Name = Dlg->CBFontname->Item(I);
            Dlg->CBFontname->setCurrentIndex(I);
            int Shown = 0;
            for (TPaintBox* Box : Dlg->StyleBoxes) {
                if (!Box->parentWidget() || !Box->parentWidget()->parentWidget()->isVisible())
                    continue;
                ++Shown;
                EXPECT_TRUE(HasInk(Box)) << Name.toStdString();
            }
            EXPECT_GT(Shown, 0) << Name.toStdString();
            ++Checked;
        }
        Click(Dlg->BtnCancel);
    });
    EXPECT_FALSE(TDlgSchriften::Execute(QStringLiteral("Schrift"), Font, QString()));
    EXPECT_GT(Checked, 5);
}
