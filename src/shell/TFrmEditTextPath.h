// The text-path tool window: while it is open the page view edits the curve
// along which the current field's text runs, with its anchor and control
// points; the window chooses the kind of curve, whether the characters turn
// with it, and whether a click adds or deletes a curve point. It stays on
// top, keeps a copy of the text layout for "Verwerfen", and hides itself
// when the user is done.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;
class TTextInfo;

class TFrmEditTextPath : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmEditTextPath(QWidget* Parent = nullptr);
    ~TFrmEditTextPath() override;

    // Starts editing TextInfo (not owned) and shows the window without
    // waiting; Repaint redraws the page view.
    void Execute(TTextInfo* TextInfo, std::function<void()> Repaint);
    bool AddMode() const;
    bool DeleteMode() const;
    // After a click that changed the points: the pressed point button is
    // released and the curve list shows the new number of points.
    void PointsChanged();

    QComboBox* CBTextPfadTyp = nullptr;
    QCheckBox* CBRotateChars = nullptr;
    QWidget* PnAnkerpunkte = nullptr;
    QPushButton *BtnPointAdd = nullptr, *BtnPointDel = nullptr;
    QPushButton *BtnUebernehmen = nullptr, *BtnVerwerfen = nullptr, *BtnHilfe = nullptr;

    // The window was hidden by "Übernehmen" (Accepted) or "Verwerfen".
    std::function<void()> OnHide;
    bool Accepted = false;
    // The point buttons changed: the page view's cursor follows.
    std::function<void()> OnModeChanged;

protected:
    void hideEvent(QHideEvent* Event) override;
    // Closing the window discards like "Verwerfen".
    void closeEvent(QCloseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Fill();
    void Finish(bool Keep);

    TTextInfo* FTextInfo = nullptr;
    std::unique_ptr<TTextInfo> FBackup;
    std::function<void()> FRepaint;
    bool FUpdating = false;
};
