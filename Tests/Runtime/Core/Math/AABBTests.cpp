#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Tests/Runtime/Core/Math/RecordingTransfer.h"

#include <gtest/gtest.h>

TEST(MinMaxAABB, ValidOnlyAfterEncapsulate)
{
    MinMaxAABB box;
    EXPECT_FALSE(box.IsValid());
    box.Encapsulate(Vector3f(1, 2, 3));
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(Vector3f(1, 2, 3), box.CalculateCenter());
    box.Encapsulate(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    box.Expand(0.5f);
    EXPECT_EQ(Vector3f(-1.5f, -1.5f, -1.5f), box.m_Min);
    EXPECT_EQ(Vector3f(1.5f, 2.5f, 3.5f), box.m_Max);
}

TEST(AABB, IntersectionOfTouchingBoxes)
{
    AABB a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    AABB touching(Vector3f(2, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAABBAABB(a, touching));
    EXPECT_TRUE(IntersectAABBAABBInclusive(a, touching));
    EXPECT_TRUE(IntersectAABBAABB(MinMaxAABB(a), MinMaxAABB(touching)));
    AABB apart(Vector3f(2.5f, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAABBAABBInclusive(a, apart));
    EXPECT_FALSE(IntersectAABBAABB(MinMaxAABB(a), MinMaxAABB(apart)));
}

TEST(AABB, ClosestPointAndInside)
{
    AABB box(Vector3f(1, 1, 1), Vector3f(1, 2, 3));
    Vector3f closest;
    float sqrDistance;
    CalculateClosestPoint(Vector3f(1.5f, 0, 2), box, closest, sqrDistance);
    EXPECT_EQ(Vector3f(1.5f, 0, 2), closest);
    EXPECT_EQ(0.0f, sqrDistance);
    CalculateClosestPoint(Vector3f(4, 1, -4), box, closest, sqrDistance);
    EXPECT_EQ(Vector3f(2, 1, -2), closest);
    EXPECT_EQ(4.0f + 4.0f, sqrDistance);
    EXPECT_TRUE(box.IsInside(Vector3f(2, 3, 4))); // bounds included
    EXPECT_FALSE(box.IsInside(Vector3f(2.01f, 3, 4)));
}

TEST(AABB, CornerOrderAndLossyEncapsulate)
{
    Vector3f corners[8];
    AABB(Vector3f(0, 0, 0), Vector3f(1, 2, 3)).CalculateVertices(corners);
    EXPECT_EQ(Vector3f(-1, -2, -3), corners[0]);
    EXPECT_EQ(Vector3f(1, -2, -3), corners[1]);
    EXPECT_EQ(Vector3f(1, 2, -3), corners[2]);
    EXPECT_EQ(Vector3f(-1, 2, 3), corners[7]);

    AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    box.SlowLossyEncapsulate(Vector3f(3, 0, 0));
    EXPECT_EQ(Vector3f(1, 0, 0), box.m_Center);
    EXPECT_EQ(Vector3f(2, 1, 1), box.m_Extent);
}

TEST(AABB, TransformsAgreeWithEightCorners)
{
    Quaternionf q = AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 0.5f)), 0.8f);
    Vector3f position(3, -1, 2);
    Matrix4x4f m;
    m.SetTR(position, q);
    AABB box(Vector3f(1, 2, 3), Vector3f(0.5f, 1, 2));

    AABB fast, slow, byRotation, back;
    TransformAABB(box, m, fast);
    TransformAABBSlow(box, m, slow);
    TransformAABB(box, position, q, byRotation);
    EXPECT_TRUE(CompareApproximately(slow.m_Center, fast.m_Center, 1e-5f));
    EXPECT_TRUE(CompareApproximately(slow.m_Extent, fast.m_Extent, 1e-5f));
    EXPECT_TRUE(CompareApproximately(fast.m_Center, byRotation.m_Center, 1e-5f));
    InverseTransformAABB(byRotation, position, q, back);
    EXPECT_TRUE(CompareApproximately(box.m_Center, back.m_Center, 1e-5f));

    Matrix3x3f rotation;
    rotation.SetAxisAngle(Vector3f(0, 0, 1), kHalfPI);
    EXPECT_TRUE(CompareApproximately(Vector3f(2, 1, 3), RotateExtents(Vector3f(1, 2, 3), rotation), 1e-6f));
}

TEST(AABB, SerializedFieldNames)
{
    RecordingTransfer transfer;
    AABB box = AABB::zero;
    transfer.Transfer(box, "m_AABB");
    EXPECT_EQ((std::vector<std::string> { "m_AABB:AABB", "m_Center:Vector3f", "x:float", "y:float", "z:float",
                  "m_Extent:Vector3f", "x:float", "y:float", "z:float" }),
        transfer.fields);
}

TEST(RectT, ContainsIsHalfOpenAndClampIntersects)
{
    Rectf r(0, 0, 2, 1);
    EXPECT_TRUE(r.Contains(Vector2f(0, 0)));
    EXPECT_FALSE(r.Contains(Vector2f(2, 0.5f)));
    EXPECT_FALSE(r.Contains(Vector2f(1, 1)));

    Rectf clamped(1, -1, 4, 4);
    clamped.Clamp(Rectf(0, 0, 3, 2));
    EXPECT_EQ(Rectf(1, 0, 2, 2), clamped);
    RectInt disjoint(0, 0, 1, 1);
    disjoint.Clamp(RectInt(5, 5, 1, 1));
    EXPECT_EQ(0, disjoint.width);
    EXPECT_EQ(0, disjoint.height);

    EXPECT_TRUE(CompareApproximately(Rectf(0, 0, 1, 1), Rectf(0.0000009f, 0, 1, 1)));
    EXPECT_FALSE(CompareApproximately(Rectf(0, 0, 1, 1), Rectf(0, 0, 1.00001f, 1)));
}

TEST(RectT, SerializedNamesAndVersion)
{
    RecordingTransfer floatTransfer;
    Rectf r;
    floatTransfer.Transfer(r, "r");
    EXPECT_EQ((std::vector<std::string> { "r:Rectf", "x:float", "y:float", "width:float", "height:float" }),
        floatTransfer.fields);
    EXPECT_EQ(2, floatTransfer.version);

    RecordingTransfer intTransfer;
    RectInt ri;
    intTransfer.Transfer(ri, "r");
    EXPECT_EQ(
        (std::vector<std::string> { "r:RectInt", "x:int", "y:int", "width:int", "height:int" }), intTransfer.fields);
}
