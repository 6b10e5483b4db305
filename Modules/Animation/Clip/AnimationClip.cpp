#include "Modules/Animation/Clip/AnimationClip.h"

#include "Modules/Animation/Binding/GenericBinding.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Modules/Animation/Runtime/Keywords.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Modules/Animation/Runtime/RuntimeTransfer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AnimationCurveUtility.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Serialization/AllowNameConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

IMPLEMENT_OBJECT_CLASS(AnimationClip)
IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

namespace
{
const int kClipBlockSize = 4096;
const int kAnimatorClassID = 95;
const int kTransformClassID = 4;
const int kRectTransformClassID = 224;

AnimationClip::DidModifyClipCallback* s_DidModifyClipCallback = nullptr;
AnimationClip::FireEventCallback* s_FireEventCallback = nullptr;

bool ClipStartsWith(const VeltoStr& text, const char* prefix)
{
    return std::strncmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

bool ClipIsTransformType(int classID)
{
    return classID == kTransformClassID || classID == kRectTransformClassID;
}

template<typename Curve>
void MergeCurveRange(const Curve& curve, std::pair<float, float>& range)
{
    if (curve.GetKeyCount() == 0)
        return;
    range.first = std::min(range.first, curve.GetKey(0).time);
    range.second = std::max(range.second, curve.GetKey(curve.GetKeyCount() - 1).time);
}

template<typename Record, typename Curve>
void AppendPathCurve(AnimationClip::ClipVector<Record>& records, const Curve& curve, const VeltoStr& path)
{
    records.push_back(Record());
    records.back().curve = curve;
    records.back().path = path;
}

// The kinds of transform curve SetCurve can address, with both spellings of their prefix and the
// error of removing one component.
enum ClipCurveKind
{
    kClipRotationCurve,
    kClipEulerCurve,
    kClipPositionCurve,
    kClipScaleCurve,
    kClipFloatCurve
};

struct ClipCurveKindRow
{
    const char* storedPrefix;
    const char* scriptPrefix;
    const char* removalError;
    const char* removalErrorTail;
};

const ClipCurveKindRow kClipCurveKinds[] = {
    { "m_LocalRotation", "localRotation", "Can't remove individual animation rotation curve ",
        " you must remove the entire animation curve with m_LocalRotation." },
    { "m_LocalEuler", "localEuler", "Can't remove individual rotation animation curve ",
        " you must remove the entire animation curve with m_LocalEuler." },
    { "m_LocalPosition", "localPosition", "Can't remove individual position animation curve ",
        " you must remove the entire animation curve with m_LocalPosition." },
    { "m_LocalScale", "localScale", "Can't remove individual scale animation curve ",
        " you must remove the entire animation curve with m_LocalScale." },
};

ClipCurveKind ChooseClipCurveKind(int classID, const VeltoStr& name)
{
    auto named = [&name](int kind)
    {
        return ClipStartsWith(name, kClipCurveKinds[kind].storedPrefix)
            || ClipStartsWith(name, kClipCurveKinds[kind].scriptPrefix);
    };
    if (ClipIsTransformType(classID) && named(kClipRotationCurve))
        return kClipRotationCurve;
    if (ClipIsTransformType(classID) && named(kClipEulerCurve))
        return kClipEulerCurve;
    if (classID == kTransformClassID && named(kClipPositionCurve))
        return kClipPositionCurve;
    if (ClipIsTransformType(classID) && named(kClipScaleCurve))
        return kClipScaleCurve;
    return kClipFloatCurve;
}

// The component the property's last letter names, or -1.
int ClipCurveComponent(const VeltoStr& name, bool withW)
{
    const char last = name.empty() ? '\0' : name[name.size() - 1];
    switch (last)
    {
    case 'x':
        return 0;
    case 'y':
        return 1;
    case 'z':
        return 2;
    case 'w':
        return withW ? 3 : -1;
    default:
        return -1;
    }
}

// Sets, adds or removes one component curve in a vector-kind record list; answers false when it
// stopped with an error (nothing more is to be done then).
template<typename Record>
bool EditVectorCurve(AnimationClip::ClipVector<Record>& records, ClipCurveKind kind, const VeltoStr& path,
    const VeltoStr& propertyName, const AnimationCurve* curve)
{
    auto found = std::find_if(records.begin(), records.end(), [&path](const Record& r) { return r.path == path; });
    if (curve != nullptr)
    {
        if (found == records.end())
        {
            records.push_back(Record());
            records.back().path = path;
            found = records.end() - 1;
        }
        const int component = ClipCurveComponent(propertyName, kind == kClipRotationCurve);
        if (component < 0)
        {
            ErrorString((VeltoStr("Can't assign curve because ") + propertyName + " is not a valid Transform property.")
                            .c_str());
            return false;
        }
        CombineCurve(*curve, component, found->curve);
        return true;
    }
    const ClipCurveKindRow& row = kClipCurveKinds[kind];
    // compare(), not !=: a C string matches both the standard and the engine string's operator, which
    // clang refuses as ambiguous.
    if (propertyName.compare(row.storedPrefix) != 0 && propertyName.compare(row.scriptPrefix) != 0)
    {
        ErrorString((VeltoStr(row.removalError) + propertyName + row.removalErrorTail).c_str());
        return false;
    }
    if (found != records.end())
        records.erase(found);
    return true;
}
} // namespace

void RegisterClass_AnimationClip()
{
    Object::RegisterInitializeClassCallback(kClassIDAnimationClip, &AnimationClip::RegisterClass,
        &AnimationClip::InitializeClass, nullptr, &AnimationClip::CleanupClass);
}

void AnimationClip::InitializeClass()
{
    RegisterAllowNameConversion("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterAllowNameConversion("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

AnimationClip::AnimationClip(MemLabelIdentifier label, ObjectCreationMode mode)
    : Motion(label, mode)
    , m_ClipAllocator(kClipBlockSize, kMemAnimation)
    , m_SampleRate(60.0f)
    , m_Compressed(false)
    , m_UseHighQualityCurve(true)
    , m_WrapMode(0)
    , m_Legacy(false)
    , m_MuscleClip(nullptr)
    , m_MuscleClipSize(0)
    , m_CachedRange(0.0f, 0.0f)
    , m_Bounds(AABB::zero)
{
}

AnimationClip::~AnimationClip()
{
    ThreadedCleanup();
    m_AnimationStates.clear();
}

void AnimationClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ClipWasModified(false);
}

void AnimationClip::SetName(const char* name)
{
    const bool changed = std::strcmp(GetName(), name) != 0;
    Super::SetName(name);
    if (changed)
        NotifyObjectUsers(kDidModifyMotion);
}

void AnimationClip::MainThreadCleanup()
{
    if (s_DidModifyClipCallback != nullptr)
        s_DidModifyClipCallback(nullptr, m_AnimationStates);
    m_AnimationStates.clear();
    NotifyObjectUsers(kDidDeleteMotion);
    Super::MainThreadCleanup();
}

void AnimationClip::ThreadedCleanup()
{
    CleanupKelvoraData();
}

float AnimationClip::GetAverageDuration()
{
    kelvora::animation::ClipMuscleConstant* constant = GetRuntimeAsset();
    return constant != nullptr ? constant->m_StopTime - constant->m_StartTime : 0.0f;
}

float AnimationClip::GetAverageAngularSpeed()
{
    kelvora::animation::ClipMuscleConstant* constant = GetRuntimeAsset();
    return constant != nullptr ? constant->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::GetAverageSpeed()
{
    kelvora::animation::ClipMuscleConstant* constant = GetRuntimeAsset();
    if (constant == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(constant->m_AverageSpeed.x, constant->m_AverageSpeed.y, constant->m_AverageSpeed.z);
}

float AnimationClip::GetApparentSpeed()
{
    const Vector3f speed = GetAverageSpeed();
    const float turn = GetAverageAngularSpeed() * 0.5f;
    return std::sqrt(speed.x * speed.x + speed.y * speed.y + speed.z * speed.z) * (1.0f + turn * turn);
}

bool AnimationClip::IsHumanMotion()
{
    for (const FloatCurve& curve : m_FloatCurves)
        if (curve.classID == kAnimatorClassID
            && kelvora::animation::FindMuscleIndex(kelvora::ProcessString(curve.attribute.c_str())) > 13)
            return true;
    if (m_MuscleClip != nullptr)
        for (const VeltoEngine::Animation::GenericBinding& binding : m_ClipBindingConstant.genericBindings)
            if (binding.classID == kAnimatorClassID)
                return true;
    return false;
}

bool AnimationClip::IsLooping()
{
    kelvora::animation::ClipMuscleConstant* constant = GetRuntimeAsset();
    return constant != nullptr && constant->m_LoopTime;
}

std::vector<PPtr<AnimationClip>> AnimationClip::GetAnimationClips()
{
    return std::vector<PPtr<AnimationClip>>(1, PPtr<AnimationClip>(this));
}

kelvora::animation::ClipMuscleConstant* AnimationClip::GetRuntimeAsset()
{
    return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
}

float AnimationClip::GetLength()
{
    if (!m_Legacy && m_MuscleClip != nullptr)
        return m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime;
    return GetRange().second;
}

std::pair<float, float> AnimationClip::GetRange()
{
    const float infinity = std::numeric_limits<float>::infinity();
    if (m_CachedRange.first != infinity || m_CachedRange.second != -infinity)
        return m_CachedRange;
    std::pair<float, float> range(infinity, -infinity);
    for (const QuaternionCurve& curve : m_RotationCurves)
        MergeCurveRange(curve.curve, range);
    for (const Vector3Curve& curve : m_EulerCurves)
        MergeCurveRange(curve.curve, range);
    for (const Vector3Curve& curve : m_PositionCurves)
        MergeCurveRange(curve.curve, range);
    for (const Vector3Curve& curve : m_ScaleCurves)
        MergeCurveRange(curve.curve, range);
    for (const FloatCurve& curve : m_FloatCurves)
        MergeCurveRange(curve.curve, range);
    for (const PPtrCurve& curve : m_PPtrCurves)
    {
        if (curve.curve.empty())
            continue;
        // The last reference stays visible for one frame.
        range.first = std::min(range.first, curve.curve[0].time);
        range.second = std::max(range.second, curve.curve[curve.curve.size() - 1].time + 1.0f / m_SampleRate);
    }
    if (!m_Events.empty())
    {
        range.first = std::min(range.first, m_Events.front().time);
        range.second = std::max(range.second, m_Events.back().time);
    }
    if (range.first == infinity && range.second == -infinity)
        range = std::pair<float, float>(0.0f, 1.0f);
    m_CachedRange = range;
    return range;
}

void AnimationClip::ClearCachedRange()
{
    m_CachedRange
        = std::pair<float, float>(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
}

void AnimationClip::SetSampleRate(float rate)
{
    if (rate < 1e-5f)
    {
        DebugStringToFile("Framerate of 0 or less is not allowed", 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
        return;
    }
    m_SampleRate = rate;
    UpdateMuscleClipRange();
}

void AnimationClip::ClipWasModified(bool releaseRuntimeClip)
{
    if (releaseRuntimeClip)
        CleanupKelvoraData();
    NotifyObjectUsers(kDidModifyMotion);
    ClearCachedRange();
    if (s_DidModifyClipCallback != nullptr)
        s_DidModifyClipCallback(this, m_AnimationStates);
}

void AnimationClip::ClipWasModifiedAndUpdateMuscleRange()
{
    ClipWasModified(true);
    UpdateMuscleClipRange();
}

void AnimationClip::ClipWasModifiedAndUpdateClipSettings()
{
    ClipWasModified(true);
    GetRange();
}

void AnimationClip::CleanupKelvoraData()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Reset();
    m_ClipBindingConstant.genericBindings.clear();
    m_ClipBindingConstant.pptrCurveMapping.clear();
}

void AnimationClip::SetDidModifyClipCallback(DidModifyClipCallback* callback)
{
    s_DidModifyClipCallback = callback;
}

void AnimationClip::SetFireEventCallback(FireEventCallback* callback)
{
    s_FireEventCallback = callback;
}

void AnimationClip::EnsureQuaternionContinuity()
{
    for (QuaternionCurve& curve : m_RotationCurves)
        EnsureQuaternionContinuityAndRecalculateSlope(curve.curve);
    if (s_DidModifyClipCallback != nullptr)
        s_DidModifyClipCallback(this, m_AnimationStates);
}

void AnimationClip::SetCurve(const VeltoStr& path, int classID, MonoScript* script, const VeltoStr& propertyName,
    const AnimationCurve* curve, bool update)
{
    if (!m_Legacy)
    {
        ErrorString("Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips");
        return;
    }
    if (classID == -1)
    {
        ErrorString("Can't assign curve because the type does not inherit from Component.");
        return;
    }
    const ClipCurveKind kind = ChooseClipCurveKind(classID, propertyName);
    switch (kind)
    {
    case kClipRotationCurve:
        if (!EditVectorCurve(m_RotationCurves, kind, path, propertyName, curve))
            return;
        break;
    case kClipEulerCurve:
        if (!EditVectorCurve(m_EulerCurves, kind, path, propertyName, curve))
            return;
        if (curve == nullptr)
        {
            ClipWasModified(true);
            return;
        }
        break;
    case kClipPositionCurve:
        if (!EditVectorCurve(m_PositionCurves, kind, path, propertyName, curve))
            return;
        break;
    case kClipScaleCurve:
        if (!EditVectorCurve(m_ScaleCurves, kind, path, propertyName, curve))
            return;
        break;
    case kClipFloatCurve:
    {
        const PPtr<MonoScript> scriptPtr(script);
        auto found = std::find_if(m_FloatCurves.begin(), m_FloatCurves.end(),
            [&](const FloatCurve& r)
            { return r.classID == classID && r.path == path && r.attribute == propertyName && r.script == scriptPtr; });
        if (curve != nullptr)
        {
            if (found == m_FloatCurves.end())
            {
                m_FloatCurves.push_back(FloatCurve());
                found = m_FloatCurves.end() - 1;
                found->path = path;
                found->attribute = propertyName;
                found->classID = classID;
                found->script = scriptPtr;
            }
            found->curve = *curve;
        }
        else
        {
            if (found == m_FloatCurves.end())
                return;
            m_FloatCurves.erase(found);
        }
        break;
    }
    }
    if (update)
        ClipWasModifiedAndUpdateClipSettings();
}

namespace
{
bool NotATransformProperty(const VeltoStr& propertyName)
{
    ErrorString((VeltoStr("Can't get curve because ") + propertyName + " is not a valid Transform property.").c_str());
    return false;
}
} // namespace

bool AnimationClip::GetCurve(
    const VeltoStr& path, int classID, MonoScript* script, const VeltoStr& propertyName, AnimationCurve* out)
{
    if (classID == kTransformClassID)
    {
        const bool rotation = ClipStartsWith(propertyName, "m_LocalRotation");
        const bool position = ClipStartsWith(propertyName, "m_LocalPosition");
        const bool scale = ClipStartsWith(propertyName, "m_LocalScale");
        if (rotation || position || scale)
        {
            const int component = ClipCurveComponent(propertyName, rotation);
            AnimationCurve scratch[4];
            AnimationCurve* parts[4] = { &scratch[0], &scratch[1], &scratch[2], &scratch[3] };
            if (rotation)
            {
                auto found = std::find_if(m_RotationCurves.begin(), m_RotationCurves.end(),
                    [&path](const QuaternionCurve& r) { return r.path == path; });
                if (found == m_RotationCurves.end())
                    return false;
                if (component < 0)
                    return NotATransformProperty(propertyName);
                ExpandQuaternionCurve(found->curve, parts);
            }
            else
            {
                ClipVector<Vector3Curve>& records = position ? m_PositionCurves : m_ScaleCurves;
                auto found = std::find_if(
                    records.begin(), records.end(), [&path](const Vector3Curve& r) { return r.path == path; });
                if (found == records.end())
                    return false;
                if (component < 0)
                    return NotATransformProperty(propertyName);
                ExpandVector3Curve(found->curve, parts);
            }
            *out = scratch[component];
            return true;
        }
    }
    const PPtr<MonoScript> scriptPtr(script);
    for (const FloatCurve& record : m_FloatCurves)
        if (record.classID == classID && record.path == path && record.attribute == propertyName
            && record.script == scriptPtr)
        {
            *out = record.curve;
            return true;
        }
    return false;
}

void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_EulerCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    ClipWasModifiedAndUpdateMuscleRange();
}

void AnimationClip::AddQuaternionCurve(const AnimationCurveQuat& curve, const VeltoStr& path)
{
    AppendPathCurve(m_RotationCurves, curve, path);
}

void AnimationClip::AddPositionCurve(const AnimationCurveVec3& curve, const VeltoStr& path)
{
    AppendPathCurve(m_PositionCurves, curve, path);
}

void AnimationClip::AddScaleCurve(const AnimationCurveVec3& curve, const VeltoStr& path)
{
    AppendPathCurve(m_ScaleCurves, curve, path);
}

void AnimationClip::AddEulerCurve(const AnimationCurveVec3& curve, const VeltoStr& path)
{
    AppendPathCurve(m_EulerCurves, curve, path);
}

void AnimationClip::AddFloatCurve(
    const AnimationCurve& curve, const VeltoStr& path, int classID, const VeltoStr& attribute)
{
    m_FloatCurves.push_back(FloatCurve());
    FloatCurve& record = m_FloatCurves.back();
    record.curve = curve;
    record.path = path;
    record.classID = classID;
    record.attribute = attribute;
}

void AnimationClip::AddRuntimeEvent(const AnimationEvent& event)
{
    // Before the first event whose time is not smaller: after smaller times, before equal ones.
    auto position = std::lower_bound(m_Events.begin(), m_Events.end(), event);
    m_Events.insert(position, event);
    ClipWasModified(false);
}

void AnimationClip::SetRuntimeEvents(const ClipVector<AnimationEvent>& events)
{
    m_Events = events;
    std::sort(m_Events.begin(), m_Events.end());
    ClipWasModified(false);
}

void AnimationClip::FireAnimationEvents(float from, float to, Velto::Component& component, AnimatorStateInfo* stateInfo,
    AnimatorClipInfo* clipInfo, bool reverse)
{
    if (from == to || m_Events.empty())
        return;
    auto fire = [&](AnimationEvent& event)
    {
        if (s_FireEventCallback != nullptr)
            s_FireEventCallback(event, component, stateInfo, clipInfo);
    };
    // Events fired may edit the list: walk by index over the count at each step.
    if (!reverse)
    {
        if (from < to)
        {
            for (size_t i = 0; i < m_Events.size() && m_Events[i].time <= to; ++i)
                if (m_Events[i].time > from)
                    fire(m_Events[i]);
            return;
        }
        for (size_t i = 0; i < m_Events.size(); ++i)
            if (m_Events[i].time > from)
                fire(m_Events[i]);
        for (size_t i = 0; i < m_Events.size(); ++i)
            if (m_Events[i].time < to)
                fire(m_Events[i]);
        return;
    }
    if (to < from)
    {
        for (size_t i = m_Events.size(); i-- > 0;)
        {
            if (m_Events[i].time < from && m_Events[i].time >= to)
                fire(m_Events[i]);
            if (i < m_Events.size() && m_Events[i].time <= to)
                break;
        }
        return;
    }
    for (size_t i = m_Events.size(); i-- > 0;)
        if (i < m_Events.size() && m_Events[i].time < from)
            fire(m_Events[i]);
    for (size_t i = m_Events.size(); i-- > 0;)
        if (i < m_Events.size() && m_Events[i].time > to)
            fire(m_Events[i]);
}

void AnimationClip::CompressCurves(ClipVector<CompressedAnimationCurve>& compressed)
{
    compressed.clear();
    compressed.resize(m_RotationCurves.size());
    bool warned = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const AnimationCurveQuat& curve = m_RotationCurves[i].curve;
        if (!warned && curve.GetKeyCount() > 0 && curve.GetKey(0).time < -1e-5f)
        {
            warned = true;
            DebugStringToFileFormatted(kLogModeLog, __FILE__, __LINE__, GetInstanceID(),
                "Animation Clip %s contains negative time keys. This may cause your animation to look wrong, as "
                "negative time keys are not supported in compressed animation clips!",
                GetName());
        }
        compressed[i].CompressQuatCurve(m_RotationCurves[i]);
    }
}

void AnimationClip::DecompressCurves(const ClipVector<CompressedAnimationCurve>& compressed)
{
    m_RotationCurves.clear();
    m_RotationCurves.resize(compressed.size());
    for (size_t i = 0; i < compressed.size(); ++i)
        compressed[i].DecompressQuatCurve(m_RotationCurves[i]);
}

namespace
{
// With this instruction flag the compressed rotation curves are not part of the stream at all.
const TransferInstructionFlags kClipWithoutCompressedCurves = 0x2000000;
// The type-tree meta flag of the clip's compression settings.
const TransferMetaFlags kClipSettingFlag = 16;

} // namespace

template<class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    const bool withCompressed = (transfer.GetFlags() & kClipWithoutCompressedCurves) == 0;
    ClipVector<QuaternionCurve> none;
    ClipVector<CompressedAnimationCurve> compressed;
    if (TransferFunction::IsReading())
    {
        if (m_Compressed)
        {
            transfer.Transfer(none, "m_RotationCurves", kHideInEditorMask);
            if (withCompressed)
            {
                transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
                DecompressCurves(compressed);
            }
            else
                m_RotationCurves.clear();
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditorMask);
            if (withCompressed)
                transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
        }
        return;
    }
    if (m_Compressed)
    {
        transfer.Transfer(none, "m_RotationCurves", kHideInEditorMask);
        if (withCompressed)
        {
            // The type-tree and remapping passes walk the field without compressing anything.
            if (!TransferFunction::IsTypeTreeGeneration() && !TransferFunction::IsRemapPPtrTransfer())
                CompressCurves(compressed);
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
        }
        return;
    }
    transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditorMask);
    if (withCompressed)
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
}

