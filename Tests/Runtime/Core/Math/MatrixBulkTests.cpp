#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MatrixBulk.h"

#include <gtest/gtest.h>

#include <cstring>

static Matrix4x4f Pseudorandom(unsigned seed)
{
    Matrix4x4f m;
    unsigned state = seed * 2654435761u + 1;
    for (float& e : m.m_Data)
    {
        state = state * 1664525u + 1013904223u;
        // Values over many magnitudes, so a different rounding order would show.
        e = float(int(state >> 8) % 20001 - 10000) * std::ldexp(1.0f, int(state % 17) - 8) / 7.0f;
    }
    return m;
}

static bool BitEqual(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof a.m_Data) == 0;
}

TEST(MatrixBulk, VectorisedFormsMatchReferenceBitForBit)
{
    for (unsigned seed = 0; seed < 50; ++seed)
    {
        Matrix4x4f a = Pseudorandom(seed), b = Pseudorandom(seed + 1000), base = Pseudorandom(seed + 2000);
        Matrix4x4f ref, fast;
        MultiplyMatrices4x4REF(&a, &b, &ref);
        MultiplyMatrices4x4(&a, &b, &fast);
        EXPECT_TRUE(BitEqual(ref, fast)) << seed;

        MultiplyMatrixArrayWithBase4x4REF(&base, &a, &b, &ref, 1);
        MultiplyMatrixArrayWithBase4x4(&base, &a, &b, &fast, 1);
        EXPECT_TRUE(BitEqual(ref, fast)) << seed;

        TransposeMatrix4x4REF(&a, &ref);
        TransposeMatrix4x4(&a, &fast);
        EXPECT_TRUE(BitEqual(ref, fast));
    }
}

// base * (a * b), not (base * a) * b: the two round differently, and every form must give the bits of
// the first. Some seed must tell the two apart, or the table would show nothing.
TEST(MatrixBulk, WithBaseMultipliesEachPairFirstInEveryForm)
{
    const int kCount = 8;
    bool associationShows = false;
    for (unsigned seed = 0; seed < 20; ++seed)
    {
        const Matrix4x4f base = Pseudorandom(seed + 3000);
        Matrix4x4f a[kCount], b[kCount], expected[kCount], ref[kCount], fast[kCount];
        for (int i = 0; i < kCount; ++i)
        {
            a[i] = Pseudorandom(seed * kCount + i);
            b[i] = Pseudorandom(seed * kCount + i + 500);
            Matrix4x4f pair, baseFirst, other;
            MultiplyMatrices4x4REF(&a[i], &b[i], &pair);
            MultiplyMatrices4x4REF(&base, &pair, &expected[i]);
            MultiplyMatrices4x4REF(&base, &a[i], &baseFirst);
            MultiplyMatrices4x4REF(&baseFirst, &b[i], &other);
            associationShows = associationShows || !BitEqual(expected[i], other);
        }
        MultiplyMatrixArrayWithBase4x4REF(&base, a, b, ref, kCount);
        MultiplyMatrixArrayWithBase4x4(&base, a, b, fast, kCount);
        for (int i = 0; i < kCount; ++i)
        {
            EXPECT_TRUE(BitEqual(expected[i], ref[i])) << "reference, seed " << seed << ", matrix " << i;
            EXPECT_TRUE(BitEqual(expected[i], fast[i])) << "vectorised, seed " << seed << ", matrix " << i;
        }
    }
    EXPECT_TRUE(associationShows);
}

TEST(MatrixBulk, ReferenceProductSumsColumnsInOrder)
{
    // out(0,0) = a00*b00 + a01*b10 + a02*b20 + a03*b30, added left to right: (1 + 2^-24) + 2^-24 stays 1.
    Matrix4x4f a = Matrix4x4f::identity, b;
    std::memset(b.m_Data, 0, sizeof b.m_Data);
    a.Get(0, 1) = 1.0f;
    a.Get(0, 2) = 1.0f;
    b.Get(0, 0) = 1.0f;
    b.Get(1, 0) = std::ldexp(1.0f, -24);
    b.Get(2, 0) = std::ldexp(1.0f, -24);
    Matrix4x4f out;
    MultiplyMatrices4x4REF(&a, &b, &out);
    EXPECT_EQ(1.0f, out.Get(0, 0));
    MultiplyMatrices4x4(&a, &b, &out);
    EXPECT_EQ(1.0f, out.Get(0, 0));
}

TEST(MatrixBulk, ArrayForms)
{
    Matrix4x4f a[3] = { Pseudorandom(1), Pseudorandom(2), Pseudorandom(3) };
    Matrix4x4f b[3] = { Pseudorandom(4), Pseudorandom(5), Pseudorandom(6) };
    Matrix4x4f ref[3], fast[3], single;
    MultiplyMatrixArray4x4REF(a, b, ref, 3);
    MultiplyMatrixArray4x4(a, b, fast, 3);
    for (int i = 0; i < 3; ++i)
    {
        MultiplyMatrices4x4REF(&a[i], &b[i], &single);
        EXPECT_TRUE(BitEqual(single, ref[i]));
        EXPECT_TRUE(BitEqual(ref[i], fast[i]));
    }

    Matrix4x4f copy;
    CopyMatrix(a[0].m_Data, copy.m_Data);
    EXPECT_TRUE(BitEqual(a[0], copy));
}
