// The text-rectangle tool window: while it is open the page view drags the
// edges of the rectangle into which a shape field lays out its text; the
// window's buttons snap edges onto the standard rectangle, centre the
// rectangle in it, or set it to the standard rectangle or the whole field.
// It stays on top, keeps the rectangle and its default flag for
// "Verwerfen", and hides itself when the user is done.
#pragma once

#include "platform/gdiplus/GPTypes.h"

#include <QWidget>

#include <functional>

class QPushButton;
class TGPExtPolygons;

class TFrmEditTextRect : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmEditTextRect(QWidget* Parent = nullptr);

    // Starts editing the text rectangle of Polygons (not owned) and shows
    // the window without waiting; Repaint redraws the page view.
    void Execute(TGPExtPolygons* Polygons, std::function<void()> Repaint);

    QPushButton *BtnMoveLeft = nullptr, *BtnMoveUp = nullptr, *BtnMoveDown = nullptr, *BtnMoveRight = nullptr;
    QPushButton *BtnCenter = nullptr, *BtnHCenter = nullptr, *BtnVCenter = nullptr;
    QPushButton *BtnStandard = nullptr, *BtnFeldRand = nullptr;
    QPushButton *BtnUebernehmen = nullptr, *BtnVerwerfen = nullptr, *BtnHilfe = nullptr;

    // The window was hidden by "Übernehmen" (Accepted) or "Verwerfen".
    std::function<void()> OnHide;
    bool Accepted = false;

protected:
    void hideEvent(QHideEvent* Event) override;
    // Closing the window discards like "Verwerfen".
    void closeEvent(QCloseEvent* Event) override;

private:
    void Finish(bool Keep);

    TGPExtPolygons* FPolygons = nullptr;
    TGPRectF FBackupRect;
    bool FBackupDefault = true;
    std::function<void()> FRepaint;
};