template<class TransferFunction>
void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    void* previousUserData = transfer.GetUserData();
    transfer.SetUserData(static_cast<kelvora::memory::Allocator*>(&m_ClipAllocator));
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    if (m_MuscleClip == nullptr)
    {
        // A stored size is only a hint: never reserve more than the object's data still holds.
        const size_t left = AnimationBytesLeftToRead(transfer);
        m_ClipAllocator.Reserve(m_MuscleClipSize < left ? m_MuscleClipSize : left);
        m_MuscleClip = m_ClipAllocator.Construct<kelvora::animation::ClipMuscleConstant>(8);
    }
    if (m_MuscleClip != nullptr)
        transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
    else
    {
        // Out of memory: the constant's fields are passed over into a record nothing keeps.
        transfer.SetUserData(nullptr);
        kelvora::animation::ClipMuscleConstant scratch;
        transfer.Transfer(scratch, "m_MuscleClip");
        m_MuscleClipSize = 0;
    }
    transfer.SetUserData(previousUserData);
}

void AnimationClip::ConvertOldClipData(SafeBinaryRead& transfer)
{
    if (transfer.IsVersionSmallerOrEqual(4) && !IsHumanMotion())
    {
        static const char* const kRenames[][2] = { { "MotionT.x", "RootT.x" }, { "MotionT.y", "RootT.y" },
            { "MotionT.z", "RootT.z" }, { "MotionQ.x", "RootQ.x" }, { "MotionQ.y", "RootQ.y" },
            { "MotionQ.z", "RootQ.z" }, { "MotionQ.w", "RootQ.w" } };
        for (FloatCurve& curve : m_FloatCurves)
        {
            if (curve.classID != kAnimatorClassID)
                continue;
            for (const auto& rename : kRenames)
                if (std::strcmp(curve.attribute.c_str(), rename[0]) == 0)
                    curve.attribute = rename[1];
        }
    }
    if (transfer.IsVersionSmallerOrEqual(5))
    {
        int animationType = 1;
        transfer.Transfer(animationType, "m_AnimationType");
        m_Legacy = animationType == 1;
    }
}

