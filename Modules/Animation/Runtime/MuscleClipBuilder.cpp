#include "Modules/Animation/Runtime/MuscleClipBuilder.h"

#include "Modules/Animation/Binding/AnimationSetBindings.h"
#include "Modules/Animation/Binding/GenericBinding.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Clip/AnimationClipSettings.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/ClipBuilder.h"
#include "Modules/Animation/Runtime/ClipRootMotion.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ScalarMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using VeltoEngine::Animation::AnimationClipBindingConstant;
using VeltoEngine::Animation::GenericBinding;
namespace anim = kelvora::animation;

namespace
{
const float kBuilderEpsilon = 1e-6f;
// Two keys closer than a frame, less this margin, cannot be baked at the sample rate.
const float kDenseKeySpacingMargin = 0.0005f;
const int kBuilderAverageSpeedSamples = 20;
// Temporary arrays of an object-reference curve up to this size stay on the stack.
const size_t kPPtrStackBytes = 1999;

bool BuilderValuesEqual(float a, float b)
{
    return std::fabs(a - b) <= kBuilderEpsilon;
}

bool BuilderValuesEqual(const Vector3f& a, const Vector3f& b)
{
    return SqrMagnitude(a - b) <= kBuilderEpsilon * kBuilderEpsilon;
}

bool BuilderValuesEqual(const Quaternionf& a, const Quaternionf& b)
{
    return CompareApproximately(a, b, kBuilderEpsilon);
}

template<class T>
bool HasNonFiniteSlope(const KeyframeTpl<T>& key)
{
    for (int c = 0; c < TToArray<T>::CoordinateCount; ++c)
        if (!std::isfinite(TToArray<T>::Index(key.inSlope, c)) || !std::isfinite(TToArray<T>::Index(key.outSlope, c)))
            return true;
    return false;
}

template<class T>
KelvoraClipBuilder::Group ClassifyBuilderCurve(const AnimationCurveTpl<T>& curve, float sampleRate, bool forceStreamed)
{
    const int n = curve.GetKeyCount();
    const T zero = ZeroValue<T>();
    bool constant = true;
    for (int i = 0; i < n && constant; ++i)
    {
        const KeyframeTpl<T>& key = curve.GetKey(i);
        constant = BuilderValuesEqual(key.value, curve.GetKey(0).value) && BuilderValuesEqual(key.inSlope, zero)
            && BuilderValuesEqual(key.outSlope, zero);
    }
    if (constant)
        return KelvoraClipBuilder::kConstant;
    if (forceStreamed)
        return KelvoraClipBuilder::kStreamed;
    const float minimumSpacing = 1.0f / sampleRate - kDenseKeySpacingMargin;
    for (int i = 0; i < n; ++i)
    {
        if (HasNonFiniteSlope(curve.GetKey(i)))
            return KelvoraClipBuilder::kStreamed;
        if (i > 0 && curve.GetKey(i).time - curve.GetKey(i - 1).time < minimumSpacing)
            return KelvoraClipBuilder::kStreamed;
    }
    return KelvoraClipBuilder::kDense;
}

template<class T>
void AddTransformCurveToBuilder(dynamic_array<AnimationCurveTpl<T>*> KelvoraClipBuilder::Curves::*kind,
    AnimationCurveTpl<T>& curve, const VeltoStr& path, int bindingKind, KelvoraClipBuilder& builder, bool forceStreamed)
{
    if (curve.GetKeyCount() == 0)
        return;
    KelvoraClipBuilder::Curves& group = builder.curves[ClassifyBuilderCurve(curve, builder.sampleRate, forceStreamed)];
    (group.*kind).push_back(&curve);
    GenericBinding binding;
    VeltoEngine::Animation::CreateTransformBinding(path, bindingKind, binding);
    if (bindingKind == VeltoEngine::Animation::kBindTransformEulerAngles)
        binding.customType = static_cast<uint8_t>(curve.GetRotationOrder() + 10);
    group.bindings.push_back(binding);
}

// Values a curve of each kind adds, in value order: before the generic curves of a group lie its
// transform values.
uint32_t TransformValueCount(const KelvoraClipBuilder::Curves& group)
{
    return uint32_t(3 * group.positionCurves.size() + 4 * group.rotationCurves.size() + 3 * group.eulerCurves.size()
        + 3 * group.scaleCurves.size());
}

template<class T>
uint32_t SumKeys(const dynamic_array<AnimationCurveTpl<T>*>& curves)
{
    uint32_t keys = 0;
    for (const AnimationCurveTpl<T>* curve : curves)
        keys += uint32_t(curve->GetKeyCount());
    return keys;
}

template<class T>
void AddCurvesToBuilderPart(const dynamic_array<AnimationCurveTpl<T>*>& curves, KelvoraClipBuilder::Group part,
    anim::Clip& clip, StreamedClipBuilder* streamed, int& index)
{
    for (AnimationCurveTpl<T>* curve : curves)
    {
        switch (part)
        {
        case KelvoraClipBuilder::kStreamed:
            anim::AddCurveToStreamedClip(streamed, index, *curve);
            break;
        case KelvoraClipBuilder::kDense:
            anim::AddCurveToDenseClip(clip.m_DenseClip, index, *curve);
            break;
        default:
        {
            float* values = clip.m_ConstantClip.data.Get();
            for (int c = 0; c < TToArray<T>::CoordinateCount; ++c)
                values[index + c] = TToArray<T>::Index(curve->GetKey(0).value, c);
            break;
        }
        }
        index += TToArray<T>::CoordinateCount;
    }
}

// Object references become a step curve of indexes into the clip's mapping, one entry per key.
void AddPPtrCurveToBuilderPart(const dynamic_array<PPtrKeyframe>& keys, StreamedClipBuilder* streamed, int index,
    AnimationClipBindingConstant& bindingConstant)
{
    const uint32_t count = uint32_t(keys.size());
    const size_t bytes = size_t(count) * sizeof(float) + 15;
    // Zeroed: the optimiser cannot see that only the first count entries are read.
    float stackTimes[kPPtrStackBytes / sizeof(float)] = {};
    int32_t stackValues[kPPtrStackBytes / sizeof(int32_t)] = {};
    const bool onStack = bytes <= kPPtrStackBytes;
    float* times = onStack ? stackTimes : static_cast<float*>(VELTO_MALLOC(kMemTempAlloc, count * sizeof(float)));
    int32_t* values
        = onStack ? stackValues : static_cast<int32_t*>(VELTO_MALLOC(kMemTempAlloc, count * sizeof(int32_t)));
    const int32_t first = int32_t(bindingConstant.pptrCurveMapping.size());
    for (uint32_t i = 0; i < count; ++i)
    {
        bindingConstant.pptrCurveMapping.push_back(keys[i].value);
        times[i] = keys[i].time;
        values[i] = first + int32_t(i);
    }
    anim::AddIntegerCurveToStreamedClip(streamed, index, times, values, count);
    if (!onStack)
    {
        VELTO_FREE(kMemTempAlloc, times);
        VELTO_FREE(kMemTempAlloc, values);
    }
}

// The range the dense part spans: the builder's, or when the caller set none, the keys of the
// dense curves (an unset range would give no frame count at all).
template<class T>
void WidenRange(const dynamic_array<AnimationCurveTpl<T>*>& curves, float& start, float& stop)
{
    for (const AnimationCurveTpl<T>* curve : curves)
    {
        const std::pair<float, float> range = curve->GetRange();
        start = std::min(start, range.first);
        stop = std::max(stop, range.second);
    }
}

void DenseRange(const KelvoraClipBuilder& builder, float& start, float& stop)
{
    start = builder.startTime;
    stop = builder.stopTime;
    if (std::isfinite(start) && std::isfinite(stop) && start <= stop)
        return;
    start = std::numeric_limits<float>::infinity();
    stop = -std::numeric_limits<float>::infinity();
    const KelvoraClipBuilder::Curves& dense = builder.curves[KelvoraClipBuilder::kDense];
    WidenRange(dense.positionCurves, start, stop);
    WidenRange(dense.rotationCurves, start, stop);
    WidenRange(dense.eulerCurves, start, stop);
    WidenRange(dense.scaleCurves, start, stop);
    WidenRange(dense.genericCurves, start, stop);
}

// Where both clips of the pair animate a slot of one kind, the reference clip's values of that slot
// go to this clip's curve.
void CopyReferenceSlots(const int16_t* mine, const int16_t* theirs, uint32_t slots, int width, const float* reference,
    float* pose, uint32_t poseCount)
{
    if (mine == nullptr || theirs == nullptr)
        return;
    for (uint32_t s = 0; s < slots; ++s)
        if (mine[s] != -1 && theirs[s] != -1 && uint32_t(mine[s] + width) <= poseCount)
            std::memcpy(pose + mine[s], reference + theirs[s], sizeof(float) * size_t(width));
}
// The range, offsets and flags the settings and the constant both hold, under the same names.
template<class From, class To>
void CopyClipSettingFields(const From& from, To& to)
{
    to.m_StartTime = from.m_StartTime;
    to.m_StopTime = from.m_StopTime;
    to.m_OrientationOffsetY = from.m_OrientationOffsetY;
    to.m_Level = from.m_Level;
    to.m_CycleOffset = from.m_CycleOffset;
    to.m_LoopTime = from.m_LoopTime;
    to.m_LoopBlend = from.m_LoopBlend;
    to.m_LoopBlendOrientation = from.m_LoopBlendOrientation;
    to.m_LoopBlendPositionY = from.m_LoopBlendPositionY;
    to.m_LoopBlendPositionXZ = from.m_LoopBlendPositionXZ;
    to.m_KeepOriginalOrientation = from.m_KeepOriginalOrientation;
    to.m_KeepOriginalPositionY = from.m_KeepOriginalPositionY;
    to.m_KeepOriginalPositionXZ = from.m_KeepOriginalPositionXZ;
    to.m_HeightFromFeet = from.m_HeightFromFeet;
    to.m_Mirror = from.m_Mirror;
}
} // namespace

