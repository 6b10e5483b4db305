#include "Modules/Animation/Legacy/Animation.h"

#include "Modules/Animation/Binding/AnimatedMaterialAccess.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Clip/AnimationClipCutting.h"
#include "Modules/Animation/Legacy/AnimationEventDelivery.h"
#include "Modules/Animation/Legacy/AnimationManager.h"
#include "Modules/Animation/Legacy/AnimationSampling.h"
#include "Modules/Animation/Legacy/AnimationState.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/AllowNameConversion.h"

#include <algorithm>
#include <cstring>
#include <limits>

IMPLEMENT_OBJECT_CLASS(Animation)
IMPLEMENT_OBJECT_SERIALIZE(Animation)

namespace
{
const char* const kQueuedCloneSuffix = " - Queued Clone";

double AnimationCurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

int NormalizedCullingType(int type)
{
    return type == 2 || type == 3 ? Animation::kCulling_BasedOnRenderers : type;
}

// The largest time left of the enabled states (of one layer, or all): infinite as soon as one of
// them loops, 0 with none enabled.
float QueueRemainingTimeOf(const Animation::AnimationStates& states, bool allLayers, int layer)
{
    float remaining = 0.0f;
    for (AnimationState* state : states)
    {
        if (!state->GetEnabled() || (!allLayers && state->GetLayer() != layer))
            continue;
        if (state->GetWrapMode() != kWrapDefault && state->GetWrapMode() != kWrapOnce)
            return std::numeric_limits<float>::infinity();
        remaining = std::max(remaining, static_cast<float>(state->GetRange().second - state->GetTime()));
    }
    return remaining;
}

// Renderer components show their render face; anything else never counts as visible.
bool IsAnimatedRendererVisible(Object& renderer)
{
    const BaseRenderer* face = dynamic_cast<const BaseRenderer*>(&renderer);
    return face != nullptr && face->IsVisibleInScene();
}
} // namespace

void RegisterClass_Animation()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAnimation, &Animation::RegisterClass, &Animation::InitializeClass, nullptr, &Animation::CleanupClass);
}

void Animation::InitializeClass()
{
    AnimationState::InitializeClass();
    AnimationManager::InitializeClass();
    InstallAnimatedRendererAccess();
    RegisterAllowNameConversion("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterAllowNameConversion("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    AnimationState::CleanupClass();
    AnimationManager::CleanupClass();
    RemoveAnimatedRendererAccess();
}

Animation::Animation(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_WrapMode(kWrapDefault)
    , m_PlayAutomatically(true)
    , m_AnimatePhysics(false)
    , m_Visible(false)
    , m_CullingType(kCulling_AlwaysAnimate)
    , m_CachedTransformMessageMask(0)
    , m_BoundCurves(label)
    , m_ActiveAnimationStatesSize(0)
    , m_DirtyMask(0)
    , m_Sampling(false)
    , m_CleanupAfterSampling(false)
{
    std::fill(m_ActiveAnimationStates, m_ActiveAnimationStates + kMaxActiveStates, nullptr);
    m_AnimationManagerNode.SetData(this);
}

Animation::~Animation()
{
    ReleaseOtherObjects();
    CleanupBoundCurves();
    m_AnimationManagerNode.RemoveFromList();
}

void Animation::ReleaseOtherObjects()
{
    ClearContainedRenderers();
    for (AnimationState* state : m_AnimationStates)
        VELTO_DELETE(state, kMemAnimation);
    m_AnimationStates.clear();
    m_ActiveAnimationStatesSize = 0;
    m_Queued.clear();
}

template<class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", 0x800);
    transfer.Transfer(m_Animations, "m_Animations", 0x800);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    if (transfer.IsOldVersion(2))
    {
        bool animateOnlyIfVisible = false;
        transfer.Transfer(animateOnlyIfVisible, "m_AnimateOnlyIfVisible");
        m_CullingType = animateOnlyIfVisible ? kCulling_BasedOnRenderers : kCulling_AlwaysAnimate;
    }
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", 0x800);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if (transfer.IsReading())
        m_CullingType = NormalizedCullingType(m_CullingType);
}

// ---- lifecycle ----

void Animation::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ClearContainedRenderers();
    if (m_CullingType == kCulling_BasedOnRenderers && !m_AnimationStates.empty())
        RecomputeContainedRenderers();
    const int playModes = kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad;
    if (m_PlayAutomatically && (mode & playModes) != 0 && IsActive() && IsWorldPlaying())
        Play(kStopAll);
}

