#pragma once

#include "Modules/Animation/Humanoid/SkeletonPose.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

class Avatar;
namespace kelvora
{
namespace animation
{
struct AvatarConstant;
}
} // namespace kelvora
namespace VeltoEngine
{
namespace Animation
{
struct AvatarBindingConstant;
}
} // namespace VeltoEngine
namespace Velto
{
class Transform;
}

// Reads and writes a humanoid character's pose in muscle space without an Animator: the bones below
// one root, bound once to one human avatar. Muscle arrays hold at least kMuscleArraySize floats:
// 0 to 51 the body, 52 to 55 the left thumb, 56 to 59 the right thumb; later entries are untouched.
class HumanPoseHandler
{
public:
    enum
    {
        kMuscleArraySize = 60
    };

    // Needs a humanoid avatar and a root (see CanHandle); everything is allocated here, once.
    HumanPoseHandler(Avatar& avatar, Velto::Transform& root);
    virtual ~HumanPoseHandler();
    HumanPoseHandler(const HumanPoseHandler&) = delete;
    HumanPoseHandler& operator=(const HumanPoseHandler&) = delete;

    // Whether a handler can be made for the avatar: valid and humanoid.
    static bool CanHandle(const Avatar& avatar);

    void GetHumanPose(Vector3f& bodyPosition, Quaternionf& bodyRotation, float* muscles);
    void SetHumanPose(const Vector3f& bodyPosition, const Quaternionf& bodyRotation, const float* muscles);

private:
    enum
    {
        kWorkPoseCount = 5
    };

    kelvora::memory::KelvoraAllocator m_Allocator;
    const kelvora::animation::AvatarConstant* m_AvatarConstant;
    Velto::Transform* m_Root;
    VeltoEngine::Animation::AvatarBindingConstant* m_BindingConstant;
    kelvora::skeleton::SkeletonPose* m_AvatarPose;
    kelvora::skeleton::SkeletonPose* m_AvatarPoseGlobal;
    kelvora::skeleton::SkeletonPose* m_HumanWorkPose[kWorkPoseCount];
};