KelvoraClipBuilder::KelvoraClipBuilder()
{
    for (int32_t& index : muscleIndexArray)
        index = -1;
}

void AddPositionCurveToClipBuilder(
    AnimationCurveTpl<Vector3f>& curve, const VeltoStr& path, KelvoraClipBuilder& builder, bool forceStreamed)
{
    AddTransformCurveToBuilder(&KelvoraClipBuilder::Curves::positionCurves, curve, path,
        VeltoEngine::Animation::kBindTransformPosition, builder, forceStreamed);
}

void AddScaleCurveToClipBuilder(
    AnimationCurveTpl<Vector3f>& curve, const VeltoStr& path, KelvoraClipBuilder& builder, bool forceStreamed)
{
    AddTransformCurveToBuilder(&KelvoraClipBuilder::Curves::scaleCurves, curve, path,
        VeltoEngine::Animation::kBindTransformScale, builder, forceStreamed);
}

void AddEulerCurveToClipBuilder(
    AnimationCurveTpl<Vector3f>& curve, const VeltoStr& path, KelvoraClipBuilder& builder, bool forceStreamed)
{
    AddTransformCurveToBuilder(&KelvoraClipBuilder::Curves::eulerCurves, curve, path,
        VeltoEngine::Animation::kBindTransformEulerAngles, builder, forceStreamed);
}

