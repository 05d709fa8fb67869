// The character grid: the characters 32 to 255 (Windows-1252 codes) of one
// font as a fixed grid of 32 columns and 7 rows; the user picks one with the
// mouse or the arrow keys, and the picked one is drawn enlarged over its
// neighbours.
#pragma once

#include <QWidget>

class TCharListBox : public QWidget
{
    Q_OBJECT

public:
    explicit TCharListBox(QWidget* Parent = nullptr);

    const QString& FontName() const { return FFontName; }
    void SetFontName(const QString& Name);
    // Below 32: no selection.
    quint8 SelectedChar() const { return FSelectedChar; }
    void SetSelectedChar(quint8 Code);
    // The cell of a code (32 to 255) in widget coordinates.
    QRect CellRect(quint8 Code) const;
    // The code whose cell holds Pos; the nearest cell for a point on the
    // margin or the edge.
    quint8 CodeAt(const QPoint& Pos) const;

signals:
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    QString FFontName = QStringLiteral("Arial");
    quint8 FSelectedChar = 0;
};