void Animation::Deactivate(Velto::DeactivateOperation operation)
{
    Stop();
    if (m_Sampling)
        m_CleanupAfterSampling = true;
    else
        CleanupBoundCurves();
    Super::Deactivate(operation);
}

void Animation::AddToManager()
{
    m_AnimationManagerNode.RemoveFromList();
    AnimationManager* manager = GetAnimationManagerPtr();
    if (manager == nullptr)
        return;
    if (IsWorldPlaying())
    {
        const bool visibleEnough = m_Visible || m_CullingType == kCulling_AlwaysAnimate;
        if (!GetEnabled() || !visibleEnough || !IsActive() || m_AnimationStates.empty())
            return;
        if (m_AnimatePhysics)
            manager->GetFixedList().push_back(m_AnimationManagerNode);
        else
            manager->AddDynamic(m_AnimationManagerNode);
    }
    else if (IsActive())
        manager->AddDynamic(m_AnimationManagerNode);
}

void Animation::RemoveFromManager()
{
    m_AnimationManagerNode.RemoveFromList();
}

void Animation::MainThreadCleanup()
{
    // A batch deletion runs the destructor on its own thread, while the main thread may be cleaning
    // up the clips whose state lists hold this component's states, or the renderers holding its event.
    ReleaseOtherObjects();
    m_AnimationManagerNode.RemoveFromList();
    Super::MainThreadCleanup();
}

// ---- clip list ----

AnimationClip* Animation::GetClipLegacyWarning(AnimationClip* clip)
{
    if (clip == nullptr)
        return nullptr;
    if (clip->IsLegacy())
        return clip;
    DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, clip->GetInstanceID(),
        "The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.", clip->GetName(),
        GetName());
    return nullptr;
}

AnimationClip* Animation::GetClipWithNameSerialized(const VeltoStr& name)
{
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference;
        if (clip != nullptr && std::strcmp(name.c_str(), clip->GetName()) == 0)
            return clip;
    }
    return nullptr;
}

int Animation::WrapModeForClip(AnimationClip& clip) const
{
    return clip.GetWrapMode() != kWrapDefault ? clip.GetWrapMode() : m_WrapMode;
}

AnimationState* Animation::MakeState(const VeltoStr& name, AnimationClip* clip, bool isClone, int wrapMode)
{
    AnimationState* state = VELTO_NEW(AnimationState, kMemAnimation)();
    state->Init(name, clip, AnimationCurrentTime(), wrapMode, isClone);
    return state;
}

void Animation::BuildAnimationStates()
{
    if (!m_AnimationStates.empty() || m_Animations.empty())
        return;
    for (size_t i = 0; i < m_Animations.size(); ++i)
    {
        AnimationClip* clip = GetClipLegacyWarning(m_Animations[i]);
        if (clip == nullptr)
            continue;
        m_AnimationStates.push_back(MakeState(VeltoStr(clip->GetName()), clip, false, WrapModeForClip(*clip)));
    }
    if (m_CullingType == kCulling_BasedOnRenderers)
        RecomputeContainedRenderers();
    m_DirtyMask |= kRebuildCurves;
    AddToManager();
}

void Animation::AddClip(AnimationClip& clip)
{
    AddClip(clip, VeltoStr(clip.GetName()), INT_MIN, INT_MAX, false);
}

