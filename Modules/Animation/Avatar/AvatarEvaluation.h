#pragma once

#include "Modules/Animation/Avatar/AvatarConstant.h"
#include "Modules/Animation/Avatar/AvatarInput.h"
#include "Modules/Animation/Humanoid/HumanPose.h"
#include "Modules/Animation/Humanoid/SkeletonPose.h"
#include "Modules/Animation/Runtime/MotionOutput.h"
#include "Modules/Animation/Runtime/ValueArray.h"

// The per-object records beside a shared avatar constant and the avatar steps of one frame: the
// pivot between the feet and the body transform, root motion into the avatar transform, the human
// pose onto the human skeleton with feet IK, full-body IK, and the avatar skeleton's output pose.
namespace kelvora
{
namespace animation
{
// Survives from frame to frame; its stored form is these fields in order (168 bytes in blobs).
struct AvatarMemory
{
    math::trsX m_AvatarX;
    math::trsX m_LeftFootX;
    math::trsX m_RightFootX;
    math::_float4 m_Pivot;
    float m_PivotWeight = 0.5f;
    uint8_t m_FirstEval = 1;
    uint8_t m_SkeletonPoseOutputReady = 0;
};

struct AvatarWorkspace
{
    skeleton::SkeletonPose* m_BodySkeletonPoseLocal = nullptr;
    skeleton::SkeletonPose* m_BodySkeletonPoseGlobal = nullptr;
    skeleton::SkeletonPose* m_BodySkeletonPoseWork = nullptr;
    math::trsX m_BodyX;
    bool m_UpdateHints = false;
    bool m_EvaluateIK = false;
    bool m_WriteOutput = false;
};

struct AvatarOutput
{
    ValueArray* m_DynamicValuesOutput = nullptr;
    ValueArrayMask* m_DynamicValuesMaskOutput = nullptr;
    skeleton::SkeletonPose* m_SkeletonPoseOutput = nullptr;
    skeleton::SkeletonPoseAffine* m_SkeletonPoseAffineOutput = nullptr;
    MotionOutput* m_MotionOutput = nullptr;
    human::HumanPose* m_HumanPoseBaseOutput = nullptr;
    human::HumanPose* m_HumanPoseOutput = nullptr;
};

AvatarInput* CreateAvatarInput(const AvatarConstant* constant, memory::Allocator& allocator);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);
AvatarMemory* CreateAvatarMemory(const AvatarConstant* constant, memory::Allocator& allocator);
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant* constant, memory::Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
AvatarOutput* CreateAvatarOutput(
    const AvatarConstant* constant, bool hasTransformHierarchy, bool applyRootMotion, memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);

// The pivot correction of the frame's root motion and the body transform (human avatars only).
void EvaluateAvatarDX(const AvatarConstant* constant, const AvatarInput* input, AvatarMemory* memory,
    AvatarWorkspace* workspace, AvatarOutput* output);
// Root motion into the avatar transform; also for generic avatars.
void EvaluateAvatarX(const AvatarConstant* constant, const AvatarInput* input, AvatarOutput* output,
    AvatarMemory* memory, AvatarWorkspace* workspace);
void EvaluateAvatarRetarget(const AvatarConstant* constant, const AvatarInput* input, AvatarOutput* output,
    AvatarMemory* memory, AvatarWorkspace* workspace, bool baseIsFullPose);
void EvaluateAvatarIK(const AvatarConstant* constant, const AvatarInput* input, AvatarOutput* output,
    AvatarMemory* memory, AvatarWorkspace* workspace, bool updateHints);
void EvaluateAvatarEnd(const AvatarConstant* constant, const AvatarInput* input, AvatarOutput* output,
    AvatarMemory* memory, AvatarWorkspace* workspace);
// Turns foot goal left (or right) into an IK target: full weights, speed-limited against the
// previous frame when the feet are stabilised, spread by the feet spacing.
void SetIKOnFeet(bool left, const AvatarConstant* constant, const AvatarInput* input, AvatarMemory* memory,
    AvatarWorkspace* workspace, AvatarOutput* output);
} // namespace animation
} // namespace kelvora
