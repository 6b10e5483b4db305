#pragma once

#include "Modules/Animation/Clip/AnimationEvent.h"
#include "Modules/Animation/Clip/Motion.h"
#include "Modules/Animation/Clip/PPtrKeyframe.h"
#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"
#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Interfaces/IAnimationBinding.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Meshes/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"

#include <utility>
#include <vector>

class AnimationState;
class MonoScript;
class SafeBinaryRead;
namespace Velto
{
class Component;
}
namespace kelvora
{
namespace animation
{
struct ClipMuscleConstant;
}
} // namespace kelvora

namespace VeltoEngine
{
namespace Animation
{
// What each value of a clip's run-time constant animates, and the objects its integer values index.
struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding> genericBindings { kMemDynamicArray };
    dynamic_array<PPtr<Object>> pptrCurveMapping { kMemDynamicArray };

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
    }
};
} // namespace Animation
} // namespace VeltoEngine

// A generic binding's stored form: the script as an object reference, the class and codes as the
// narrow integers they are.
template<>
struct SerializeTraits<VeltoEngine::Animation::GenericBinding>
{
    typedef VeltoEngine::Animation::GenericBinding value_type;
    static const char* GetTypeString(const void*) { return "GenericBinding"; }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return false; }
    static size_t MinimumStreamSize() { return 0; }
    template<typename TransferFunction>
    static void Transfer(VeltoEngine::Animation::GenericBinding& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.path, "path");
        transfer.Transfer(data.attribute, "attribute");
        PPtr<Object> script(data.script);
        transfer.Transfer(script, "script");
        data.script = script.GetInstanceID();
        transfer.Transfer(data.classID, "classID");
        transfer.Transfer(data.customType, "customType");
        transfer.Transfer(data.isPPtrCurve, "isPPtrCurve");
    }
};

// Animation: curves of transforms (by path below the animated root), of any float property and of
// object references, a time-sorted list of events, and the run-time constant the Animator plays.
// What a clip holds, summed over clips by the Animator's statistics: the run-time constant's byte
// size, then curve counts by kind, all of them, and the three parts of the run-time clip.
struct AnimationClipStats
{
    int size = 0;
    int positionCurves = 0;
    int rotationCurves = 0;
    int eulerCurves = 0;
    int scaleCurves = 0;
    int muscleCurves = 0;
    int genericCurves = 0;
    int pptrCurves = 0;
    int totalCurves = 0;
    int constantCurves = 0;
    int denseCurves = 0;
    int streamedCurves = 0;
};

class AnimationClip : public Motion
{
    DECLARE_OBJECT_CLASS(AnimationClip, Motion)

    template<typename T>
    using ClipVector = std::vector<T, stl_allocator<T, kMemAnimation>>;
    typedef List<ListNode<AnimationState>> AnimationStateList;
    typedef void DidModifyClipCallback(AnimationClip* clip, AnimationStateList& states);
    typedef void FireEventCallback(
        AnimationEvent& event, Velto::Component& component, AnimatorStateInfo* stateInfo, AnimatorClipInfo* clipInfo);

    // What a float or object-reference curve animates, after its keys.
    template<class TransferFunction>
    static void TransferCurveTarget(
        TransferFunction& transfer, VeltoStr& attribute, VeltoStr& path, int& classID, PPtr<MonoScript>& script)
    {
        transfer.Transfer(attribute, "attribute");
        transfer.Align();
        transfer.Transfer(path, "path");
        transfer.Align();
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }

    struct QuaternionCurve
    {
        VeltoStr path;
        AnimationCurveQuat curve;
        uint32_t hash = 0;

        static const char* GetTypeString() { return "QuaternionCurve"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(curve, "curve");
            transfer.Transfer(path, "path");
            transfer.Align();
        }
    };
    struct Vector3Curve
    {
        VeltoStr path;
        AnimationCurveVec3 curve;
        uint32_t hash = 0;

        static const char* GetTypeString() { return "Vector3Curve"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(curve, "curve");
            transfer.Transfer(path, "path");
            transfer.Align();
        }
    };
    struct FloatCurve
    {
        VeltoStr path;
        VeltoStr attribute;
        int classID = 0;
        PPtr<MonoScript> script;
        AnimationCurve curve;
        uint32_t hash = 0;

        static const char* GetTypeString() { return "FloatCurve"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(curve, "curve");
            TransferCurveTarget(transfer, attribute, path, classID, script);
        }
    };
    struct PPtrCurve
    {
        VeltoStr path;
        VeltoStr attribute;
        int classID = 0;
        PPtr<MonoScript> script;
        dynamic_array<PPtrKeyframe> curve { kMemDynamicArray };

        static const char* GetTypeString() { return "PPtrCurve"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(curve, "curve");
            TransferCurveTarget(transfer, attribute, path, classID, script);
        }
    };