void Animation::AddClip(
    AnimationClip& source, const VeltoStr& newName, int firstFrame, int lastFrame, bool addLoopFrame)
{
    AnimationClip* clip = GetClipLegacyWarning(&source);
    if (clip == nullptr)
        return;
    const bool cut = addLoopFrame || firstFrame != INT_MIN || lastFrame != INT_MAX;
    if (cut || std::strcmp(newName.c_str(), source.GetName()) != 0)
    {
        AnimationClip* copy = VELTO_NEW(AnimationClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(copy);
        CopySerialized(source, *copy);
        copy->SetName(newName.c_str());
        if (cut)
        {
            copy->ClearCurves();
            const float rate = source.GetSampleRate();
            ClipAnimation(source, *copy, firstFrame / rate, lastFrame / rate, addLoopFrame);
        }
        clip = copy;
    }

    bool replaced = false;
    for (PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* existing = entry;
        if (existing != nullptr && std::strcmp(newName.c_str(), existing->GetName()) == 0)
        {
            entry = clip;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.push_back(PPtr<AnimationClip>(clip));

    if (m_AnimationStates.empty())
        return;
    m_DirtyMask |= kRebuildCurves;
    for (size_t i = 0; i < m_AnimationStates.size(); ++i)
    {
        if (m_AnimationStates[i]->GetName() == newName)
        {
            DestroyState(m_AnimationStates[i]);
            break;
        }
    }
    m_AnimationStates.push_back(MakeState(newName, clip, false, WrapModeForClip(*clip)));
}

void Animation::RemoveClip(AnimationClip& clip)
{
    bool erased = false;
    for (size_t i = m_Animations.size(); i-- > 0;)
    {
        if (m_Animations[i].GetInstanceID() == clip.GetInstanceID())
        {
            m_Animations.erase(m_Animations.begin() + i);
            erased = true;
        }
    }
    if (!erased)
        return;
    for (size_t i = m_AnimationStates.size(); i-- > 0;)
        if (m_AnimationStates[i]->GetClip() == &clip)
            DestroyState(m_AnimationStates[i]);
    m_DirtyMask |= kRebuildCurves;
}

void Animation::RemoveClip(const VeltoStr& name)
{
    bool erased = false;
    for (size_t i = m_Animations.size(); i-- > 0;)
    {
        AnimationClip* clip = m_Animations[i];
        if (clip != nullptr && std::strcmp(name.c_str(), clip->GetName()) == 0)
        {
            m_Animations.erase(m_Animations.begin() + i);
            erased = true;
        }
    }
    if (!erased)
        return;
    for (size_t i = m_AnimationStates.size(); i-- > 0;)
        if (m_AnimationStates[i]->GetName() == name)
            DestroyState(m_AnimationStates[i]);
    m_DirtyMask |= kRebuildCurves;
}

void Animation::ForgetQueuedState(AnimationState* state)
{
    m_Queued.erase(std::remove_if(m_Queued.begin(), m_Queued.end(),
                       [state](const QueuedAnimation& entry) { return entry.state == state; }),
        m_Queued.end());
}

void Animation::DestroyState(AnimationState* state)
{
    // A queue entry never outlives the clone it would start.
    ForgetQueuedState(state);
    for (int i = 0; i < m_ActiveAnimationStatesSize; ++i)
        if (m_ActiveAnimationStates[i] == state)
            m_ActiveAnimationStatesSize = 0;
    m_AnimationStates.erase(std::find(m_AnimationStates.begin(), m_AnimationStates.end(), state));
    VELTO_DELETE(state, kMemAnimation);
}

// ---- states ----

AnimationState* Animation::GetState(const VeltoStr& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_AnimationStates)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetState(AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_AnimationStates)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

bool Animation::GetState(AnimationState* state)
{
    BuildAnimationStates();
    return std::find(m_AnimationStates.begin(), m_AnimationStates.end(), state) != m_AnimationStates.end();
}

// ---- playback ----

void Animation::LogNotAttached(const AnimationState& state)
{
    DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, GetInstanceID(),
        "The animation state %s could not be played because it is not attached to the animation component!\nYou "
        "have to provide an animation state that is attached to the same animation component.",
        state.GetName().c_str());
}

void Animation::LogNotFound(const VeltoStr& name)
{
    DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, GetInstanceID(),
        "The animation state %s could not be played because it couldn't be found!\nPlease attach an animation clip "
        "with the name '%s' or call this function only for existing animations.",
        name.c_str(), name.c_str());
}

bool Animation::Play(int mode)
{
    AnimationClip* clip = m_Animation;
    if (clip == nullptr)
        return false;
    AnimationState* state = GetState(clip);
    if (state == nullptr)
    {
        DebugStringToFileFormatted(kLogModeLog, __FILE__, __LINE__, GetInstanceID(), "%s",
            "Default clip could not be found in attached animations list.");
        return false;
    }
    Play(*state, mode);
    return true;
}

void Animation::Play(AnimationState& state, int mode)
{
    if (mode == kPlayQueuedDeprecated)
        QueueCrossFade(state, 0.0f, 0, 0);
    else
        CrossFade(state, 0.0f, mode, true);
}

bool Animation::Play(const VeltoStr& name, int mode)
{
    if (mode == kPlayQueuedDeprecated)
        QueueCrossFade(name, 0.0f, 0, 0);
    else
        CrossFade(name, 0.0f, mode);
    return true;
}

void Animation::CrossFade(AnimationState& target, float fadeLength, int playMode, bool stopQueued)
{
    const bool stopAll = (playMode & kStopAll) != 0;
    const bool attached = GetState(&target);
    if (attached)
    {
        for (size_t i = 0; i < m_AnimationStates.size(); ++i)
        {
            AnimationState& state = *m_AnimationStates[i];
            if (!stopAll && state.GetLayer() != target.GetLayer())
                continue;
            if (&state == &target)
            {
                state.SetEnabled(true);
                if (fadeLength > 0.001f)
                    state.SetWeightTarget(1.0f, fadeLength, false);
                else
                    state.SetWeightTargetImmediate(1.0f, false);
                state.SetupFadeout(fadeLength);
            }
            else if (fadeLength > 0.001f)
                state.SetWeightTarget(0.0f, fadeLength, true);
            else
            {
                state.Stop();
                state.SetWeight(0.0f);
            }
        }
    }
    if (stopQueued)
    {
        for (size_t i = 0; i < m_Queued.size();)
        {
            AnimationState& queued = *m_Queued[i].state;
            if (stopAll || queued.GetLayer() == target.GetLayer())
            {
                queued.Stop();
                queued.MarkDeletePending();
                queued.SetAutoCleanup();
                m_Queued.erase(m_Queued.begin() + i);
            }
            else
                ++i;
        }
    }
    if (!attached)
        LogNotAttached(target);
}

void Animation::CrossFade(const VeltoStr& name, float fadeLength, int playMode)
{
    if (AnimationState* state = GetState(name))
        CrossFade(*state, fadeLength, playMode, true);
    else
        LogNotFound(name);
}

void Animation::Blend(AnimationState& state, float targetWeight, float fadeLength)
{
    if (!GetState(&state))
    {
        LogNotAttached(state);
        return;
    }
    state.SetEnabled(true);
    state.SetWeightTarget(targetWeight, fadeLength, false);
    state.SetupFadeout(fadeLength);
}

void Animation::Blend(const VeltoStr& name, float targetWeight, float fadeLength)
{
    if (AnimationState* state = GetState(name))
        Blend(*state, targetWeight, fadeLength);
    else
        LogNotFound(name);
}

AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode)
{
    AnimationState* clone = CloneAnimation(&state);
    if (clone == nullptr)
    {
        LogNotAttached(state);
        return nullptr;
    }
    clone->SetAutoCleanup();
    if (queueMode != 0)
        CrossFade(*clone, fadeLength, playMode, true);
    else
        m_Queued.push_back(QueuedAnimation { playMode, 0, fadeLength, clone });
    return clone;
}

