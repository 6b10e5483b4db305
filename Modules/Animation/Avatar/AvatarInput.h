#pragma once

#include <cstdint>

namespace kelvora
{
namespace animation
{
// What the Animator tells the avatar evaluation about one frame.
struct AvatarInput
{
    float m_DeltaTime = 0.0f;
    int32_t m_TargetIndex = -1;
    float m_TargetT = 1.0f;
    float m_FeetPivotActive = 1.0f;
    bool m_StabilizeFeet = false;
    bool m_LayersAffectMassCenter = false;
    bool m_LinearVelocityBlending = false;
    bool m_IKOnFeet = false;
};
} // namespace animation
} // namespace kelvora
