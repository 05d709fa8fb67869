// Typed values in memory: the bytes a writer produces, and a reader over
// given bytes.
#pragma once
#include "foundation/stream/TypedStream.h"

#include <QBuffer>
#include <QByteArray>

#include <functional>

// Bytes written by Write (the writer is flushed before they are returned).
inline QByteArray WriteTyped(const std::function<void(TWriter&)>& Write)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    {
        TWriter Writer(Buffer);
        Write(Writer);
    }
    return Bytes;
}

// Runs Read on a reader over Bytes.
inline void ReadTyped(const QByteArray& Bytes, const std::function<void(TReader&)>& Read)
{
    QByteArray Copy = Bytes;
    QBuffer Buffer(&Copy);
    Buffer.open(QIODevice::ReadOnly);
    TReader Reader(Buffer);
    Read(Reader);
}