AnimationState* Animation::QueueCrossFade(const VeltoStr& name, float fadeLength, int queueMode, int playMode)
{
    if (AnimationState* state = GetState(name))
        return QueueCrossFade(*state, fadeLength, queueMode, playMode);
    LogNotFound(name);
    return nullptr;
}

AnimationState* Animation::CloneAnimation(AnimationState* source)
{
    if (source == nullptr || !GetState(source))
        return nullptr;
    AnimationState* clone
        = MakeState(source->GetName() + kQueuedCloneSuffix, source->GetClip(), true, source->GetWrapMode());
    clone->SetParentName(source->GetName());
    clone->SetLayerNoDirty(source->GetLayer());
    clone->SetClonedCurves(*source);
    clone->ClearDirtyMask();
    m_AnimationStates.push_back(clone);
    m_DirtyMask |= kResortStates;
    return clone;
}

void Animation::Stop()
{
    for (AnimationState* state : m_AnimationStates)
        state->Stop();
    m_Queued.clear();
}

void Animation::Stop(AnimationState& state)
{
    state.Stop();
}

void Animation::Stop(const VeltoStr& name)
{
    for (AnimationState* state : m_AnimationStates)
    {
        const bool matches = state->IsClone() ? state->GetParentName() == name : state->GetName() == name;
        if (matches)
            state->Stop();
    }
    m_Queued.erase(std::remove_if(m_Queued.begin(), m_Queued.end(),
                       [&name](const QueuedAnimation& entry) { return entry.state->GetParentName() == name; }),
        m_Queued.end());
}

void Animation::Rewind()
{
    for (AnimationState* state : m_AnimationStates)
        state->SetTime(0.0);
}

void Animation::Rewind(AnimationState& state)
{
    state.SetTime(0.0);
}

void Animation::Rewind(const VeltoStr& name)
{
    if (m_AnimationStates.empty())
        return;
    if (AnimationState* state = GetState(name))
        state->SetTime(0.0);
}