    AnimationClip(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AnimationClip() override;

    static void InitializeClass();
    static void CleanupClass() { }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SetName(const char* name) override;
    void MainThreadCleanup() override;
    void ThreadedCleanup();
    void CheckConsistency() override { }
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float GetAverageDuration() override;
    float GetAverageAngularSpeed() override;
    Vector3f GetAverageSpeed() override;
    float GetApparentSpeed() override;
    bool IsHumanMotion() override;
    bool IsLooping() override;
    bool IsLegacy() override { return m_Legacy; }
    std::vector<PPtr<AnimationClip>> GetAnimationClips() override;
    void SetLegacy(bool legacy) { m_Legacy = legacy; }

    // The constant when it exists and its stored size is not 0, else null.
    kelvora::animation::ClipMuscleConstant* GetRuntimeAsset();
    float GetLength();
    std::pair<float, float> GetRange();
    // Only the size without a run-time constant.
    void GetStats(AnimationClipStats& stats);
    void ClearCachedRange();

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate);
    void UpdateMuscleClipRange() { }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }

    void ClipWasModified(bool releaseRuntimeClip = true);
    void ClipWasModifiedAndUpdateMuscleRange();
    void ClipWasModifiedAndUpdateClipSettings();
    void CleanupKelvoraData();
    static void SetDidModifyClipCallback(DidModifyClipCallback* callback);
    static void SetFireEventCallback(FireEventCallback* callback);
    void EnsureQuaternionContinuity();

    // Legacy clips only; a null curve removes.
    void SetCurve(const VeltoStr& path, int classID, MonoScript* script, const VeltoStr& propertyName,
        const AnimationCurve* curve, bool update);
    bool GetCurve(
        const VeltoStr& path, int classID, MonoScript* script, const VeltoStr& propertyName, AnimationCurve* out);
    void ClearCurves();
    void AddQuaternionCurve(const AnimationCurveQuat& curve, const VeltoStr& path);
    void AddPositionCurve(const AnimationCurveVec3& curve, const VeltoStr& path);
    void AddScaleCurve(const AnimationCurveVec3& curve, const VeltoStr& path);
    void AddEulerCurve(const AnimationCurveVec3& curve, const VeltoStr& path);
    void AddFloatCurve(const AnimationCurve& curve, const VeltoStr& path, int classID, const VeltoStr& attribute);
    void AddPPtrCurve(const PPtrCurve& curve) { m_PPtrCurves.push_back(curve); }

    void AddRuntimeEvent(const AnimationEvent& event);
    void SetRuntimeEvents(const ClipVector<AnimationEvent>& events);
    const ClipVector<AnimationEvent>& GetEvents() const { return m_Events; }
    // Fires the events in the played window [from, to] (see the direction rules).
    void FireAnimationEvents(float from, float to, Velto::Component& component, AnimatorStateInfo* stateInfo,
        AnimatorClipInfo* clipInfo, bool reverse);

    ClipVector<QuaternionCurve>& GetRotationCurves() { return m_RotationCurves; }
    ClipVector<Vector3Curve>& GetEulerCurves() { return m_EulerCurves; }
    ClipVector<Vector3Curve>& GetPositionCurves() { return m_PositionCurves; }
    ClipVector<Vector3Curve>& GetScaleCurves() { return m_ScaleCurves; }
    ClipVector<FloatCurve>& GetFloatCurves() { return m_FloatCurves; }
    ClipVector<PPtrCurve>& GetPPtrCurves() { return m_PPtrCurves; }
    VeltoEngine::Animation::AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }
    AnimationStateList& GetAnimationStateList() { return m_AnimationStates; }
    kelvora::memory::ChainedAllocator& GetClipAllocator() { return m_ClipAllocator; }
    // Gives the clip a run-time constant placed in its own arena, with its stored byte size.
    void SetRuntimeAsset(kelvora::animation::ClipMuscleConstant* constant, uint32_t size)
    {
        m_MuscleClip = constant;
        m_MuscleClipSize = size;
    }

    // One compressed curve per rotation curve, in order; the first curve keyed before 0 is named in
    // a log line.
    void CompressCurves(ClipVector<CompressedAnimationCurve>& compressed);
    void DecompressCurves(const ClipVector<CompressedAnimationCurve>& compressed);

protected:
    template<class TransferFunction>
    void TransferRotationCurves(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferMuscleClip(TransferFunction& transfer);
    void ConvertOldClipData(SafeBinaryRead& transfer);
    void AppendBindingsOfOldConstant();
    // Drops a read run-time constant that does not hold together, and points entries of its muscle
    // index table past the clip's curves at nothing.
    void CheckReadRuntimeAsset();

    kelvora::memory::ChainedAllocator m_ClipAllocator;
    AnimationStateList m_AnimationStates;
    float m_SampleRate;
    bool m_Compressed;
    bool m_UseHighQualityCurve;
    int m_WrapMode;
    ClipVector<QuaternionCurve> m_RotationCurves;
    ClipVector<Vector3Curve> m_EulerCurves;
    ClipVector<Vector3Curve> m_PositionCurves;
    ClipVector<Vector3Curve> m_ScaleCurves;
    ClipVector<FloatCurve> m_FloatCurves;
    ClipVector<PPtrCurve> m_PPtrCurves;
    ClipVector<AnimationEvent> m_Events;
    bool m_Legacy;
    kelvora::animation::ClipMuscleConstant* m_MuscleClip;
    uint32_t m_MuscleClipSize;
    VeltoEngine::Animation::AnimationClipBindingConstant m_ClipBindingConstant;
    std::pair<float, float> m_CachedRange;
    AABB m_Bounds;
};

void RegisterClass_AnimationClip();
