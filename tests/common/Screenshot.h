// Grabs a widget and, when MV_SCREENSHOT_DIR names a folder, saves it there
// as <Name>.png, so that a change a user sees can be looked at; without the
// variable nothing is written. ExpectShotShows checks what such a picture
// shows, so that a test of pictures checks something in every run.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <string>

// Saves Picture as FileName in the folder MV_SCREENSHOT_DIR names; without
// the variable nothing is written.
inline void SaveScreenshotFile(const QImage& Picture, const QString& FileName)
{
    const QString Folder = qEnvironmentVariable("MV_SCREENSHOT_DIR");
    if (!Folder.isEmpty())
        Picture.save(QDir(Folder).filePath(FileName));
}

inline QImage SaveScreenshot(QWidget* W, const QString& Name)
{
    const QImage Picture = W->grab().toImage();
    SaveScreenshotFile(Picture, Name + QStringLiteral(".png"));
    return Picture;
}

// How many pixels of Area in Shot stand out (by more than 30 in a channel)
// from the most common colour there.
inline int StandingOut(const QImage& Shot, const QRect& Area)
{
    const QRect Pixels = Area & Shot.rect();
    QHash<QRgb, int> Counts;
    for (int Y = Pixels.top(); Y <= Pixels.bottom(); ++Y)
        for (int X = Pixels.left(); X <= Pixels.right(); ++X)
            ++Counts[Shot.pixel(X, Y)];
    QRgb Background = 0;
    for (auto It = Counts.cbegin(); It != Counts.cend(); ++It)
        if (It.value() > Counts.value(Background))
            Background = It.key();
    int Standing = 0;
    for (auto It = Counts.cbegin(); It != Counts.cend(); ++It)
        if (std::max({std::abs(qRed(It.key()) - qRed(Background)), std::abs(qGreen(It.key()) - qGreen(Background)),
                      std::abs(qBlue(It.key()) - qBlue(Background))})
            > 30)
            Standing += It.value();
    return Standing;
}

// What a screenshot Shot of Window shows of the part Part (a dialog page or
// the whole window): Part is on view and every control on it that shows a
// text or an icon lies whole within Window and within its parent (in a
// scrolled view: every one shown whole), and is drawn at its place in the
// picture (some of its pixels stand out from its background); a part
// without such controls is not blank. Reports the controls that do not, by class and name, under Name.
inline void ExpectShotShows(const QImage& Shot, QWidget* Window, QWidget* Part, const QString& Name)
{
    ASSERT_FALSE(Shot.isNull()) << Name.toStdString();
    ASSERT_TRUE(Part->isVisible()) << Name.toStdString() << ": the part is not on view";
    const qreal Ratio = Shot.devicePixelRatio();
    EXPECT_EQ(Shot.size(), Window->size() * Ratio) << Name.toStdString();
    int Texts = 0;
    for (QWidget* W : Part->findChildren<QWidget*>()) {
        if (!W->isVisible() || W->window() != Window)
            continue;
        QString Text;
        if (auto* Label = qobject_cast<QLabel*>(W); Label && Label->pixmap().isNull())
            Text = Label->text();
        else if (auto* Button = qobject_cast<QAbstractButton*>(W))
            Text = Button->text();
        else if (auto* Box = qobject_cast<QGroupBox*>(W))
            Text = Box->title();
        // A button of an icon alone counts by its icon.
        auto* Button = qobject_cast<QAbstractButton*>(W);
        const bool Icon = Button && Text.isEmpty() && !Button->icon().isNull();
        if ((Text.trimmed().isEmpty() && !Icon) || W->width() < 4 || W->height() < 4)
            continue;
        if (Icon)
            Text = W->toolTip();
        // A control in a scrolled view may lie beyond what the view shows:
        // only one shown whole counts there.
        bool Scrolled = false;
        for (QWidget* A = W->parentWidget(); A && A != Window; A = A->parentWidget())
            Scrolled = Scrolled || qobject_cast<QAbstractScrollArea*>(A) != nullptr;
        const QRect Shown = W->visibleRegion().boundingRect();
        if (Shown.isEmpty() || (Scrolled && Shown != W->rect()))
            continue;
        const std::string Control = Name.toStdString() + ": " + W->metaObject()->className() + " "
            + W->objectName().toStdString() + " \"" + Text.toStdString() + "\"";
        // Whole within its parent (none cut off at a page's or a box's
        // edge) and within the window.
        const QRect InWindow(W->mapTo(Window, QPoint(0, 0)), W->size());
        if (!Scrolled) {
            EXPECT_TRUE(Window->rect().contains(InWindow)) << Control << " reaches beyond the window";
            if (QWidget* Parent = W->parentWidget()) {
                EXPECT_TRUE(Parent->rect().contains(W->geometry())) << Control << " is cut off by its parent";
            }
        }
        const QRect ShownInWindow(W->mapTo(Window, Shown.topLeft()), Shown.size());
        // Drawn: pixels that differ from the most common colour of its place.
        EXPECT_GT(StandingOut(Shot, QRect(ShownInWindow.topLeft() * Ratio, ShownInWindow.size() * Ratio)), 0)
            << Control << " is not drawn in the picture";
        ++Texts;
    }
    // A part without such controls (a view of its own drawing) shows
    // something all the same.
    if (Texts == 0) {
        const QRect Shown = Part->visibleRegion().boundingRect();
        const QRect InWindow(Part->mapTo(Window, Shown.topLeft()), Shown.size());
        EXPECT_GT(StandingOut(Shot, QRect(InWindow.topLeft() * Ratio, InWindow.size() * Ratio)), 0)
            << Name.toStdString() << ": nothing drawn";
    }
}