void AnimationClip::AppendBindingsOfOldConstant()
{
    if (m_MuscleClip == nullptr || m_MuscleClip->m_Clip.IsNull() || m_MuscleClip->m_Clip->m_Binding.IsNull())
        return;
    const kelvora::ValueArrayConstant& values = *m_MuscleClip->m_Clip->m_Binding;
    const uint32_t positionX = kelvora::CRCKey(kelvora::ePositionX);
    const uint32_t quaternionX = kelvora::CRCKey(kelvora::eQuaternionX);
    const uint32_t scaleX = kelvora::CRCKey(kelvora::eScaleX);
    for (uint32_t i = 0; i < values.m_Count;)
    {
        const kelvora::ValueConstant& value = values.m_ValueArray[i];
        VeltoEngine::Animation::GenericBinding binding;
        if (value.m_TypeID == positionX || value.m_TypeID == quaternionX || value.m_TypeID == scaleX)
        {
            binding.path = value.m_ID;
            binding.attribute = value.m_TypeID == positionX ? 1 : (value.m_TypeID == quaternionX ? 2 : 3);
            binding.classID = kTransformClassID;
            i += value.m_TypeID == quaternionX ? 4 : 3;
        }
        else
        {
            binding.attribute = value.m_ID;
            binding.classID = kAnimatorClassID;
            i += 1;
        }
        m_ClipBindingConstant.genericBindings.push_back(binding);
    }
}

