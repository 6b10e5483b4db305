#include "Tools/DataWriter/AnimatorFixtures.h"

#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/ControllerConstantBuilders.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Modules/Animation/Runtime/MuscleClipBuilder.h"
#include "Runtime/Core/Math/Quaternion.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace kelvora;

namespace AnimatorFixtures
{
namespace
{
AnimationCurve StraightCurve(float from, float to, float length)
{
    AnimationCurve curve;
    Keyframe start(0.0f, from);
    Keyframe stop(length, to);
    start.outSlope = stop.inSlope = (to - from) / length;
    curve.AddKey(start);
    curve.AddKey(stop);
    return curve;
}
} // namespace

void FillMoveClip(AnimationClip& clip, const char* path, float distance, float length, bool loopTime, bool motionCurves)
{
    clip.SetName("move");
    AnimationCurveVec3 curve;
    KeyframeTpl<Vector3f> start(0.0f, Vector3f(0, 0, 0));
    KeyframeTpl<Vector3f> stop(length, Vector3f(distance, 0, 0));
    // Straight: both tangents are the slope.
    start.outSlope = stop.inSlope = Vector3f(distance / length, 0, 0);
    curve.AddKey(start);
    curve.AddKey(stop);
    clip.AddPositionCurve(curve, path);
    KelvoraClipBuilder builder;
    AddPositionCurveToClipBuilder(clip.GetPositionCurves().back().curve, path, builder, true);
    // Muscle curves 0 to 6: MotionT x, y, z and MotionQ x, y, z, w.
    AnimationCurve motion[7] = { StraightCurve(0.0f, distance, length), StraightCurve(0.0f, 0.0f, length),
        StraightCurve(0.0f, 0.0f, length), StraightCurve(0.0f, 0.0f, length), StraightCurve(0.0f, 0.0f, length),
        StraightCurve(0.0f, 0.0f, length), StraightCurve(1.0f, 1.0f, length) };
    for (uint32_t i = 0; motionCurves && i < 7; ++i)
    {
        VeltoEngine::Animation::GenericBinding binding;
        binding.classID = 95;
        binding.customType = 8;
        binding.attribute = i;
        AddGenericCurveToClipBuilder(motion[i], binding, builder, true);
    }
    PrepareClipBuilder(builder);
    animation::ClipMuscleConstant* constant
        = BuildMuscleClip(builder, clip.GetBindingConstant(), clip.GetClipAllocator());
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = length;
    constant->m_LoopTime = loopTime;
    clip.SetRuntimeAsset(constant, sizeof(animation::ClipMuscleConstant));
}

void FillFloatClip(
    AnimationClip& clip, const VeltoEngine::Animation::GenericBinding& binding, float from, float to, float length)
{
    clip.SetName("float");
    KelvoraClipBuilder builder;
    AnimationCurve curve = StraightCurve(from, to, length);
    AddGenericCurveToClipBuilder(curve, binding, builder, true);
    PrepareClipBuilder(builder);
    animation::ClipMuscleConstant* constant
        = BuildMuscleClip(builder, clip.GetBindingConstant(), clip.GetClipAllocator());
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = length;
    clip.SetRuntimeAsset(constant, sizeof(animation::ClipMuscleConstant));
}

void FillBonesClip(AnimationClip& clip, int boneCount)
{
    std::vector<std::string> names;
    std::vector<const char*> paths;
    for (int bone = 0; bone < boneCount; ++bone)
    {
        char path[16];
        std::snprintf(path, sizeof(path), "Bone%02d", bone);
        names.push_back(path);
    }
    for (const std::string& name : names)
        paths.push_back(name.c_str());
    FillPathsClip(clip, paths.data(), boneCount);
}

void FillPathsClip(AnimationClip& clip, const char* const* paths, int pathCount, bool scaleFirst)
{
    clip.SetName("bones");
    const int kKeys = 9;
    for (int bone = 0; bone < pathCount; ++bone)
    {
        AnimationCurveVec3 position;
        AnimationCurveQuat rotation;
        AnimationCurveVec3 scale;
        for (int k = 0; k < kKeys; ++k)
        {
            const float time = float(k) / float(kKeys - 1);
            const float phase = 6.2831853f * time + 0.3f * float(bone);
            position.AddKey(KeyframeTpl<Vector3f>(time, Vector3f(std::sin(phase), std::cos(phase), 0.0f)));
            rotation.AddKey(KeyframeTpl<Quaternionf>(
                time, NormalizeSafe(Quaternionf(0.3f * std::sin(phase), 0.2f * std::cos(phase), 0.0f, 1.0f))));
            const float grow = 1.5f - 0.5f * std::cos(6.2831853f * time);
            scale.AddKey(KeyframeTpl<Vector3f>(time, Vector3f(grow, grow, grow)));
        }
        clip.AddPositionCurve(position, paths[bone]);
        clip.AddQuaternionCurve(rotation, paths[bone]);
        if (scaleFirst && bone == 0)
            clip.AddScaleCurve(scale, paths[bone]);
    }
    KelvoraClipBuilder builder;
    for (AnimationClip::Vector3Curve& curve : clip.GetPositionCurves())
        AddPositionCurveToClipBuilder(curve.curve, curve.path, builder, true);
    for (AnimationClip::QuaternionCurve& curve : clip.GetRotationCurves())
        AddRotationCurveToClipBuilder(curve.curve, curve.path, builder, true);
    for (AnimationClip::Vector3Curve& curve : clip.GetScaleCurves())
        AddScaleCurveToClipBuilder(curve.curve, curve.path, builder, true);
    PrepareClipBuilder(builder);
    animation::ClipMuscleConstant* constant
        = BuildMuscleClip(builder, clip.GetBindingConstant(), clip.GetClipAllocator());
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = 1.0f;
    constant->m_LoopTime = true;
    clip.SetRuntimeAsset(constant, sizeof(animation::ClipMuscleConstant));
}

void FillOneStateController(AnimatorController& controller, AnimationClip* clip, int layerCount, bool ikPass)
{
    memory::Allocator& arena = controller.GetAllocator();
    ValueArrayConstant* values = CreateValueArrayConstant(kFloatType, 0, arena);
    ValueArray* defaults = CreateValueArray(values, arena);
    const uint32_t name = ProcessString("Move");
    controller.GetTOS()[name] = "Move";
    controller.GetTOS()[ProcessString("Base.Move")] = "Base.Move";
    const int kMaxLayers = 4;
    if (layerCount < 1 || layerCount > kMaxLayers)
        layerCount = 1;
    // Each layer runs a machine of its own: layers never share a machine's mixer.
    statemachine::StateMachineConstant* machines[kMaxLayers] = {};
    animation::LayerConstant* layers[kMaxLayers] = {};
    for (int l = 0; l < layerCount; ++l)
    {
        animation::BlendTreeConstant* tree = animation::CreateBlendTreeConstant(0, arena);
        statemachine::StateConstant* state = statemachine::CreateStateConstant(nullptr, 0, 1.0f, 0, false, true, false,
            0, 0.0f, 0, &tree, 1, name, ProcessString("Base.Move"), ProcessString("Base.Move"), 0, true, arena);
        machines[l] = statemachine::CreateStateMachineConstant(&state, 1, 0, nullptr, 0, nullptr, 0, 1, arena);
        layers[l] = animation::CreateLayerConstant(uint32_t(l), 0, arena);
        layers[l]->m_DefaultWeight = l == 0 ? 1.0f : 0.0f;
        layers[l]->m_IKPass = ikPass;
    }
    AnimationClipVector clips(kMemAnimation);
    clips.push_back(PPtr<AnimationClip>(clip));
    controller.SetAnimationClips(clips);
    controller.SetController(animation::CreateControllerConstant(uint32_t(layerCount), layers, uint32_t(layerCount),
                                 machines, values, defaults, 0, arena),
        4096);
    controller.AwakeFromLoad(kDefaultAwakeFromLoad);
}
} // namespace AnimatorFixtures
