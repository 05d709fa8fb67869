// The pattern-fill popup: shows the pattern-fill frame right below the paint
// box of a pattern part, like a drop-down list. It is not modal; it hides
// itself when the user clicks anywhere else and then closes the box. There
// is one popup for the whole program (PatternFillPopup).
#pragma once

#include <QFrame>
#include <QPointer>

#include <functional>

class QCheckBox;
class TExpandBox;
class TFraPatternFill;
class TPatternFill;

class TFrmPatternFill : public QFrame
{
    Q_OBJECT

public:
    explicit TFrmPatternFill(QWidget* Parent = nullptr);

    // Shows the popup for Paint below Box. ExtraColourCaption empty: no
    // extra colour row; MultiColour: the colour-list kind is offered;
    // Changed becomes the frame's OnChange. Returns at once.
    void OpenBelow(TExpandBox* Box, TPatternFill* Paint, const QString& ExtraColourCaption, bool MultiColour,
                   std::function<void()> Changed);
    QCheckBox* ExtCheck1() const;
    QCheckBox* ExtCheck2() const;
    void SetLoading(bool Value);
    TExpandBox* Box() const { return FBoxAlive ? FBox : nullptr; }

    TFraPatternFill* FraPatternFill1 = nullptr;

protected:
    // A press anywhere else in the program (but in a window opened from
    // the popup, such as its colour chooser) hides the popup.
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    TExpandBox* FBox = nullptr;
    // Watches the box: a page closed meanwhile takes its box with it.
    QPointer<QWidget> FBoxAlive;
    // Where the press that closed the popup happened, in global
    // coordinates; the box stays open when it was on the box.
    QPoint FClosingPress;
    bool FClosedByPress = false;
    bool FWatching = false;
};

// The program's popup, made on first use, kept until the program ends.
TFrmPatternFill& PatternFillPopup();
