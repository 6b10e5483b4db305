#include "Tools/DataWriter/AnimationFixtures.h"

#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Runtime/ClipBuilder.h"
#include "Modules/Animation/Runtime/MuscleClip.h"

namespace AnimationFixtures
{
void FillStoredClip(AnimationClip& clip, int streamedCurves)
{
    clip.SetName("walk");
    clip.SetSampleRate(30.0f);
    clip.SetWrapMode(2);
    clip.SetBounds(AABB(Vector3f(0, 1, 0), Vector3f(0.5f, 1, 0.5f)));

    AnimationCurveQuat rotation;
    rotation.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)));
    rotation.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, 0.7071068f, 0, 0.7071068f)));
    clip.AddQuaternionCurve(rotation, "Hips");
    AnimationCurveVec3 position;
    position.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 1, 0)));
    clip.AddPositionCurve(position, "Hips");
    AnimationCurve speed;
    speed.AddKey(Keyframe(0.0f, 1.0f));
    speed.AddKey(Keyframe(2.0f, 3.0f));
    clip.AddFloatCurve(speed, "", 95, "Speed");
    AnimationClip::PPtrCurve references;
    references.path = "Hips";
    references.attribute = "m_Sprite";
    references.classID = 212;
    references.curve.push_back(PPtrKeyframe { 0.0f, PPtr<Object>() });
    clip.AddPPtrCurve(references);
    AnimationEvent step;
    step.time = 0.5f;
    step.functionName = "Step";
    step.data = "left";
    step.floatParameter = 1.5f;
    step.intParameter = 3;
    clip.AddRuntimeEvent(step);
    step.time = 1.0f;
    step.data = "right";
    clip.AddRuntimeEvent(step);

    // The run-time constant lives in the clip's arena, as a read clip's does.
    kelvora::memory::ChainedAllocator& arena = clip.GetClipAllocator();
    kelvora::animation::Clip* runtimeClip = kelvora::animation::CreateClipSimple(arena);
    StreamedClipBuilder* builder = CreateStreamedClipBuilder(uint32_t(streamedCurves), 64);
    for (int curve = 0; curve < streamedCurves; ++curve)
    {
        AnimationCurve keys;
        for (int k = 0; k <= 8; ++k)
            keys.AddKey(Keyframe(0.25f * float(k), float(curve) + 0.1f * float(k * k)));
        kelvora::animation::AddCurveToStreamedClip(builder, curve, keys);
    }
    kelvora::animation::CreateStreamClipConstant(builder, runtimeClip->m_StreamedClip, arena);
    DestroyStreamedClipBuilder(builder);
    kelvora::animation::CreateDenseClip(runtimeClip->m_DenseClip, 1, 0.0f, 1.0f, 30.0f, arena);
    AnimationCurve dense;
    dense.AddKey(Keyframe(0.0f, -1.0f));
    dense.AddKey(Keyframe(1.0f, 1.0f));
    kelvora::animation::AddCurveToDenseClip(runtimeClip->m_DenseClip, 0, dense);
    kelvora::animation::CreateConstantClip(runtimeClip->m_ConstantClip, 1, arena);
    runtimeClip->m_ConstantClip.data[0] = 7.0f;

    kelvora::animation::ClipMuscleConstant* constant = kelvora::animation::CreateClipMuscleConstant(runtimeClip, arena);
    constant->m_StopTime = 2.0f;
    constant->m_LoopTime = true;
    constant->m_AverageSpeed = math::_float4(0, 0, 1.25f, 0);
    constant->m_IndexArray[kelvora::animation::kRootCurveStart] = 0;
    for (uint32_t i = 0; i < constant->m_ValueArrayDeltaCount; ++i)
        constant->m_ValueArrayDelta[i] = kelvora::animation::ValueDelta { float(i), float(i) + 0.5f };
    const uint32_t curveCount = kelvora::animation::GetClipCurveCount(*runtimeClip);
    for (uint32_t i = 0; i < curveCount; ++i)
    {
        VeltoEngine::Animation::GenericBinding binding;
        binding.attribute = 1000 + i;
        binding.classID = 95;
        clip.GetBindingConstant().genericBindings.push_back(binding);
    }
    // The stored size stands for the blob's bytes; any size other than 0 keeps the constant.
    clip.SetRuntimeAsset(constant, 4096);
}
void FillGenericAvatar(Avatar& avatar)
{
    avatar.SetName("chain");
    kelvora::memory::KelvoraAllocator allocator(kMemTempAlloc);
    kelvora::skeleton::Skeleton* skeleton = kelvora::skeleton::CreateSkeleton(3, 1, allocator);
    TOSMap tos;
    const char* paths[] = { "", "Hips", "Hips/Spine" };
    for (uint32_t i = 0; i < 3; ++i)
    {
        skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
        skeleton->m_ID[i] = ProccessString(tos, paths[i]);
    }
    skeleton->m_Node[1].m_AxesId = 0;
    kelvora::skeleton::SkeletonPose* pose = kelvora::skeleton::CreateSkeletonPose<math::trsX>(skeleton, allocator);
    pose->m_X[1].t = math::_float4(0, 1, 0, 0);
    pose->m_X[2].t = math::_float4(0, 0.5f, 0, 0);
    kelvora::animation::AvatarConstant* constant
        = kelvora::animation::CreateAvatarConstant(skeleton, pose, pose, nullptr, skeleton, 2, math::trsX(), allocator);
    avatar.SetAsset(constant, tos);
    kelvora::animation::DestroyAvatarConstant(constant, allocator);
    kelvora::skeleton::DestroySkeletonPose(pose, allocator);
    kelvora::skeleton::DestroySkeleton(skeleton, allocator);
}
} // namespace AnimationFixtures
