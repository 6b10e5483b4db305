#include "Modules/Animation/Legacy/AnimationSampling.h"

#include "Runtime/Core/Math/Rotation.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Animation/Legacy/LegacyAnimationTestSupport.h"

namespace
{
const float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;

// A root with a child "child"; clips are sampled onto the root's game object.
class SampleAnimationTest : public LegacyAnimationTest
{
protected:
    void SetUp() override
    {
        LegacyAnimationTest::SetUp();
        m_Root = MakeNode("root");
        m_Child = MakeNode("child", m_Root.transform);
    }
    float ChildX() const { return m_Child.transform->GetLocalPosition().x; }

    TestSceneNode m_Root {};
    TestSceneNode m_Child {};
};

void AddConstantRotation(AnimationClip& clip, const char* path, const Quaternionf& value)
{
    AnimationClip::QuaternionCurve record;
    record.path = path;
    record.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, value));
    record.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, value));
    clip.GetRotationCurves().push_back(record);
    clip.ClearCachedRange();
}

bool SameRotation(const Quaternionf& a, const Quaternionf& b)
{
    return CompareApproximately(a, b, 1e-5f);
}
} // namespace

TEST_F(SampleAnimationTest, TheTimeIsWrappedByTheGivenMode)
{
    struct Row
    {
        int wrapMode;
        float time;
        float expectedX;
    };
    const Row rows[] = {
        { kWrapLoop, 2.25f, 0.25f },
        { kWrapOnce, 2.25f, 1.0f },
        { kWrapPingPong, 1.25f, 0.75f },
        { kWrapLoop, -0.25f, 0.75f },
        { kWrapOnce, 0.5f, 0.5f },
    };
    AnimationClip& clip = MakeClip("move");
    AddLinearX(clip, "child", 0.0f, 1.0f, 1.0f);
    for (const Row& row : rows)
    {
        m_Child.transform->SetLocalPosition(Vector3f(9.0f, 0.0f, 0.0f));
        SampleAnimation(*m_Root.gameObject, clip, row.time, row.wrapMode);
        EXPECT_NEAR(row.expectedX, ChildX(), 1e-5f) << row.wrapMode << " at " << row.time;
    }
}

TEST_F(SampleAnimationTest, EulerCurvesRotateInTheirOwnOrderAndEmptyQuaternionsGiveTheIdentity)
{
    const Vector3f degrees(90.0f, 0.0f, 90.0f);
    for (math::RotationOrder order : { math::kOrderXYZ, math::kOrderZXY })
    {
        AnimationClip& clip = MakeClip("turn");
        AnimationCurveVec3 euler;
        euler.AddKey(KeyframeTpl<Vector3f>(0.0f, degrees));
        euler.AddKey(KeyframeTpl<Vector3f>(1.0f, degrees));
        euler.SetRotationOrder(order);
        clip.AddEulerCurve(euler, VeltoStr("child"));
        SampleAnimation(*m_Root.gameObject, clip, 0.5f, kWrapOnce);
        EXPECT_TRUE(
            SameRotation(EulerToQuaternion(degrees * kRadiansPerDegree, order), m_Child.transform->GetLocalRotation()))
            << order;
    }
    EXPECT_FALSE(SameRotation(EulerToQuaternion(degrees * kRadiansPerDegree, math::kOrderXYZ),
        EulerToQuaternion(degrees * kRadiansPerDegree, math::kOrderZXY)))
        << "the two orders differ, so the order was used";

    AnimationClip& clip = MakeClip("flat");
    AddConstantRotation(clip, "child", Quaternionf(0.0f, 0.0f, 0.0f, 0.0f));
    AddConstantRotation(clip, "", Quaternionf(0.0f, 0.0f, 0.0f, 2.0f));
    SampleAnimation(*m_Root.gameObject, clip, 0.5f, kWrapOnce);
    EXPECT_TRUE(SameRotation(Quaternionf::identity(), m_Child.transform->GetLocalRotation()));
    EXPECT_NEAR(1.0f, Dot(m_Root.transform->GetLocalRotation(), m_Root.transform->GetLocalRotation()), 1e-5f)
        << "written divided by its length";
}

TEST_F(SampleAnimationTest, CurvesThatDoNotBindAreSkippedQuietly)
{
    AnimationClip& clip = MakeClip("partial");
    AddLinearX(clip, "missing/child", 0.0f, 5.0f, 1.0f);
    AddLinearFloat(clip, "child", 23, "m_Enabled", 0.0f, 1.0f, 1.0f);
    AddLinearX(clip, "child", 0.0f, 1.0f, 1.0f);
    ConsoleCapture console;
    SampleAnimation(*m_Root.gameObject, clip, 0.5f, kWrapOnce);
    EXPECT_NEAR(0.5f, ChildX(), 1e-5f);
    EXPECT_NEAR(0.0f, m_Root.transform->GetLocalPosition().x, 1e-6f);
    EXPECT_TRUE(console.Get().empty()) << console.Get();
}

TEST_F(SampleAnimationTest, TheDefaultClipSamplesWithItsOwnWrapModeOrElseTheComponents)
{
    Animation& animation = AttachAnimation(m_Root);
    animation.SetWrapMode(kWrapLoop);
    animation.SampleDefaultClip(0.5);
    EXPECT_EQ(0.0f, ChildX()) << "nothing without a default clip";

    AnimationClip& clip = MakeClip("move", kWrapDefault);
    AddLinearX(clip, "child", 0.0f, 1.0f, 1.0f);
    animation.SetClip(PPtr<AnimationClip>(&clip));
    animation.SampleDefaultClip(2.25);
    EXPECT_NEAR(0.25f, ChildX(), 1e-5f) << "the component's loop";
    clip.SetWrapMode(kWrapOnce);
    animation.SampleDefaultClip(2.25);
    EXPECT_NEAR(1.0f, ChildX(), 1e-5f) << "the clip's own once";
    EXPECT_FALSE(animation.HasStates()) << "no states are built";
}