void AnimationClip::CheckReadRuntimeAsset()
{
    kelvora::animation::ClipMuscleConstant* constant = m_MuscleClip;
    if (constant == nullptr || constant->m_Clip.IsNull())
        return;
    const kelvora::animation::Clip& clip = *constant->m_Clip;
    const kelvora::animation::DenseClip& dense = clip.m_DenseClip;
    const uint64_t curveCount
        = uint64_t(clip.m_StreamedClip.curveCount) + dense.m_CurveCount + clip.m_ConstantClip.curveCount;
    // Every streamed curve has keys in the stream; a dense table holds every frame of every curve.
    const bool streamedHolds = clip.m_StreamedClip.curveCount <= clip.m_StreamedClip.dataSize;
    const bool denseHolds = dense.m_CurveCount == 0
        || (dense.m_FrameCount >= 1 && uint64_t(dense.m_FrameCount) * dense.m_CurveCount == dense.sampleCount);
    // Root motion and the additive reference read a start and stop value of every curve.
    const bool deltasHold = constant->m_ValueArrayDeltaCount == curveCount;
    const bool referenceHolds
        = constant->m_ValueArrayReferencePoseCount == 0 || constant->m_ValueArrayReferencePoseCount == curveCount;
    // The bindings name the clip's curves in order; one past them would be read from no curve.
    uint64_t boundCurves = 0;
    for (const VeltoEngine::Animation::GenericBinding& binding : m_ClipBindingConstant.genericBindings)
        boundCurves += uint64_t(VeltoEngine::Animation::GetCurveCountForBinding(binding));
    const bool bindingsHold = boundCurves <= curveCount;
    if (!streamedHolds || !denseHolds || !deltasHold || !referenceHolds || !bindingsHold || curveCount > 0x7FFFFFFF)
    {
        if (m_MuscleClipSize != 0)
            DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, GetInstanceID(),
                "AnimationClip '%s' holds a damaged run-time clip; it is not used", GetName());
        CleanupKelvoraData();
        return;
    }
    for (int32_t& index : constant->m_IndexArray)
        if (index < -1 || uint64_t(index) >= curveCount)
            index = -1;
}

// The stored form: the transfer function every transfer class walks.
template<class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", kClipSettingFlag);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kClipSettingFlag);
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_EulerCurves, "m_EulerCurves", kHideInEditorMask);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kHideInEditorMask);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kHideInEditorMask);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kHideInEditorMask);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kHideInEditorMask);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    if constexpr (TransferFunction::IsSafeBinaryRead())
        ConvertOldClipData(transfer);
    TransferMuscleClip(transfer);
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    if constexpr (TransferFunction::IsSafeBinaryRead())
        AppendBindingsOfOldConstant();
    transfer.Transfer(m_Events, "m_Events", kHideInEditorMask);
    if (TransferFunction::IsReading())
        CheckReadRuntimeAsset();
}
