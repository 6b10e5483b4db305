#include "Modules/Animation/Animator/AnimatorOverrideController.h"

#include "Modules/Animation/Binding/AnimationSetBindings.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <algorithm>
#include <cstring>
#include <vector>

IMPLEMENT_OBJECT_CLASS(AnimatorOverrideController)
IMPLEMENT_OBJECT_SERIALIZE(AnimatorOverrideController)

namespace
{
void OnOverrideSourceChanged(void* receiver, int, MessageData&)
{
    static_cast<AnimatorOverrideController*>(receiver)->OnInvalidateAnimatorController();
}

bool Resolves(const PPtr<AnimationClip>& clip)
{
    return clip.GetInstanceID() != 0
        && (clip.Resolve() != nullptr || ReadObjectFromPersistentManager(clip.GetInstanceID()) != nullptr);
}
} // namespace

void RegisterClass_AnimatorOverrideController()
{
    Object::RegisterInitializeClassCallback(kClassIDAnimatorOverrideController,
        &AnimatorOverrideController::RegisterClass, &AnimatorOverrideController::InitializeClass, nullptr, nullptr);
}

void AnimatorOverrideController::InitializeClass()
{
    for (const MessageIdentifier* message : { &kDidModifyAnimatorController, &kDidModifyMotion, &kDidDeleteMotion })
        Velto::GameObject::RegisterMessageHandler(
            kClassIDAnimatorOverrideController, *message, &OnOverrideSourceChanged, MessageIdentifier::kNoParameter);
}

AnimatorOverrideController::AnimatorOverrideController(MemLabelIdentifier label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode)
    , m_Allocator(kMemAnimation)
    , m_BaseUser(this)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    ClearAsset();
}

template<class TransferFunction>
void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_Clips, "m_Clips");
}

// Tests read and write the controller through the streamed transfers directly; the template is
// defined here, so these forms are emitted here whatever the optimiser inlines.
template void AnimatorOverrideController::Transfer(StreamedBinaryRead<false>& transfer);
template void AnimatorOverrideController::Transfer(StreamedBinaryWrite<false>& transfer);

// --- Clip look-up --------------------------------------------------------------------------------

AnimationClipVector AnimatorOverrideController::GetOriginalClips() const
{
    RuntimeAnimatorController* base = m_Controller;
    return base != nullptr ? base->GetAnimationClips() : AnimationClipVector(kMemAnimation);
}

PPtr<AnimationClip> AnimatorOverrideController::GetOriginalClip(const char* name) const
{
    for (const PPtr<AnimationClip>& reference : GetOriginalClips())
        if (AnimationClip* clip = reference)
            if (std::strcmp(clip->GetName(), name) == 0)
                return reference;
    return PPtr<AnimationClip>();
}

PPtr<AnimationClip> AnimatorOverrideController::FindAnimationClipInMap(
    const PPtr<AnimationClip>& clip, ClipPick pick, PPtr<AnimationClip> fallback) const
{
    for (const AnimationClipOverride& entry : m_Clips)
        if (entry.m_OriginalClip.GetInstanceID() == clip.GetInstanceID())
            return pick(entry);
    return fallback;
}

PPtr<AnimationClip> AnimatorOverrideController::ReturnEffective(const AnimationClipOverride& entry)
{
    return Resolves(entry.m_OverrideClip) ? entry.m_OverrideClip : entry.m_OriginalClip;
}

PPtr<AnimationClip> AnimatorOverrideController::GetClip(const char* name, bool effective) const
{
    const PPtr<AnimationClip> original = GetOriginalClip(name);
    if (original.Resolve() == nullptr)
        return PPtr<AnimationClip>();
    return FindAnimationClipInMap(original, effective ? &ReturnEffective : &ReturnOverride, original);
}

PPtr<AnimationClip> AnimatorOverrideController::GetClip(const PPtr<AnimationClip>& clip, bool effective) const
{
    AnimationClip* resolved = clip;
    return resolved != nullptr ? GetClip(resolved->GetName(), effective) : PPtr<AnimationClip>();
}

AnimationClipVector AnimatorOverrideController::GetOverrideClips() const
{
    AnimationClipVector clips(kMemAnimation);
    for (const PPtr<AnimationClip>& original : GetOriginalClips())
        clips.push_back(FindAnimationClipInMap(original, &ReturnOverride, original));
    return clips;
}

AnimationClipVector AnimatorOverrideController::GetAnimationClips() const
{
    m_EffectiveClips.clear();
    for (const PPtr<AnimationClip>& original : GetOriginalClips())
        m_EffectiveClips.push_back(FindAnimationClipInMap(original, &ReturnEffective, original));
    return m_EffectiveClips;
}

// --- Through the base ----------------------------------------------------------------------------

kelvora::animation::ControllerConstant* AnimatorOverrideController::GetAsset()
{
    RuntimeAnimatorController* base = m_Controller;
    return base != nullptr ? base->GetAsset() : nullptr;
}

VeltoStr AnimatorOverrideController::StringFromID(uint32_t id) const
{
    RuntimeAnimatorController* base = m_Controller;
    return base != nullptr ? base->StringFromID(id) : VeltoStr();
}

VeltoEngine::Animation::AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    if (m_AnimationSetBindings == nullptr)
        BuildAsset();
    return m_AnimationSetBindings;
}