void AddRotationCurveToClipBuilder(
    AnimationCurveTpl<Quaternionf>& curve, const VeltoStr& path, KelvoraClipBuilder& builder, bool forceStreamed)
{
    AddTransformCurveToBuilder(&KelvoraClipBuilder::Curves::rotationCurves, curve, path,
        VeltoEngine::Animation::kBindTransformRotation, builder, forceStreamed);
}

void AddGenericCurveToClipBuilder(
    AnimationCurveTpl<float>& curve, const GenericBinding& binding, KelvoraClipBuilder& builder, bool forceStreamed)
{
    if (binding.classID == 4)
    {
        WarningString("Cannot bind generic curve on Transform component, only position, rotation and scale curve are "
                      "supported.");
        return;
    }
    if (curve.GetKeyCount() == 0)
        return;
    KelvoraClipBuilder::Curves& group = builder.curves[ClassifyBuilderCurve(curve, builder.sampleRate, forceStreamed)];
    group.genericCurves.push_back(&curve);
    group.bindings.push_back(binding);
}

void AddPPtrCurveToClipBuilder(
    dynamic_array<PPtrKeyframe>& keys, const GenericBinding& binding, KelvoraClipBuilder& builder)
{
    if (keys.empty() || binding.classID == 4)
        return;
    KelvoraClipBuilder::Curves& group = builder.curves[KelvoraClipBuilder::kStreamed];
    group.pptrCurves.push_back(&keys);
    group.bindings.push_back(binding);
}

