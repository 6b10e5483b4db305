#include "Modules/Animation/Humanoid/FastTrig.h"
#include "Modules/Animation/Humanoid/TransformX.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using math::_float4;
using math::affineX;
using math::trsX;

namespace
{
const HumanoidRefQuat kTransformXRotations[]
    = { { 0, 0, 0, 1 }, HumanoidRefAxisAngle(0, 1, 0, 1.5707963), HumanoidRefAxisAngle(0.6, 0, 0.8, -2.5),
          HumanoidRefAxisAngle(0.48, 0.6, 0.64, 3.0), HumanoidRefNormalize({ 0.1, -0.7, 0.2, 0.3 }) };
} // namespace

TEST(TransformXTest, QuaternionProductAndRotationMatchTheHamiltonForms)
{
    for (const HumanoidRefQuat& a : kTransformXRotations)
        for (const HumanoidRefQuat& b : kTransformXRotations)
        {
            EXPECT_TRUE(HumanoidFloat4Near(
                HumanoidToFloat4(HumanoidRefMul(a, b)), math::quatMul(HumanoidToFloat4(a), HumanoidToFloat4(b)), 1e-6));
            const double v[3] = { b.x * 3.0 - 1.0, b.y + 2.0, b.z - 0.5 };
            double rotated[3];
            HumanoidRefRotate(a, v, rotated);
            const _float4 result
                = math::quatMulVec(HumanoidToFloat4(a), _float4(float(v[0]), float(v[1]), float(v[2]), 0.0f));
            EXPECT_TRUE(HumanoidFloat4Near(
                _float4(float(rotated[0]), float(rotated[1]), float(rotated[2]), 0.0f), result, 1e-5));
        }
    EXPECT_TRUE(HumanoidFloat4Near(_float4(-1, -2, -3, 4), math::quatConj(_float4(1, 2, 3, 4)), 0.0));
}

TEST(TransformXTest, CompositionThenInverseCompositionGivesTheLocalBack)
{
    const trsX parent(_float4(1, -2, 3, 0), HumanoidToFloat4(kTransformXRotations[2]), _float4(2, 0.5f, 1.5f, 1));
    const trsX local(_float4(0.25f, 1, -1, 0), HumanoidToFloat4(kTransformXRotations[3]), _float4(1, 2, 0.5f, 1));
    const trsX global = math::xformMul(parent, local);
    // t = parent.t + rotate(parent.q, parent.s * local.t).
    const double scaled[3] = { 0.25 * 2.0, 1.0 * 0.5, -1.0 * 1.5 };
    double rotated[3];
    HumanoidRefRotate(kTransformXRotations[2], scaled, rotated);
    EXPECT_TRUE(HumanoidFloat4Near(
        _float4(float(1 + rotated[0]), float(-2 + rotated[1]), float(3 + rotated[2]), 0), global.t, 1e-5));
    EXPECT_TRUE(HumanoidRotationNear(
        HumanoidToFloat4(HumanoidRefMul(kTransformXRotations[2], kTransformXRotations[3])), global.q, 1e-6));
    EXPECT_TRUE(HumanoidFloat4Near(_float4(2, 1, 0.75f, 1), global.s, 0.0));
    EXPECT_TRUE(HumanoidTrsNear(local, math::xformInvMul(parent, global), 1e-5));
    const trsX unscaled = math::xformInvMulNS(parent, global);
    EXPECT_TRUE(HumanoidFloat4Near(math::float4One(), unscaled.s, 0.0));
    EXPECT_TRUE(HumanoidRotationNear(local.q, unscaled.q, 1e-5));
}

