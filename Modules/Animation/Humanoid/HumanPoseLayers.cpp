#include "Modules/Animation/Humanoid/HumanPoseLayers.h"

#include "Modules/Animation/Humanoid/SkeletonIK.h"

namespace kelvora
{
namespace human
{
namespace
{
// What one layer operation does to each kind of part; every operation walks the parts the
// same way, so masks mean the same to all of them.
struct LayerPartOperation
{
    virtual ~LayerPartOperation() = default;
    virtual void Value(float& dst, float src) const = 0;
    virtual void Vector(math::_float4& dst, const math::_float4& src) const = 0;
    virtual void Transform(math::trsX& dst, const math::trsX& src) const = 0;
};

// Applies the operation to the selected parts (bit set when selectSet, clear otherwise).
void LayerForEachPart(
    HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, bool selectSet, const LayerPartOperation& op)
{
    const auto selected = [&](uint32_t bit) { return mask.test(bit) == selectSet; };
    for (int i = 0; i < kLastDoF; ++i)
        if (selected(uint32_t(kMaskDoFStartIndex + i)))
            op.Value(dst.m_DoFArray[i], src.m_DoFArray[i]);
    if (selected(kMaskLeftHand))
        for (int i = 0; i < hand::kLastDoF; ++i)
            op.Value(dst.m_LeftHandPose.m_DoFArray[i], src.m_LeftHandPose.m_DoFArray[i]);
    if (selected(kMaskRightHand))
        for (int i = 0; i < hand::kLastDoF; ++i)
            op.Value(dst.m_RightHandPose.m_DoFArray[i], src.m_RightHandPose.m_DoFArray[i]);
    for (int goal = 0; goal < kLastGoal; ++goal)
        if (selected(uint32_t(kMaskGoalStartIndex + goal)))
            op.Transform(dst.m_GoalArray[goal].m_X, src.m_GoalArray[goal].m_X);
    if (selected(kMaskRootIndex))
        op.Transform(dst.m_RootX, src.m_RootX);
    for (int i = 0; i < kLastTDoF; ++i)
        if (selected(uint32_t(kMaskTDoFStartIndex + i)))
            op.Vector(dst.m_TDoFArray[i], src.m_TDoFArray[i]);
}

struct LayerReset : LayerPartOperation
{
    void Value(float& dst, float) const override { dst = 0.0f; }
    void Vector(math::_float4& dst, const math::_float4&) const override { dst = math::float4Zero(); }
    void Transform(math::trsX& dst, const math::trsX&) const override { dst = math::trsX(); }
};

struct LayerCopy : LayerPartOperation
{
    void Value(float& dst, float src) const override { dst = src; }
    void Vector(math::_float4& dst, const math::_float4& src) const override { dst = src; }
    void Transform(math::trsX& dst, const math::trsX& src) const override { dst = src; }
};

struct LayerOverride : LayerPartOperation
{
    explicit LayerOverride(float w)
        : weight(w)
    {
    }
    void Value(float& dst, float src) const override { dst = weight * src + (1.0f - weight) * dst; }
    void Vector(math::_float4& dst, const math::_float4& src) const override
    {
        dst = dst * math::_float1(1.0f - weight) + src * math::_float1(weight);
    }
    void Transform(math::trsX& dst, const math::trsX& src) const override
    {
        dst.t = dst.t + (src.t - dst.t) * math::_float1(weight);
        dst.q = skeleton::QuaternionNlerp(dst.q, src.q, weight);
        dst.s = dst.s + (src.s - dst.s) * math::_float1(weight);
    }
    float weight;
};

struct LayerAdditive : LayerPartOperation
{
    explicit LayerAdditive(float w)
        : weight(w)
    {
    }
    void Value(float& dst, float src) const override { dst += weight * src; }
    void Vector(math::_float4& dst, const math::_float4& src) const override { dst += src * math::_float1(weight); }
    void Transform(math::trsX& dst, const math::trsX& src) const override
    {
        dst = math::xformMul(dst, math::xformWeight(src, weight));
    }
    float weight;
};
} // namespace

void HumanPoseClear(HumanPose& pose, const HumanPoseMask& mask)
{
    LayerForEachPart(pose, pose, mask, false, LayerReset());
}

void HumanPoseCopy(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask)
{
    if (mask == FullBodyMask())
    {
        HumanPoseCopy(dst, src, false);
        return;
    }
    LayerForEachPart(dst, src, mask, true, LayerCopy());
    LayerForEachPart(dst, src, mask, false, LayerReset());
}

void HumanPoseAddOverrideLayer(HumanPose& dst, const HumanPose& src, float weight, const HumanPoseMask& mask)
{
    if (!(weight > 0.0f))
        return;
    if (weight >= 1.0f)
        LayerForEachPart(dst, src, mask, true, LayerCopy());
    else
        LayerForEachPart(dst, src, mask, true, LayerOverride(weight));
}

void HumanPoseAddAdditiveLayer(HumanPose& dst, const HumanPose& src, float weight, const HumanPoseMask& mask)
{
    if (!(weight > 0.0f))
        return;
    LayerForEachPart(dst, src, mask, true, LayerAdditive(weight));
}
} // namespace human
} // namespace kelvora
