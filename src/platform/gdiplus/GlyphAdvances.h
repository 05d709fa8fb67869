// The design advances of glyphs, kept per face file, face index and pixel
// size for every text laid out: Qt asks FreeType for design advances anew on
// every call, which costs more than laying out the rest of a text (a table
// of long texts lays out thousands of them on every paint). The store is
// bounded in bytes: when it grows beyond that, it lets go of every face (a
// layout keeps the table of its own face while it lives).
#pragma once
#include <QList>
#include <QRawFont>
#include <QString>

#include <memory>
#include <vector>

class TGlyphAdvances
{
public:
    // The table of the raw font Raw of face Index in File.
    static std::shared_ptr<TGlyphAdvances> ForFace(const QRawFont& Raw, const QString& File, int Index);
    // What the store holds now, in bytes.
    static size_t HeldBytes();

    // The design advances of Glyphs (pixels of Raw, the raw font the table
    // was made for, or one of the same face and size), one each.
    std::vector<double> Of(const QRawFont& Raw, const QList<quint32>& Glyphs);

    struct TState;
    explicit TGlyphAdvances(std::unique_ptr<TState> State);
    ~TGlyphAdvances();

private:
    std::unique_ptr<TState> FState;
};