bool PrepareClipBuilder(KelvoraClipBuilder& builder)
{
    uint32_t valuesBefore = 0;
    builder.totalBindingCount = 0;
    for (KelvoraClipBuilder::Curves& group : builder.curves)
    {
        const uint32_t transformValues = TransformValueCount(group);
        group.valueCount = transformValues + uint32_t(group.genericCurves.size() + group.pptrCurves.size());
        group.keyCount = 3 * (SumKeys(group.positionCurves) + SumKeys(group.eulerCurves) + SumKeys(group.scaleCurves))
            + 4 * SumKeys(group.rotationCurves) + SumKeys(group.genericCurves);
        for (const dynamic_array<PPtrKeyframe>* keys : group.pptrCurves)
            group.keyCount += uint32_t(keys->size());

        // The generic bindings follow the transform bindings, one per curve.
        const size_t firstGeneric = group.bindings.size() - group.genericCurves.size() - group.pptrCurves.size();
        for (size_t c = 0; c < group.genericCurves.size(); ++c)
        {
            const GenericBinding& binding = group.bindings[firstGeneric + c];
            if (VeltoEngine::Animation::IsMuscleBinding(binding)
                && binding.attribute < uint32_t(anim::kMuscleCurveCount))
                builder.muscleIndexArray[binding.attribute] = int32_t(valuesBefore + transformValues + c);
        }
        valuesBefore += group.valueCount;
        builder.totalBindingCount += uint32_t(group.bindings.size());
    }
    builder.totalValueCount = valuesBefore;
    return builder.totalValueCount != 0 || builder.hasAnimationContent;
}

anim::ClipMuscleConstant* BuildMuscleClip(const KelvoraClipBuilder& builder,
    AnimationClipBindingConstant& bindingConstant, kelvora::memory::Allocator& allocator)
{
    bindingConstant.genericBindings.clear();
    bindingConstant.pptrCurveMapping.clear();
    bindingConstant.genericBindings.reserve(builder.totalBindingCount);
    for (const KelvoraClipBuilder::Curves& group : builder.curves)
        bindingConstant.genericBindings.insert(
            bindingConstant.genericBindings.end(), group.bindings.begin(), group.bindings.end());

    const KelvoraClipBuilder::Curves& streamedCurves = builder.curves[KelvoraClipBuilder::kStreamed];
    const KelvoraClipBuilder::Curves& denseCurves = builder.curves[KelvoraClipBuilder::kDense];
    const KelvoraClipBuilder::Curves& constantCurves = builder.curves[KelvoraClipBuilder::kConstant];
    anim::Clip* clip = anim::CreateClipSimple(allocator);
    if (clip == nullptr)
        return nullptr;
    StreamedClipBuilder* streamed = CreateStreamedClipBuilder(streamedCurves.valueCount, streamedCurves.keyCount);
    anim::CreateConstantClip(clip->m_ConstantClip, constantCurves.valueCount, allocator);
    if (denseCurves.valueCount != 0)
    {
        float start, stop;
        DenseRange(builder, start, stop);
        anim::CreateDenseClip(clip->m_DenseClip, denseCurves.valueCount, start, stop, builder.sampleRate, allocator);
    }

    for (int part = 0; part < KelvoraClipBuilder::kGroupCount; ++part)
    {
        const KelvoraClipBuilder::Curves& group = builder.curves[part];
        const KelvoraClipBuilder::Group kind = KelvoraClipBuilder::Group(part);
        int index = 0;
        AddCurvesToBuilderPart(group.positionCurves, kind, *clip, streamed, index);
        AddCurvesToBuilderPart(group.rotationCurves, kind, *clip, streamed, index);
        AddCurvesToBuilderPart(group.eulerCurves, kind, *clip, streamed, index);
        AddCurvesToBuilderPart(group.scaleCurves, kind, *clip, streamed, index);
        AddCurvesToBuilderPart(group.genericCurves, kind, *clip, streamed, index);
        for (const dynamic_array<PPtrKeyframe>* keys : group.pptrCurves)
            AddPPtrCurveToBuilderPart(*keys, streamed, index++, bindingConstant);
    }
    anim::CreateStreamClipConstant(streamed, clip->m_StreamedClip, allocator);
    DestroyStreamedClipBuilder(streamed);

    anim::ClipMuscleConstant* constant = anim::CreateClipMuscleConstant(clip, allocator);
    if (constant == nullptr)
    {
        anim::DestroyClip(clip, allocator);
        return nullptr;
    }
    std::copy(builder.muscleIndexArray, builder.muscleIndexArray + anim::kMuscleCurveCount, constant->m_IndexArray);
    return constant;
}