bool Animation::IsPlaying() const
{
    for (AnimationState* state : m_AnimationStates)
        if (state->GetEnabled())
            return true;
    return false;
}

bool Animation::IsPlaying(const VeltoStr& name)
{
    if (AnimationState* state = GetState(name))
        if (state->GetEnabled())
            return true;
    for (AnimationState* state : m_AnimationStates)
        if (state->IsClone() && state->GetEnabled() && state->GetParentName() == name)
            return true;
    return false;
}

bool Animation::IsPlayingLayer(int layer) const
{
    for (AnimationState* state : m_AnimationStates)
        if (state->GetEnabled() && state->GetLayer() == layer)
            return true;
    return false;
}

void Animation::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    for (AnimationState* state : m_AnimationStates)
        state->SetWrapMode(mode);
}

void Animation::SetAnimatePhysics(bool value)
{
    m_AnimatePhysics = value;
    AnimationManager* manager = GetAnimationManagerPtr();
    if (manager == nullptr || !m_AnimationManagerNode.IsInList())
        return;
    m_AnimationManagerNode.RemoveFromList();
    if (value)
        manager->GetFixedList().push_back(m_AnimationManagerNode);
    else
        manager->AddDynamic(m_AnimationManagerNode);
}

void Animation::SetCullingType(int type)
{
    if (m_CullingType == kCulling_BasedOnRenderers)
        ClearContainedRenderers();
    else if (m_CullingType == kCulling_AlwaysAnimate)
        RemoveFromManager();
    m_CullingType = NormalizedCullingType(type);
    if (type == 1 || type == 2 || type == 3)
    {
        if (!m_AnimationStates.empty())
            RecomputeContainedRenderers();
    }
    else if (type == 0 && !m_AnimationManagerNode.IsInList())
        AddToManager();
}

void Animation::SyncLayer(int layer)
{
    auto position = std::lower_bound(m_SyncedLayers.begin(), m_SyncedLayers.end(), layer);
    if (position == m_SyncedLayers.end() || *position != layer)
        m_SyncedLayers.insert(position, layer);
}

void Animation::SyncLayerTime(int layer)
{
    float weightSum = 0.0f;
    float speedSum = 0.0f;
    double timeSum = 0.0;
    for (AnimationState* state : m_AnimationStates)
    {
        if (!state->GetEnabled() || state->GetLayer() != layer)
            continue;
        const float weight = std::max(state->GetWeight(), 0.0f);
        const float length = state->GetRange().second;
        weightSum += weight;
        speedSum += state->GetSpeed() / length * weight;
        timeSum += state->GetTime() / length * weight;
    }
    if (weightSum <= 1e-4f)
        return;
    for (AnimationState* state : m_AnimationStates)
    {
        if (!state->GetEnabled() || state->GetLayer() != layer)
            continue;
        const float length = state->GetRange().second;
        state->SetSyncedSpeed(speedSum / weightSum * length);
        state->SetTime(timeSum / weightSum * length);
    }
}

// ---- per frame ----

void Animation::UpdateQueuedAnimations(bool& started)
{
    bool allKnown = false;
    float allRemaining = 0.0f;
    bool layerKnown = false;
    int knownLayer = 0;
    float layerRemaining = 0.0f;
    for (size_t i = 0; i < m_Queued.size();)
    {
        QueuedAnimation entry = m_Queued[i];
        float remaining;
        if (entry.mode == kStopAll)
        {
            if (!allKnown)
            {
                allRemaining = QueueRemainingTimeOf(m_AnimationStates, true, 0);
                allKnown = true;
            }
            remaining = allRemaining;
        }
        else
        {
            const int layer = entry.state->GetLayer();
            if (!layerKnown || knownLayer != layer)
            {
                layerRemaining = QueueRemainingTimeOf(m_AnimationStates, false, layer);
                layerKnown = true;
                knownLayer = layer;
            }
            remaining = layerRemaining;
        }
        if (entry.fadeTime >= remaining)
        {
            m_Queued.erase(m_Queued.begin() + i);
            CrossFade(*entry.state, entry.fadeTime, entry.mode, false);
            started = true;
            allKnown = false;
            layerKnown = false;
        }
        else
            ++i;
    }
}

