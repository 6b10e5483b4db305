#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Tests/Runtime/Core/Math/RecordingTransfer.h"

#include <gtest/gtest.h>

static Matrix4x4f FromRows(const float rows[4][4])
{
    Matrix4x4f m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.Get(r, c) = rows[r][c];
    return m;
}

static Matrix4x4f Scaled(const Vector3f& s)
{
    Matrix4x4f m;
    m.SetScale(s);
    return m;
}

TEST(Matrix4x4f, InvertFullOfPermutationIsItsTranspose)
{
    const float rows[4][4] = { { 0, 1, 0, 0 }, { 0, 0, 0, 1 }, { 1, 0, 0, 0 }, { 0, 0, 1, 0 } };
    Matrix4x4f p = FromRows(rows);
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4_Full(p.GetPtr(), inverse.GetPtr()));
    Matrix4x4f transposed = p;
    transposed.Transpose();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(transposed[i], inverse[i]) << i;
}

TEST(Matrix4x4f, InvertFullOfSingularMatrixGivesZerosAndFalse)
{
    const float rows[4][4] = { { 1, 2, 0, 3 }, { 4, 5, 0, 6 }, { 7, 8, 0, 9 }, { 1, 1, 0, 1 } }; // zero column 2
    Matrix4x4f m = FromRows(rows);
    Matrix4x4f out;
    for (float& e : out.m_Data)
        e = 42.0f;
    EXPECT_FALSE(Matrix4x4f::Invert_Full(m, out));
    for (float e : out.m_Data)
        EXPECT_EQ(0.0f, e);
}

TEST(Matrix4x4f, InvertFullOfGeneralMatrix)
{
    const float rows[4][4] = { { 2, 0, 1, 3 }, { 1, 3, 0, -1 }, { 0, 1, 4, 2 }, { 1, 0, 0, 1 } };
    Matrix4x4f m = FromRows(rows);
    Matrix4x4f inverse, product;
    ASSERT_TRUE(Matrix4x4f::Invert_Full(m, inverse));
    product = m;
    product *= inverse;
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, product, 1e-5f));
}

TEST(Matrix4x4f, InvertGeneral3DFailsBelowTheDeterminantThreshold)
{
    struct Case
    {
        float scale;
        bool succeeds;
    };
    const Case cases[] = { { 1e-7f, false }, { 1e-3f, true }, { 0.0f, false }, { 10.0f, true } };
    for (const Case& c : cases)
    {
        Matrix4x4f m = Scaled(Vector3f(c.scale, c.scale, c.scale));
        Matrix4x4f out;
        EXPECT_EQ(c.succeeds, InvertMatrix4x4_General3D(m.GetPtr(), out.GetPtr())) << c.scale;
        if (!c.succeeds)
            for (float e : out.m_Data)
                EXPECT_EQ(0.0f, e);
        else
            EXPECT_FLOAT_EQ(1.0f / c.scale, out.Get(0, 0));
    }
}

TEST(Matrix4x4f, InvertGeneral3DOfTRS)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, -2, 3), AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), 0.7f), Vector3f(2, 0.5f, 3));
    Matrix4x4f inverse;
    ASSERT_TRUE(Matrix4x4f::Invert_General3D(m, inverse));
    Vector3f p(0.3f, 4.0f, -1.0f);
    EXPECT_TRUE(CompareApproximately(p, inverse.MultiplyPoint3(m.MultiplyPoint3(p)), 1e-5f));
    EXPECT_EQ(0.0f, inverse.Get(3, 0));
    EXPECT_EQ(1.0f, inverse.Get(3, 3));
}

TEST(Matrix4x4f, ComputeTransformType)
{
    struct Case
    {
        Vector3f scale;
        int expected;
    };
    const Case cases[] = { { Vector3f(1.00001f, 1, 1), kNoScaleTransform },
        { Vector3f(2, 2, 2), kUniformScaleTransform }, { Vector3f(1, 2, 1), kNonUniformScaleTransform },
        { Vector3f(0, 1, 1), kNonUniformScaleTransform }, { Vector3f(-1, 1, 1), kNoScaleTransform } };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ComputeTransformType(Scaled(c.scale), 0.0001f)) << c.scale.x << "," << c.scale.y;
    EXPECT_FLOAT_EQ(2.0f, ComputeUniformScale(Scaled(Vector3f(2, 2, 2))));
}

