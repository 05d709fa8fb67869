// The record of the tile shapes that keep two leading fields, then the
// joint width, joint colour and angle, then their paints (rhombus,
// hexagon, octagon, elbow). One description of a shape's fields serves
// copying, reading and writing them, so the order is kept in one place.
// A shape's source file includes this, defines T::Record and
// instantiates TRecordedTileShape<T>.
#pragma once
#include "fills/PatternSupport.h"
#include "fills/TPatternTiles.h"
#include "foundation/stream/TypedStream.h"

#include <array>
#include <memory>
#include <type_traits>

template <class T, class Second, size_t N>
struct TTileRecord
{
    float T::*First;
    // A second length (Extended) or a switch (Boolean).
    Second T::*Next;
    std::array<std::unique_ptr<TPatternFill> T::*, N> Paints;

    // The shape's own fields of Source; the joint and the turn are copied
    // by TPatternTileShape.
    void Copy(T& Tile, const T& Source) const
    {
        Tile.*First = Source.*First;
        Tile.*Next = Source.*Next;
        for (auto Paint : Paints)
            Tile.*Paint = TPatternFill::CreateCopy(*(Source.*Paint));
    }

    void Read(T& Tile, TReader& Reader) const
    {
        Tile.*First = ReadSingle(Reader);
        if constexpr (std::is_same_v<Second, bool>)
            Tile.*Next = Reader.ReadBoolean();
        else
            Tile.*Next = ReadSingle(Reader);
        Tile.JointWidth = ReadSingle(Reader);
        Tile.JointColour = Reader.ReadColor();
        Tile.Angle = ReadSingle(Reader);
        for (auto Paint : Paints)
            Tile.*Paint = TPatternFill::CreateFromReader(Reader);
    }

    // The whole tile record, the type first.
    void Write(const T& Tile, TWriter& Writer) const
    {
        Tile.TPatternTileBasic::WriteTo(Writer);
        WriteSingle(Writer, Tile.*First);
        if constexpr (std::is_same_v<Second, bool>)
            Writer.WriteBoolean(Tile.*Next);
        else
            WriteSingle(Writer, Tile.*Next);
        WriteSingle(Writer, Tile.JointWidth);
        Writer.WriteColor(Tile.JointColour);
        WriteSingle(Writer, Tile.Angle);
        for (auto Paint : Paints)
            (Tile.*Paint)->WriteTo(Writer);
    }
};

// The record description of a shape: its two leading fields and its paints
// in record order.
template <class T, class Second, class... Paint>
constexpr TTileRecord<T, Second, sizeof...(Paint)> TileRecord(float T::*First, Second T::*Next, Paint... Paints)
{
    return {First, Next, {Paints...}};
}

template <class T>
void TRecordedTileShape<T>::CopyFieldsFrom(const T& Source)
{
    T::Record.Copy(static_cast<T&>(*this), Source);
}

template <class T>
void TRecordedTileShape<T>::ReadFrom(TReader& Reader)
{
    T::Record.Read(static_cast<T&>(*this), Reader);
}

template <class T>
void TRecordedTileShape<T>::WriteTo(TWriter& Writer) const
{
    T::Record.Write(static_cast<const T&>(*this), Writer);
}

template <class T>
std::vector<TPatternFill*> TRecordedTileShape<T>::Paints() const
{
    std::vector<TPatternFill*> List;
    for (auto Paint : T::Record.Paints)
        List.push_back((static_cast<const T&>(*this).*Paint).get());
    return List;
}