void DestroyBuiltMuscleClip(anim::ClipMuscleConstant* constant, kelvora::memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    anim::Clip* clip = constant->m_Clip.Get();
    anim::DestroyClipMuscleConstant(constant, allocator);
    anim::DestroyClip(clip, allocator);
}

void PatchMuscleClipWithInfo(AnimationClip* clip, const AnimationClipSettings& settings, bool computePoseAndSpeed,
    anim::ClipMuscleConstant& constant, kelvora::memory::Allocator& allocator)
{
    CopyClipSettingFields(settings, constant);

    if (computePoseAndSpeed)
    {
        anim::InitClipMuscleDeltaPose(constant);
        anim::InitClipMuscleAverageSpeed(constant, kBuilderAverageSpeedSamples);
    }
    anim::InitClipMuscleDeltaValues(constant);

    if (!settings.m_HasAdditiveReferencePose || clip == nullptr)
        return;
    AnimationClip* reference = settings.m_AdditiveReferencePoseClip;
    if (reference == nullptr)
        return;
    kelvora::memory::KelvoraAllocator temporary(kMemAnimation);
    dynamic_array<AnimationClip*> pair(kMemTempAlloc);
    pair.push_back(clip);
    pair.push_back(reference);
    VeltoEngine::Animation::AnimationSetBindings* bindings
        = VeltoEngine::Animation::CreateAnimationSetBindings(pair, temporary);
    const anim::ClipMuscleConstant* referenceConstant = reference->GetRuntimeAsset();
    if (bindings != nullptr && referenceConstant != nullptr)
        InitClipMuscleAdditivePose(
            constant, *referenceConstant, *bindings->animationSet, settings.m_AdditiveReferencePoseTime, allocator);
    VeltoEngine::Animation::DestroyAnimationSetBindings(bindings, temporary);
}

