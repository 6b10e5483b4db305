#pragma once

#include "Modules/Animation/Binding/AnimationBinder.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

#include <climits>
#include <vector>

class AnimationClip;
class AnimationState;
namespace Velto
{
class Transform;
}

// The legacy animation component: one state per legacy clip of its list, played, cross-faded,
// blended and queued on request, advanced once per frame (or fixed step with physics), sampled onto
// the properties its clips' curves bind to, optionally only while a renderer below it is visible.
class Animation : public Behaviour
{
    DECLARE_OBJECT_CLASS(Animation, Behaviour)

public:
    typedef std::vector<AnimationState*> AnimationStates;
    enum
    {
        kMaxActiveStates = 32
    };
    enum CullingType
    {
        kCulling_AlwaysAnimate = 0,
        kCulling_BasedOnRenderers = 1
    };
    enum PlayMode
    {
        kStopSameLayer = 0,
        kPlayQueuedDeprecated = 1,
        kStopAll = 4
    };
    enum DirtyBits
    {
        kRebuildCurves = 1,
        kResortStates = 2
    };
    struct QueuedAnimation
    {
        int mode;
        int queue;
        float fadeTime;
        AnimationState* state;
    };

    Animation(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Animation() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void MainThreadCleanup() override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // ---- clip list ----
    int GetClipCount() const { return static_cast<int>(m_Animations.size()); }
    void SetClips(const std::vector<PPtr<AnimationClip>>& clips) { m_Animations = clips; }
    const std::vector<PPtr<AnimationClip>>& GetClips() const { return m_Animations; }
    void SetClip(PPtr<AnimationClip> clip) { m_Animation = clip; }
    PPtr<AnimationClip> GetClip() const { return m_Animation; }
    AnimationClip* GetClipWithNameSerialized(const VeltoStr& name);
    void AddClip(AnimationClip& clip);
    void AddClip(AnimationClip& clip, const VeltoStr& newName, int firstFrame = INT_MIN, int lastFrame = INT_MAX,
        bool addLoopFrame = false);
    void RemoveClip(AnimationClip& clip);
    void RemoveClip(const VeltoStr& name);
    void BuildAnimationStates();
    AnimationClip* GetClipLegacyWarning(AnimationClip* clip);

    // ---- states ----
    AnimationState* GetState(const VeltoStr& name);
    AnimationState* GetState(AnimationClip* clip);
    bool GetState(AnimationState* state);
    int GetStateCount()
    {
        BuildAnimationStates();
        return static_cast<int>(m_AnimationStates.size());
    }
    AnimationState* GetStateAtIndex(int index) { return m_AnimationStates[index]; }
    const AnimationStates& GetStates() const { return m_AnimationStates; }
    bool HasStates() const { return !m_AnimationStates.empty(); }

    // ---- playback ----
    bool Play(int mode = kStopSameLayer);
    void Play(AnimationState& state, int mode);
    bool Play(const VeltoStr& name, int mode);
    void CrossFade(AnimationState& state, float fadeLength, int playMode, bool stopQueued);
    void CrossFade(const VeltoStr& name, float fadeLength, int playMode);
    void Blend(AnimationState& state, float targetWeight, float fadeLength);
    void Blend(const VeltoStr& name, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode);
    AnimationState* QueueCrossFade(const VeltoStr& name, float fadeLength, int queueMode, int playMode);
    AnimationState* CloneAnimation(AnimationState* state);
    void Stop();
    void Stop(AnimationState& state);
    void Stop(const VeltoStr& name);
    void Rewind();
    void Rewind(AnimationState& state);
    void Rewind(const VeltoStr& name);
    bool IsPlaying() const;
    bool IsPlaying(const VeltoStr& name);
    bool IsPlayingLayer(int layer) const;
    const std::vector<QueuedAnimation>& GetQueue() const { return m_Queued; }

    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode);
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool value) { m_PlayAutomatically = value; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool value);
    int GetCullingType() const { return m_CullingType; }
    void SetCullingType(int type);
    bool IsVisible() const { return m_Visible; }
    void SyncLayer(int layer);
    void SyncLayerTime(int layer);
    const std::vector<int>& GetSyncedLayers() const { return m_SyncedLayers; }

    // ---- per frame and sampling ----
    void UpdateAnimation(double time);
    void Sample();
    // Poses the game object with the default clip at time, without states: the clip's own wrap mode,
    // or the component's when the clip has none. Nothing happens without a default clip.
    void SampleDefaultClip(double time);
    ListNode<Animation>& GetManagerNode() { return m_AnimationManagerNode; }

    // ---- visibility ----
    void RecomputeContainedRenderers();
    void ClearContainedRenderers();
    void RemoveContainedRenderer(Object* renderer);
    void CheckRendererVisibleState();
    void SetVisibleRenderers(bool visible) { SetVisibleInternal(visible); }
    void SetVisibleBounds(bool visible) { SetVisibleInternal(visible); }
    const std::vector<Object*>& GetContainedRenderers() const { return m_ContainedRenderers; }

    // ---- sampling internals ----
    void SampleInternal();
    void ValidateBoundCurves();
    void CleanupBoundCurves();
    void RebuildStateForEverything();
    void SortAnimationStates();
    bool RebuildBoundStateMask();
    void BlendOptimized();
    void BlendGeneric();
    void BlendAdditive();
    void SendTransformChangedToCachedTransform();
    const BoundCurves& GetBoundCurves() const { return m_BoundCurves; }
    int GetActiveStateCount() const { return m_ActiveAnimationStatesSize; }
    const std::vector<Velto::Transform*>& GetAffectedTransforms() const { return m_CachedAffectedSendToRootTransform; }
    int GetTransformChangeMask() const { return m_CachedTransformMessageMask; }
    int GetDirtyMask() const { return m_DirtyMask; }

private:
    void SetVisibleInternal(bool visible);
    void UpdateQueuedAnimations(bool& started);
    void DestroyState(AnimationState* state);
    // Its states (in their clips' lists) and its renderers' events: everything it holds in other objects.
    void ReleaseOtherObjects();
    // Drops queue entries that refer to a state being destroyed.
    void ForgetQueuedState(AnimationState* state);
    AnimationState* MakeState(const VeltoStr& name, AnimationClip* clip, bool isClone, int wrapMode);
    int WrapModeForClip(AnimationClip& clip) const;
    void LogNotAttached(const AnimationState& state);
    void LogNotFound(const VeltoStr& name);
    static void RendererEventCallback(void* userData, Object* sender, int eventType);

    int m_WrapMode;
    bool m_PlayAutomatically;
    bool m_AnimatePhysics;
    bool m_Visible;
    int m_CullingType;
    std::vector<Velto::Transform*> m_CachedAffectedSendToRootTransform;
    int m_CachedTransformMessageMask;
    std::vector<Object*> m_ContainedRenderers;
    BoundCurves m_BoundCurves;
    AnimationStates m_AnimationStates;
    AnimationState* m_ActiveAnimationStates[kMaxActiveStates];
    int m_ActiveAnimationStatesSize;
    int m_DirtyMask;
    ListNode<Animation> m_AnimationManagerNode;
    std::vector<int> m_SyncedLayers;
    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    std::vector<QueuedAnimation> m_Queued;
    // A curve on the active state can deactivate the component while it writes: the binding it
    // walks is dropped only once the pass is over.
    bool m_Sampling;
    bool m_CleanupAfterSampling;
};

void RegisterClass_Animation();
// Adds the id of every curve of the clip to the lookup, caching the hashes in the clip's curves.
void InsertAnimationClipCurveIDs(CurveIDLookup& lookup, AnimationClip& clip);