void Animation::UpdateAnimation(double time)
{
    for (size_t i = 0; i < m_SyncedLayers.size(); ++i)
        SyncLayerTime(m_SyncedLayers[i]);

    // Scripts called from events may add states during the walk; the list grows as they do.
    std::vector<AnimationState*> stoppedThisFrame;
    stoppedThisFrame.reserve(m_AnimationStates.size());
    bool anyUsed = false;
    for (size_t i = 0; i < m_AnimationStates.size();)
    {
        AnimationState* state = m_AnimationStates[i];
        if (state->GetEnabled() && state->UpdateAnimationState(time, *this) && !state->IsDeletePending())
            stoppedThisFrame.push_back(state);
        // An event callback may have removed the state from the list.
        if (i >= m_AnimationStates.size() || m_AnimationStates[i] != state)
            continue;
        anyUsed = anyUsed || state->ShouldUse();
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
        if (state->IsDeletePending())
        {
            stoppedThisFrame.erase(
                std::remove(stoppedThisFrame.begin(), stoppedThisFrame.end(), state), stoppedThisFrame.end());
            DestroyState(state);
            m_DirtyMask |= kResortStates;
            m_ActiveAnimationStatesSize = 0;
        }
        else
            ++i;
    }

    bool started = false;
    UpdateQueuedAnimations(started);

    for (AnimationState* state : stoppedThisFrame)
        state->SetupUnstoppedState();
    if (anyUsed || started || !stoppedThisFrame.empty())
        SampleInternal();
    for (AnimationState* state : stoppedThisFrame)
        state->CleanupUnstoppedState();
}

void Animation::Sample()
{
    bool anyUsed = false;
    for (AnimationState* state : m_AnimationStates)
    {
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
        anyUsed = anyUsed || state->ShouldUse();
    }
    if (anyUsed)
        SampleInternal();
}

void Animation::SampleDefaultClip(double time)
{
    AnimationClip* clip = m_Animation;
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (clip == nullptr || gameObject == nullptr)
        return;
    const int wrapMode = clip->GetWrapMode() != kWrapDefault ? clip->GetWrapMode() : m_WrapMode;
    SampleAnimation(*gameObject, *clip, static_cast<float>(time), wrapMode);
}

// ---- visibility ----

void Animation::RendererEventCallback(void* userData, Object* sender, int eventType)
{
    Animation& animation = *static_cast<Animation*>(userData);
    switch (eventType)
    {
    case 0:
        animation.SetVisibleRenderers(true);
        break;
    case 1:
        animation.CheckRendererVisibleState();
        break;
    case 2:
        animation.RemoveContainedRenderer(sender);
        animation.CheckRendererVisibleState();
        break;
    default:
        break;
    }
}

namespace
{
void CollectAnimatedRenderers(Velto::Transform& transform, std::vector<Object*>& renderers)
{
    if (Velto::GameObject* gameObject = transform.GetGameObjectPtr())
        if (Velto::Component* renderer = gameObject->QueryComponentImplementation(kClassIDRenderer))
            renderers.push_back(renderer);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectAnimatedRenderers(transform.GetChild(i), renderers);
}
} // namespace

void Animation::RecomputeContainedRenderers()
{
    ClearContainedRenderers();
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    if (transform != nullptr)
        CollectAnimatedRenderers(*transform, m_ContainedRenderers);
    for (Object* renderer : m_ContainedRenderers)
        renderer->AddEvent(&Animation::RendererEventCallback, this);
    CheckRendererVisibleState();
}

void Animation::ClearContainedRenderers()
{
    for (Object* renderer : m_ContainedRenderers)
        renderer->RemoveEvent(&Animation::RendererEventCallback, this);
    m_ContainedRenderers.clear();
}

void Animation::RemoveContainedRenderer(Object* renderer)
{
    auto found = std::find(m_ContainedRenderers.begin(), m_ContainedRenderers.end(), renderer);
    if (found == m_ContainedRenderers.end())
        return;
    *found = m_ContainedRenderers.back();
    m_ContainedRenderers.pop_back();
}

void Animation::CheckRendererVisibleState()
{
    bool visible = false;
    for (Object* renderer : m_ContainedRenderers)
        if (IsAnimatedRendererVisible(*renderer))
            visible = true;
    SetVisibleRenderers(visible);
}

void Animation::SetVisibleInternal(bool visible)
{
    m_Visible = visible;
    if (!IsWorldPlaying())
        return;
    const bool wasInManager = m_AnimationManagerNode.IsInList();
    AddToManager();
    if (!wasInManager && m_AnimationManagerNode.IsInList())
        UpdateAnimation(AnimationCurrentTime());
}