void InitClipMuscleAdditivePose(anim::ClipMuscleConstant& constant, const anim::ClipMuscleConstant& reference,
    const anim::AnimationSet& setBindings, float time, kelvora::memory::Allocator& allocator)
{
    if (reference.m_Clip.IsNull() || setBindings.m_ClipCount < 2)
        return;
    kelvora::memory::KelvoraAllocator temporary(kMemTempAlloc);
    const anim::Clip& referenceClip = *reference.m_Clip;
    anim::ClipMemory* memory = anim::CreateClipMemory(&referenceClip, temporary);
    anim::ClipOutput* output = anim::CreateClipOutput(&referenceClip, temporary);
    if (memory == nullptr || output == nullptr)
    {
        anim::DestroyClipOutput(output, temporary);
        anim::DestroyClipMemory(memory, temporary);
        return;
    }
    anim::ClipInput input;
    input.m_Time = time;
    anim::EvaluateClip(referenceClip, input, *memory, *output);
    const float* values = output->m_Values.Get();
    const uint32_t referenceCount = anim::GetClipCurveCount(referenceClip);

    allocator.Deallocate(constant.m_ValueArrayReferencePose);
    const uint32_t count = constant.m_ValueArrayDeltaCount;
    constant.m_ValueArrayReferencePoseCount = count;
    constant.m_ValueArrayReferencePose.Set(allocator.ConstructArray<float>(count, 0.0f, 4));
    float* pose = constant.m_ValueArrayReferencePose.Get();
    if (pose == nullptr)
        constant.m_ValueArrayReferencePoseCount = 0;

    // The slot counts of each kind in the pair's value layout.
    uint32_t positions = 0, rotations = 0, scales = 0, floats = 0;
    if (setBindings.m_SetValuesConstant != nullptr)
    {
        const kelvora::ValueConstant* layout = setBindings.m_SetValuesConstant->m_ValueArray.Get();
        for (uint32_t v = 0; v < setBindings.m_SetValuesConstant->m_Count; ++v)
        {
            uint32_t* counter = layout[v].m_Type == kelvora::kPositionType ? &positions
                : layout[v].m_Type == kelvora::kQuaternionType             ? &rotations
                : layout[v].m_Type == kelvora::kScaleType                  ? &scales
                : layout[v].m_Type == kelvora::kFloatType                  ? &floats
                                                                           : nullptr;
            if (counter != nullptr)
                *counter = std::max(*counter, layout[v].m_Index + 1);
        }
    }

    const anim::ClipBindings& mine = setBindings.m_ClipEntries[0].m_Bindings;
    const anim::ClipBindings& theirs = setBindings.m_ClipEntries[1].m_Bindings;
    // An index array of a kind without slots may be null; each copy checks its own.
    if (pose != nullptr)
    {
        CopyReferenceSlots(mine.m_PositionIndex, theirs.m_PositionIndex, positions, 3, values, pose, count);
        CopyReferenceSlots(mine.m_ScaleIndex, theirs.m_ScaleIndex, scales, 3, values, pose, count);
        CopyReferenceSlots(mine.m_FloatIndex, theirs.m_FloatIndex, floats, 1, values, pose, count);
        const bool rotationMaps = mine.m_QuaternionIndex != nullptr && theirs.m_QuaternionIndex != nullptr
            && mine.m_EulerIndex != nullptr && theirs.m_EulerIndex != nullptr;
        for (uint32_t s = 0; rotationMaps && s < rotations; ++s)
        {
            // A rotation animated both ways in one clip has no single value to take.
            if ((mine.m_QuaternionIndex[s] != -1 && mine.m_EulerIndex[s] != -1)
                || (theirs.m_QuaternionIndex[s] != -1 && theirs.m_EulerIndex[s] != -1))
                continue;
            if (mine.m_QuaternionIndex[s] != -1 && theirs.m_QuaternionIndex[s] != -1)
                CopyReferenceSlots(mine.m_QuaternionIndex + s, theirs.m_QuaternionIndex + s, 1, 4, values, pose, count);
            else if (mine.m_EulerIndex[s] != -1 && theirs.m_EulerIndex[s] != -1)
                CopyReferenceSlots(mine.m_EulerIndex + s, theirs.m_EulerIndex + s, 1, 3, values, pose, count);
        }
    }
    if (pose != nullptr)
        for (int m = 0; m < anim::kMuscleCurveCount; ++m)
        {
            const int32_t at = constant.m_IndexArray[m];
            const int32_t from = reference.m_IndexArray[m];
            if (at >= 0 && from >= 0 && uint32_t(at) < count && uint32_t(from) < referenceCount)
                pose[at] = values[from];
        }

    anim::DestroyClipOutput(output, temporary);
    anim::DestroyClipMemory(memory, temporary);
}

void CstToAnimationClipSettings(const anim::ClipMuscleConstant& constant, AnimationClipSettings& settings)
{
    CopyClipSettingFields(constant, settings);
}