void AnimatorOverrideController::BuildAsset()
{
    ClearAsset();
    RuntimeAnimatorController* base = m_Controller;
    const kelvora::animation::ControllerConstant* constant = base != nullptr ? base->GetAsset() : nullptr;
    // Without a base (unset, or reloading for a moment) the replacements stay for when it is back.
    if (constant == nullptr)
        return;
    RegisterAnimationClips();
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    for (const PPtr<AnimationClip>& clip : GetAnimationClips())
        clips.push_back(clip);
    m_AnimationSetBindings = VeltoEngine::Animation::CreateAnimationSetBindings(*constant, clips, m_Allocator);
}

void AnimatorOverrideController::ClearAsset()
{
    VeltoEngine::Animation::DestroyAnimationSetBindings(m_AnimationSetBindings, m_Allocator);
    m_AnimationSetBindings = nullptr;
}

// --- Editing -------------------------------------------------------------------------------------

void AnimatorOverrideController::SetClip(const char* name, const PPtr<AnimationClip>& clip, bool rebuild)
{
    const PPtr<AnimationClip> original = GetOriginalClip(name);
    if (original.Resolve() == nullptr)
        return;
    bool found = false;
    for (AnimationClipOverride& entry : m_Clips)
        if (entry.m_OriginalClip.GetInstanceID() == original.GetInstanceID())
        {
            entry.m_OverrideClip = clip;
            found = true;
            break;
        }
    if (!found)
        m_Clips.push_back(AnimationClipOverride { original, clip });
    if (rebuild)
        ClearAsset();
    NotifyObjectUsers(kDidModifyAnimatorController);
}

void AnimatorOverrideController::SetClip(
    const PPtr<AnimationClip>& original, const PPtr<AnimationClip>& clip, bool rebuild)
{
    if (AnimationClip* resolved = original)
        SetClip(resolved->GetName(), clip, rebuild);
}

void AnimatorOverrideController::SetAnimatorController(RuntimeAnimatorController* controller)
{
    const int id = controller != nullptr ? controller->GetInstanceID() : 0;
    if (id == m_Controller.GetInstanceID())
        return;
    if (RefusesAsBase(controller))
        return;
    m_BaseUser.Clear();
    m_Controller = controller;
    if (RuntimeAnimatorController* base = m_Controller)
        base->GetObjectUsers().AddUser(m_BaseUser);
    ClearAsset();
    NotifyObjectUsers(kDidModifyAnimatorController);
}

void AnimatorOverrideController::ManualDirty()
{
    ClearAsset();
    NotifyObjectUsers(kDidModifyAnimatorController);
}

void AnimatorOverrideController::OnInvalidateAnimatorController()
{
    ManualDirty();
}

void AnimatorOverrideController::PerformOverrideClipListCleanup()
{
    const AnimationClipVector originals = GetOriginalClips();
    std::vector<AnimationClipOverride> stale;
    for (const AnimationClipOverride& entry : m_Clips)
    {
        AnimationClip* original = entry.m_OriginalClip;
        bool named = false;
        for (const PPtr<AnimationClip>& reference : originals)
        {
            AnimationClip* clip = reference;
            named = named
                || (original != nullptr && clip != nullptr && std::strcmp(clip->GetName(), original->GetName()) == 0);
        }
        if (original == nullptr || entry.m_OverrideClip.Resolve() == nullptr || !named)
            stale.push_back(entry);
    }
    for (const AnimationClipOverride& entry : stale)
        for (size_t i = 0; i < m_Clips.size(); ++i)
            if (m_Clips[i].m_OriginalClip.GetInstanceID() == entry.m_OriginalClip.GetInstanceID())
            {
                m_Clips.erase(m_Clips.begin() + i);
                break;
            }
    if (!stale.empty())
        ClearAsset();
    NotifyObjectUsers(kDidModifyAnimatorController);
}

RuntimeAnimatorController* AnimatorOverrideController::FollowBases(
    RuntimeAnimatorController* controller, const AnimatorOverrideController* taker, bool& comesBack)
{
    std::vector<const RuntimeAnimatorController*> visited;
    if (taker != nullptr)
        visited.push_back(taker);
    comesBack = false;
    while (AnimatorOverrideController* link = dynamic_cast<AnimatorOverrideController*>(controller))
    {
        comesBack = std::find(visited.begin(), visited.end(), link) != visited.end();
        if (comesBack)
            return nullptr;
        visited.push_back(link);
        controller = link->m_Controller;
    }
    return controller;
}

RuntimeAnimatorController* AnimatorOverrideController::GetEffectiveController(RuntimeAnimatorController* controller)
{
    bool comesBack;
    return FollowBases(controller, nullptr, comesBack);
}

bool AnimatorOverrideController::RefusesAsBase(RuntimeAnimatorController* base) const
{
    // Every call through the base (its asset, clips, names and change messages) would go round the
    // chain for ever.
    bool comesBack;
    FollowBases(base, this, comesBack);
    if (comesBack)
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, GetInstanceID(),
            "The AnimatorOverrideController '%s' cannot override '%s': the chain of controllers it would override "
            "comes back on itself",
            GetName(), base->GetName());
    return comesBack;
}

// --- Life ----------------------------------------------------------------------------------------

void AnimatorOverrideController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A damaged file may name this controller, or one that overrides it, as its base.
    if (RefusesAsBase(m_Controller))
        m_Controller = PPtr<RuntimeAnimatorController>();
    if (RuntimeAnimatorController* base = m_Controller)
        if (!m_BaseUser.IsConnected())
            base->GetObjectUsers().AddUser(m_BaseUser);
    NotifyObjectUsers(kDidModifyAnimatorController);
}

void AnimatorOverrideController::MainThreadCleanup()
{
    ClearAsset();
    m_BaseUser.Clear();
    Super::MainThreadCleanup();
}