TEST(Matrix4x4f, PerspectiveMultiplyPoint3RefusesVanishingW)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(3, 3) = 1e-8f;
    Vector3f out(5, 5, 5);
    EXPECT_FALSE(m.PerspectiveMultiplyPoint3(Vector3f(0, 0, 0), out));
    EXPECT_EQ(Vector3f(0, 0, 0), out);
    m.Get(3, 3) = 2.0f;
    EXPECT_TRUE(m.PerspectiveMultiplyPoint3(Vector3f(2, 4, 6), out));
    EXPECT_EQ(Vector3f(1, 2, 3), out);
}

TEST(Matrix4x4f, ProjectionsMapDepthToMinusOneToOne)
{
    Matrix4x4f perspective;
    perspective.SetPerspective(60.0f, 1.5f, 0.5f, 100.0f);
    Vector3f nearPoint, farPoint;
    ASSERT_TRUE(perspective.PerspectiveMultiplyPoint3(Vector3f(0, 0, -0.5f), nearPoint));
    ASSERT_TRUE(perspective.PerspectiveMultiplyPoint3(Vector3f(0, 0, -100.0f), farPoint));
    EXPECT_NEAR(-1.0f, nearPoint.z, 1e-5f);
    EXPECT_NEAR(1.0f, farPoint.z, 1e-4f);
    EXPECT_NEAR(1.0f / std::tan(kPI / 6.0f), perspective.Get(1, 1), 1e-5f);

    Matrix4x4f frustum, sixArgument;
    frustum.SetFrustum(-1, 2, -3, 4, 1, 10);
    sixArgument.SetPerspective(-1, 2, 4, -3, 1, 10);
    EXPECT_TRUE(CompareApproximately(frustum, sixArgument, 0.0f));

    Matrix4x4f ortho;
    ortho.SetOrtho(-2, 2, -1, 1, 1, 11);
    EXPECT_TRUE(CompareApproximately(Vector3f(1, -1, -1), ortho.MultiplyPoint3(Vector3f(2, -1, -1)), 1e-6f));
    EXPECT_TRUE(CompareApproximately(Vector3f(-1, 1, 1), ortho.MultiplyPoint3(Vector3f(-2, 1, -11)), 1e-6f));
}

TEST(Matrix4x4f, ComposedTransforms)
{
    Quaternionf q = AxisAngleToQuaternion(Vector3f(0, 0, 1), kHalfPI);
    Vector3f t(1, 2, 3);
    Matrix4x4f trs, tr, inverse;
    trs.SetTRS(t, q, Vector3f(2, 2, 2));
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 4, 3), trs.MultiplyPoint3(Vector3f(1, 0, 0)), 1e-6f));
    tr.SetTR(t, q);
    inverse.SetTRInverse(t, q);
    Vector3f p(0.5f, -1, 2);
    EXPECT_TRUE(CompareApproximately(p, inverse.MultiplyPoint3(tr.MultiplyPoint3(p)), 1e-6f));
    EXPECT_TRUE(CompareApproximately(p, tr.InverseMultiplyPoint3Affine(tr.MultiplyPoint3(p)), 1e-6f));

    Matrix4x4f translated = Matrix4x4f::identity;
    translated.Scale(Vector3f(2, 3, 4)).Translate(Vector3f(1, 1, 1));
    EXPECT_EQ(Vector3f(2, 3, 4), translated.GetPosition());

    Matrix4x4f a, b, affine, full;
    a.SetTRS(Vector3f(1, 0, 0), q, Vector3f(1, 2, 3));
    b.SetTRS(Vector3f(0, 5, 0), AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.3f), Vector3f(1, 1, 1));
    MultiplyMatrices3x4(a, b, affine);
    full = a;
    full *= b;
    EXPECT_TRUE(CompareApproximately(full, affine, 1e-6f));
}

