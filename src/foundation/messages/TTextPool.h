// The program-wide pool of shared hint texts. A hint that begins with "#" is
// a key into the pool; "~" in any hint is a line break.
#pragma once

#include <QList>
#include <QString>

class TTextPool
{
public:
    // Adds a key and its text, keeping the keys sorted (case-insensitively).
    void AddText(const QString& Key, const QString& Text);
    // The text of the key (case-insensitive), or "<???>" when it is unknown.
    QString GetText(const QString& Key) const;
    // In place: a text beginning with "#" becomes the text of that key; then
    // every "~" becomes a CR character.
    void Resolve(QString& S) const;
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    struct TItem
    {
        QString Key;
        QString Text;
    };
    // Index of the first item whose key is not below Key.
    qsizetype LowerBound(const QString& Key) const;
    QList<TItem> FItems;
};

// The shared pool with the program's hint texts, filled on first use.
TTextPool& HintTexts();

// The text a hint shows: a "#key" hint resolved through the shared pool,
// "~", a carriage return and a carriage return with its line feed each as
// one line break.
QString HintForDisplay(const QString& Hint);

// Colour of the hint window (light yellow) and how long hints stay shown:
// five times the usual 2,500 ms.
constexpr unsigned HintColorRgb = 0xFFFFE0;
constexpr int DefaultHintHidePause = 2500;
constexpr int HintHidePause = DefaultHintHidePause * 5;

// Gives the application's tool tips the hint colour and shows every hint,
// resolved by HintForDisplay, for HintHidePause; called once at start-up
// after the application object exists.
void ApplyHintSettings();
