// An embossed label: the text is drawn up to three times, in the highlight
// colour offset up and left, in the shadow colour offset down and right, and
// in the font colour at its place. The label grows by the offsets so that
// neither copy is clipped.
#pragma once

#include <QColor>
#include <QLabel>

class TLabel3D : public QLabel
{
    Q_OBJECT

public:
    explicit TLabel3D(const QString& Text = QString(), QWidget* Parent = nullptr);

    // No highlight copy while invalid (the default).
    QColor HighLightColor() const { return FHighLightColor; }
    void SetHighLightColor(const QColor& Value);
    QColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(const QColor& Value);
    int ShadowHorz() const { return FShadowHorz; }
    int ShadowVert() const { return FShadowVert; }
    // Negative offsets become 0.
    void SetShadowHorz(int Value);
    void SetShadowVert(int Value);
    // Without a filled background the parent shows through.
    bool Transparent = true;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    // The room the copies need beyond the text itself.
    QMargins Growth() const;

    QColor FHighLightColor;
    QColor FShadowColor;
    int FShadowHorz = 1;
    int FShadowVert = 1;
};
