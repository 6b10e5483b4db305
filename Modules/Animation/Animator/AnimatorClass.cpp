#include "Modules/Animation/Animator/Animator.h"

#include "Modules/Animation/Animator/AnimatorSkeletonQuery.h"
#include "Modules/Animation/Animator/AnimatorSkinMatrices.h"
#include "Modules/Animation/Animator/StateMachineBehaviourMethods.h"
#include "Modules/Animation/Avatar/AvatarEvaluation.h"
#include "Modules/Animation/Legacy/AnimationSampling.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Objects/ObjectModel/ClassTable.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/Component.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

// What the Animator class tells the engine when the class starts: the messages it answers and the
// seams through which skinning and the module interface reach an Animator's skeleton.
namespace
{
void OnAnimatorTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->TransformChanged(data.GetData<int>());
}

// A changed avatar, controller or clip drops the derived data; the next evaluation rebuilds it.
void OnAnimatorDependencyChanged(void* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->ClearObject();
}

void OnAnimatorComponentAdded(void* receiver, int, MessageData& data)
{
    Object* added = data.GetData<Object*>();
    if (added != nullptr && added->IsDerivedFrom(kClassIDRenderer))
        static_cast<Animator*>(receiver)->InitializeVisibilityCulling();
}

void QueryAnimatorSkeleton(Velto::Component& component, Avatar*& avatar, bool& hasTransformHierarchy)
{
    Animator* animator = dynamic_cast<Animator*>(&component);
    avatar = animator != nullptr ? animator->GetAvatar() : nullptr;
    hasTransformHierarchy = animator == nullptr || animator->GetHasTransformHierarchy();
}

// The skeleton's global pose of the optimised hierarchy's last write, or the default pose before one.
const math::affineX* AnimatorGlobalPose(Velto::Component& component, uint32_t& count, void*& toFree)
{
    toFree = nullptr;
    count = 0;
    const Animator* animator = dynamic_cast<const Animator*>(&component);
    kelvora::skeleton::SkeletonPoseAffine* made = nullptr;
    const kelvora::skeleton::SkeletonPoseAffine* pose
        = animator != nullptr ? animator->GetGlobalSpaceSkeletonPose(&made) : nullptr;
    toFree = made;
    if (pose == nullptr)
        return nullptr;
    count = pose->m_Count;
    return pose->m_X.Get();
}

void ReleaseAnimatorGlobalPose(void* toFree)
{
    Animator::FreeGlobalSpaceSkeletonPose(static_cast<kelvora::skeleton::SkeletonPoseAffine*>(toFree));
}

// One-shot sampling of a game object asks its Animator first.
bool SampleWithAnimator(Object& animator, AnimationClip& clip, float time)
{
    Animator* self = dynamic_cast<Animator*>(&animator);
    return self != nullptr && self->Sample(clip, time);
}
} // namespace

void Animator::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDAnimator, kTransformChanged, &OnAnimatorTransformChanged, MessageIdentifier::kIntParameter);
    for (const MessageIdentifier* message :
        { &kDidModifyAnimatorController, &kDidModifyMotion, &kDidDeleteMotion, &kDidModifyAvatar })
        Velto::GameObject::RegisterMessageHandler(kClassIDAnimator, *message, &OnAnimatorDependencyChanged, 0);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDAnimator, kDidAddComponent, &OnAnimatorComponentAdded, kDidAddComponent.parameterClassId);
    RegisterStateMachineBehaviourMethods();
    SetAnimatorSkeletonQuery(&QueryAnimatorSkeleton);
    SetAnimatorGlobalPoseSource(&AnimatorGlobalPose, &ReleaseAnimatorGlobalPose);
    SetAnimatorSampleFunction(&SampleWithAnimator);
    GlobalCallbacks::Get().managedDomainReloaded.Register(&Animator::ClearBindingsOnDomainReload);
}

void Animator::CleanupClass()
{
    GlobalCallbacks::Get().managedDomainReloaded.Unregister(&Animator::ClearBindingsOnDomainReload);
    SetAnimatorSampleFunction(nullptr);
    SetAnimatorGlobalPoseSource(nullptr, nullptr);
    SetAnimatorSkeletonQuery(nullptr);
    UnregisterStateMachineBehaviourMethods();
}

void Animator::ClearBindingsOnDomainReload()
{
    dynamic_array<Object*> animators(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDAnimator, animators);
    for (Object* animator : animators)
        static_cast<Animator*>(animator)->ClearBindings();
}
