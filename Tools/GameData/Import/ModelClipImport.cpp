#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Avatar/AvatarBuilder.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationState.h"
#include "Modules/Animation/Runtime/MuscleClipBuilder.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Objects/SceneGraph/TransformPath.h"
#include "Tools/DataWriter/ModelFrame.h"
#include "Tools/GameData/Import/ModelImportInternal.h"

#include <assimp/anim.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstdio>

namespace
{
// The files' keys are joined by straight lines: each key's slopes are those of the lines to its
// neighbours, so the engine's curves pass through the same values between keys.
template<class T>
void SetLinearSlopes(AnimationCurveTpl<T>& curve)
{
    const int count = curve.GetKeyCount();
    for (int k = 0; k + 1 < count; ++k)
    {
        KeyframeTpl<T>& left = curve.GetKey(k);
        KeyframeTpl<T>& right = curve.GetKey(k + 1);
        const float span = right.time - left.time;
        if (span <= 0.0f)
            continue;
        const T slope = (right.value - left.value) * (1.0f / span);
        left.outSlope = slope;
        right.inSlope = slope;
    }
}

AnimationCurveVec3 VectorCurve(const aiVectorKey* keys, unsigned count, double ticksPerSecond, bool mirror)
{
    AnimationCurveVec3 curve;
    for (unsigned k = 0; k < count; ++k)
    {
        const aiVector3D& v = keys[k].mValue;
        curve.AddKey(KeyframeTpl<Vector3f>(
            float(keys[k].mTime / ticksPerSecond), mirror ? ModelFrame::ToEngine(v) : Vector3f(v.x, v.y, v.z)));
    }
    SetLinearSlopes(curve);
    return curve;
}

AnimationCurveQuat RotationCurve(const aiQuatKey* keys, unsigned count, double ticksPerSecond)
{
    AnimationCurveQuat curve;
    Quaternionf previous(0.0f, 0.0f, 0.0f, 1.0f);
    for (unsigned k = 0; k < count; ++k)
    {
        Quaternionf q = NormalizeSafe(ModelFrame::ToEngine(keys[k].mValue));
        // Neighbouring keys on the same side, so the curve takes the short way between them.
        if (k > 0 && Dot(q, previous) < 0.0f)
            q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
        curve.AddKey(KeyframeTpl<Quaternionf>(float(keys[k].mTime / ticksPerSecond), q));
        previous = q;
    }
    SetLinearSlopes(curve);
    return curve;
}

bool IsUnitScale(const aiVectorKey* keys, unsigned count)
{
    for (unsigned k = 0; k < count; ++k)
    {
        const aiVector3D& v = keys[k].mValue;
        if (std::fabs(v.x - 1.0f) > 1e-6f || std::fabs(v.y - 1.0f) > 1e-6f || std::fabs(v.z - 1.0f) > 1e-6f)
            return false;
    }
    return true;
}

// The run-time constant an Animator plays, from the clip's curves in the builder's value order.
void BuildGenericClip(AnimationClip& clip, float length)
{
    KelvoraClipBuilder builder;
    for (AnimationClip::Vector3Curve& curve : clip.GetPositionCurves())
        AddPositionCurveToClipBuilder(curve.curve, curve.path, builder, true);
    for (AnimationClip::QuaternionCurve& curve : clip.GetRotationCurves())
        AddRotationCurveToClipBuilder(curve.curve, curve.path, builder, true);
    for (AnimationClip::Vector3Curve& curve : clip.GetScaleCurves())
        AddScaleCurveToClipBuilder(curve.curve, curve.path, builder, true);
    PrepareClipBuilder(builder);
    kelvora::animation::ClipMuscleConstant* constant
        = BuildMuscleClip(builder, clip.GetBindingConstant(), clip.GetClipAllocator());
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = length;
    clip.SetRuntimeAsset(constant, sizeof(kelvora::animation::ClipMuscleConstant));
}

// An unnamed clip is called by its place among the file's clips, counted from 1: "Take 001".
std::string ClipName(const aiAnimation& animation, unsigned index)
{
    if (animation.mName.length > 0)
        return animation.mName.C_Str();
    char name[32];
    std::snprintf(name, sizeof(name), "Take %03u", index + 1);
    return name;
}

AnimationClip* ImportAnimation(
    ModelImportContext& context, const aiAnimation& animation, unsigned index, std::string& error)
{
    AnimationClip& clip = context.Make<AnimationClip>();
    clip.SetName(context.UniqueAssetName(ClipName(animation, index)).c_str());
    clip.SetLegacy(context.settings.legacyClips);
    // Model viewers play a file's animations over and over.
    clip.SetWrapMode(kWrapLoop);
    // The library's own default when a file gives no rate.
    const double ticksPerSecond = animation.mTicksPerSecond > 0.0 ? animation.mTicksPerSecond : 25.0;
    const Velto::Transform* top = context.root->QueryComponentTransform();
    for (unsigned c = 0; c < animation.mNumChannels; ++c)
    {
        const aiNodeAnim& channel = *animation.mChannels[c];
        auto transform = context.transformsByName.find(channel.mNodeName.C_Str());
        if (transform == context.transformsByName.end())
        {
            error = "the clip \"" + std::string(clip.GetName()) + "\" moves \"" + channel.mNodeName.C_Str()
                + "\", which is not a node of the model";
            return nullptr;
        }
        const VeltoStr path = CalculateTransformPath(*transform->second, top);
        if (channel.mNumPositionKeys > 0)
            clip.AddPositionCurve(
                VectorCurve(channel.mPositionKeys, channel.mNumPositionKeys, ticksPerSecond, true), path);
        if (channel.mNumRotationKeys > 0)
            clip.AddQuaternionCurve(
                RotationCurve(channel.mRotationKeys, channel.mNumRotationKeys, ticksPerSecond), path);
        if (channel.mNumScalingKeys > 0 && !IsUnitScale(channel.mScalingKeys, channel.mNumScalingKeys))
            clip.AddScaleCurve(VectorCurve(channel.mScalingKeys, channel.mNumScalingKeys, ticksPerSecond, false), path);
    }
    if (!context.settings.legacyClips)
        BuildGenericClip(clip, float(animation.mDuration / ticksPerSecond));
    return &clip;
}

// The root's Animation holding the legacy clips, the first of them its default.
void AddRootAnimation(ModelImportContext& context, const std::vector<PPtr<AnimationClip>>& clips)
{
    Animation& animation = context.Make<Animation>();
    context.root->AddComponentInternal(&animation);
    animation.SetClips(clips);
    animation.SetClip(clips.front());
    animation.SetPlayAutomatically(context.settings.playClipsAutomatically);
}

void AddSkeletonBones(Velto::Transform& transform, HumanDescription& description)
{
    SkeletonBone bone;
    bone.m_Name = transform.GetName();
    bone.m_Position = transform.GetLocalPosition();
    bone.m_Rotation = transform.GetLocalRotation();
    bone.m_Scale = transform.GetLocalScale();
    description.m_SkeletonBones.push_back(bone);
    for (int child = 0; child < transform.GetChildrenCount(); ++child)
        AddSkeletonBones(transform.GetChild(child), description);
}
} // namespace

bool ImportModelClips(ModelImportContext& context, std::string& error)
{
    std::vector<PPtr<AnimationClip>> clips;
    for (unsigned a = 0; a < context.scene.mNumAnimations; ++a)
    {
        AnimationClip* clip = ImportAnimation(context, *context.scene.mAnimations[a], a, error);
        if (clip == nullptr)
            return false;
        clips.push_back(PPtr<AnimationClip>(clip));
    }
    if (context.settings.legacyClips && !clips.empty())
        AddRootAnimation(context, clips);
    return true;
}

bool ImportModelAvatar(ModelImportContext& context, std::string& error)
{
    if (!context.hasSkin)
        return true;
    // The reference pose is the hierarchy as the file gives it.
    HumanDescription description;
    AddSkeletonBones(*context.root->QueryComponentTransform(), description);
    Avatar& avatar = context.Make<Avatar>();
    avatar.SetName(context.UniqueAssetName(std::string(context.root->GetName()) + "Avatar").c_str());
    const VeltoStr built
        = AvatarBuilder::BuildAvatar(avatar, *context.root, description, { kAvatarGeneric, true, false });
    if (!built.empty())
    {
        error = built.c_str();
        return false;
    }
    return true;
}