TEST(Matrix4x4f, DeterminantInDoublePrecision)
{
    EXPECT_EQ(24.0f, Scaled(Vector3f(2, 3, 4)).GetDeterminant());
    const float rows[4][4] = { { 0, 1, 0, 0 }, { 1, 0, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } };
    EXPECT_EQ(-1.0f, FromRows(rows).GetDeterminant());
    Matrix3x3f m3(0, 1, 0, 1, 0, 0, 0, 0, 2);
    EXPECT_EQ(-2.0f, m3.GetDeterminant());
}

TEST(Matrix4x4f, StridedTransformsSkipInterleavedData)
{
    struct Vertex
    {
        Vector3f position;
        float extra;
    };
    Vertex in[3] = { { Vector3f(1, 0, 0), 7 }, { Vector3f(0, 1, 0), 8 }, { Vector3f(0, 0, 1), 9 } };
    Vertex out[3] = {};
    Matrix4x4f m;
    m.SetTRS(Vector3f(10, 0, 0), Quaternionf::identity(), Vector3f(2, 2, 2));
    TransformPoints3x4(m, &in[0].position, sizeof(Vertex), &out[0].position, sizeof(Vertex), 3);
    EXPECT_EQ(Vector3f(12, 0, 0), out[0].position);
    EXPECT_EQ(Vector3f(10, 0, 2), out[2].position);
    EXPECT_EQ(0.0f, out[1].extra);
    TransformPoints3x3(m, &in[0].position, sizeof(Vertex), &out[0].position, sizeof(Vertex), 3);
    EXPECT_EQ(Vector3f(2, 0, 0), out[0].position);
}

TEST(Matrix4x4f, SerializedRowByRowWhileStoredColumnByColumn)
{
    RecordingTransfer transfer;
    for (int i = 0; i < 16; ++i)
        transfer.feed.push_back(float(i));
    Matrix4x4f m = Matrix4x4f::identity;
    transfer.Transfer(m, "m");
    ASSERT_EQ(17u, transfer.fields.size());
    EXPECT_EQ("m:Matrix4x4f", transfer.fields[0]);
    EXPECT_EQ("e00:float", transfer.fields[1]);
    EXPECT_EQ("e01:float", transfer.fields[2]);
    EXPECT_EQ("e13:float", transfer.fields[8]);
    EXPECT_EQ("e33:float", transfer.fields[16]);
    // The second stream value ("e01", row 0 column 1) lands at memory index 4.
    EXPECT_EQ(1.0f, m[4]);
    EXPECT_EQ(4.0f, m[1]);
    EXPECT_EQ(3.0f, m.Get(0, 3));
}

TEST(Matrix3x3f, InversionAndTranspose)
{
    Matrix3x3f singular(1, 2, 3, 2, 4, 6, 0, 1, 0);
    singular.InvertTranspose();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(0.0f, singular[i]);

    Matrix3x3f m(2, 0, 0, 0, 4, 1, 0, 0, 1);
    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    Matrix3x3f product = m;
    product *= inverse;
    EXPECT_TRUE(product.IsIdentity(1e-6f));

    Matrix3x3f basis;
    basis.SetBasisTransposed(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_EQ(2.0f, basis.Get(0, 1));
    basis.Transpose();
    EXPECT_EQ(Vector3f(1, 2, 3), basis.GetColumn(0));
}

TEST(Matrix3x3f, AxisAngleAndOrthoNormalize)
{
    Matrix3x3f r;
    r.SetAxisAngle(Vector3f(0, 0, 1), kHalfPI);
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 1, 0), r.MultiplyVector3(Vector3f(1, 0, 0)), 1e-6f));

    Matrix3x3f skewed(1, 0.2f, 0, 0.1f, 2, 0, 0, 0, 3);
    OrthoNormalize(skewed);
    Vector3f x = skewed.GetColumn(0), y = skewed.GetColumn(1), z = skewed.GetColumn(2);
    EXPECT_NEAR(1.0f, Magnitude(x), 1e-6f);
    EXPECT_NEAR(0.0f, Dot(x, y), 1e-6f);
    EXPECT_NEAR(0.0f, Dot(y, z), 1e-6f);
}
