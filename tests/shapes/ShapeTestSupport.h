// Helpers of the shape tests: the catalogue registered once, records
// written to and read from memory, point comparisons.
#pragma once
#include "common/StreamTestSupport.h"
#include "foundation/TypedStream.h"
#include "shapes/TGPExtPolygons.h"
#include "shapes/catalogue/ShapeCatalogue.h"

#include <QBuffer>
#include <QByteArray>
#include <functional>
#include <gtest/gtest.h>

inline void EnsureCatalogue()
{
    RegisterShapeCatalogue();
}

// Bytes written by Write through a typed-value writer.
inline QByteArray WriteRecord(const std::function<void(TWriter&)>& Write)
{
    return WriteTyped(Write);
}

inline void ReadRecord(const QByteArray& Bytes, const std::function<void(TReader&)>& Read)
{
    ReadTyped(Bytes, Read);
}

// Exact comparison of single floats, bit for bit.
inline bool SameBits(float A, float B)
{
    return std::memcmp(&A, &B, sizeof A) == 0;
}

#define EXPECT_POINT_NEAR(P, X_, Y_, Tol) \
    do { \
        EXPECT_NEAR((P).X, (X_), (Tol)); \
        EXPECT_NEAR((P).Y, (Y_), (Tol)); \
    } while (0)