TEST(TransformXTest, ConvertScalesTheRotationColumnsAndCopiesTheTranslation)
{
    for (const HumanoidRefQuat& q : kTransformXRotations)
    {
        const trsX x(_float4(4, 5, 6, 0), HumanoidToFloat4(q), _float4(2, 3, 0.5f, 1));
        affineX out;
        math::convert(x, out);
        const double axes[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
        const _float4* columns[3] = { &out.c0, &out.c1, &out.c2 };
        for (int c = 0; c < 3; ++c)
        {
            double rotated[3];
            HumanoidRefRotate(q, axes[c], rotated);
            const double scale = x.s[c];
            EXPECT_TRUE(HumanoidFloat4Near(
                _float4(float(rotated[0] * scale), float(rotated[1] * scale), float(rotated[2] * scale), 0),
                *columns[c], 1e-5))
                << "column " << c;
        }
        EXPECT_TRUE(HumanoidFloat4Near(x.t, out.t, 0.0));
    }
}

TEST(TransformXTest, AffineInverseProductUndoesTheProduct)
{
    affineX parent;
    math::convert(trsX(_float4(1, 2, 3, 0), HumanoidToFloat4(kTransformXRotations[4]), _float4(2, 1, 3, 1)), parent);
    affineX local;
    math::convert(trsX(_float4(-1, 0.5f, 2, 0), HumanoidToFloat4(kTransformXRotations[1]), _float4(1, 1, 1, 1)), local);
    const affineX global = math::affineMul(parent, local);
    const affineX back = math::affineInvMul(parent, global);
    EXPECT_TRUE(HumanoidFloat4Near(local.c0, back.c0, 1e-5));
    EXPECT_TRUE(HumanoidFloat4Near(local.c1, back.c1, 1e-5));
    EXPECT_TRUE(HumanoidFloat4Near(local.c2, back.c2, 1e-5));
    EXPECT_TRUE(HumanoidFloat4Near(local.t, back.t, 1e-5));
}

TEST(TransformXTest, AffineInverseWithASingularParentOnlySubtractsItsTranslation)
{
    affineX parent;
    parent.c0 = _float4(1, 2, 3, 0);
    parent.c1 = _float4(2, 4, 6, 0); // parallel to c0: determinant 0
    parent.c2 = _float4(0, 0, 1, 0);
    parent.t = _float4(10, 20, 30, 0);
    affineX global;
    global.c0 = _float4(0.5f, 0, 0, 0);
    global.t = _float4(11, 22, 33, 0);
    const affineX local = math::affineInvMul(parent, global);
    EXPECT_TRUE(HumanoidFloat4Near(global.c0, local.c0, 0.0));
    EXPECT_TRUE(HumanoidFloat4Near(global.c1, local.c1, 0.0));
    EXPECT_TRUE(HumanoidFloat4Near(global.c2, local.c2, 0.0));
    EXPECT_TRUE(HumanoidFloat4Near(_float4(1, 2, 3, 0), local.t, 0.0));
}

TEST(TransformXTest, RootMotionOperationsUndoAndBlendAsTheirFormsSay)
{
    const trsX a(_float4(1, -2, 3, 0), HumanoidToFloat4(kTransformXRotations[2]), _float4(2, 0.5f, 1.5f, 1));
    const trsX b(_float4(0.25f, 1, -1, 0), HumanoidToFloat4(kTransformXRotations[3]), _float4(1, 2, 0.5f, 1));
    // With uniform scales a · inverse(c) · c is a again; the unscaled product has unit scale.
    const trsX uniform(a.t, a.q, _float4(1.5f, 1.5f, 1.5f, 1));
    const trsX c(b.t, b.q, _float4(2, 2, 2, 1));
    EXPECT_TRUE(HumanoidTrsNear(uniform, math::xformMul(math::xformMulInv(uniform, c), c), 1e-5));
    EXPECT_TRUE(HumanoidTrsNear(trsX(), math::xformMulInv(b, b), 1e-5)) << "b · inverse(b) is the identity";
    const trsX unscaled = math::xformMulNoScale(a, b);
    EXPECT_TRUE(HumanoidFloat4Near(math::float4One(), unscaled.s, 0.0));
    EXPECT_TRUE(HumanoidTrsNear(trsX(b.t, b.q, math::float4One()),
        math::xformInvMulNoScale(trsX(a.t, a.q, math::float4One()), unscaled), 1e-5));

    // The blend's ends are its inputs, and a rotation given in the other hemisphere is the same blend.
    EXPECT_TRUE(HumanoidTrsNear(a, math::xformBlend(a, b, 0.0f), 1e-6));
    EXPECT_TRUE(HumanoidTrsNear(b, math::xformBlend(a, b, 1.0f), 1e-6));
    const trsX flipped(b.t, -b.q, b.s);
    const trsX half = math::xformBlend(a, b, 0.5f);
    EXPECT_TRUE(HumanoidTrsNear(half, math::xformBlend(a, flipped, 0.5f), 1e-6));
    EXPECT_TRUE(HumanoidFloat4Near(_float4(0.625f, -0.5f, 1, 0), half.t, 1e-6));
    EXPECT_TRUE(HumanoidFloat4Near(_float4(1.5f, 1.25f, 1, 1), half.s, 1e-6));
}

TEST(TransformXTest, TwistsAndHalfAngleTangentsFollowTheirTable)
{
    // A turn about y followed by a tilt about x keeps the y turn as its twist.
    const HumanoidRefQuat turn = HumanoidRefAxisAngle(0, 1, 0, 0.8);
    EXPECT_TRUE(HumanoidRotationNear(HumanoidToFloat4(turn), math::quatYTwist(HumanoidToFloat4(turn)), 1e-6));
    const _float4 q = HumanoidToFloat4(HumanoidRefMul(turn, HumanoidRefAxisAngle(1, 0, 0, 0.3)));
    const _float4 twist = math::quatYTwist(q);
    EXPECT_TRUE(HumanoidFloat4Near(math::normalize(_float4(0, q.y, 0, q.w)), twist, 1e-6));
    EXPECT_TRUE(std::isnan(math::quatYTwist(_float4(1, 0, 0, 0)).y)) << "a pure x half turn holds no twist";

    struct Row
    {
        _float4 q;
        _float4 qtan;
    };
    const Row rows[] = { { _float4(0.5f, -0.5f, 0.5f, 0.5f), _float4(1, -1, 1, 0) },
        { _float4(0, 0.6f, 0, -0.8f), _float4(0, -0.75f, 0, 0) },
        { _float4(0, 0, 1, 0), _float4(0, 0, 1000000.0f, 0) } };
    for (const Row& row : rows)
    {
        EXPECT_TRUE(HumanoidFloat4Near(row.qtan, math::quatToQtan(row.q), 1e-6 * std::fabs(row.qtan.z) + 1e-6));
        const _float4 back = math::qtanToQuat(math::quatToQtan(row.q));
        EXPECT_GT(back.w, 0.0f);
        EXPECT_TRUE(HumanoidRotationNear(row.q, back, 1e-5)) << "the same rotation with w above 0";
    }
    const _float4 angles = math::qtanToAngles(_float4(1, -1, 0, 0.5f));
    EXPECT_TRUE(HumanoidFloat4Near(_float4(1.5707963f, -1.5707963f, 0, 2 * std::atan(0.5f)), angles, 1e-6));

    // Angles wrap into [-pi, pi]; a half turn lands on the clamped limit of the other sign.
    struct TanRow
    {
        float angle;
        double expected;
        double tolerance;
    };
    const TanRow tans[] = { { 0.0f, 0.0, 1e-6 }, { 1.0f, std::tan(0.5), 5e-4 }, { -2.0f, std::tan(-1.0), 5e-4 },
        { 1.0f + 6.2831853f, std::tan(0.5), 5e-4 }, { 3.14159265f, -1.07e6, 0.1e6 }, { -3.14159265f, 1.07e6, 0.1e6 } };
    for (const TanRow& row : tans)
        EXPECT_NEAR(row.expected, math::HalfAngleTan(row.angle), row.tolerance) << row.angle;
}

TEST(TransformXTest, AnAffineTransformGivesBackTheTranslationRotationAndScaleItWasMadeOf)
{
    const float c = std::cos(0.35f), s = std::sin(0.35f);
    // A turn about a tilted axis, to reach every case of the quaternion from its basis.
    const float n = std::sqrt(3.0f);
    const trsX rows[] = {
        trsX(_float4(1.0f, 2.0f, 3.0f, 0.0f), _float4(0.0f, 0.0f, 0.0f, 1.0f), _float4(1.0f, 1.0f, 1.0f, 1.0f)),
        trsX(_float4(-1.0f, 0.5f, 0.0f, 0.0f), _float4(0.0f, s, 0.0f, c), _float4(2.0f, 3.0f, 4.0f, 1.0f)),
        trsX(_float4(0.0f, 0.0f, 0.0f, 0.0f), _float4(s / n, s / n, s / n, c), _float4(0.5f, 1.0f, 1.5f, 1.0f)),
        trsX(_float4(0.0f, 0.0f, 0.0f, 0.0f), _float4(1.0f, 0.0f, 0.0f, 0.0f), _float4(1.0f, 2.0f, 1.0f, 1.0f)),
        trsX(_float4(0.0f, 0.0f, 0.0f, 0.0f), _float4(0.0f, 0.0f, 1.0f, 0.0f), _float4(1.0f, 1.0f, 1.0f, 1.0f)),
        trsX(_float4(0.0f, 0.0f, 0.0f, 0.0f), _float4(0.0f, 1.0f, 0.0f, 0.0f), _float4(3.0f, 1.0f, 2.0f, 1.0f)),
    };
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
    {
        affineX m;
        math::convert(rows[i], m);
        trsX back;
        math::convert(m, back);
        EXPECT_TRUE(HumanoidTrsNear(rows[i], back, 1e-5)) << "row " << i;
    }

    // A mirrored matrix: half a turn and a negative z scale.
    affineX mirrored;
    math::convert(math::trsIdentity(), mirrored);
    mirrored.c0 = -mirrored.c0;
    trsX back;
    math::convert(mirrored, back);
    EXPECT_TRUE(HumanoidRotationNear(_float4(0.0f, 1.0f, 0.0f, 0.0f), back.q, 1e-5));
    EXPECT_TRUE(HumanoidFloat4Near(_float4(1.0f, 1.0f, -1.0f, 1.0f), back.s, 1e-5));
}
