#include "Modules/Animation/Animator/Animator.h"

#include "Modules/Animation/Animator/AnimatorControllerPlayable.h"
#include "Modules/Animation/Avatar/AvatarEvaluation.h"
#include "Modules/Animation/Binding/AnimatorGenericBindings.h"
#include "Modules/Animation/Binding/GenericAnimationBindingCache.h"
#include "Modules/Animation/Director/PlayableController.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>

// An Animator that culls watches the renderers of its hierarchy: their visibility events say when
// it is seen. While none is, the culling mode says what it skips (the passes read the flag); the
// moment one shows again, it is brought up to date before the frame is drawn.
namespace
{
// The renderers' object events.
enum
{
    kAnimatorRendererBecameVisible = 0,
    kAnimatorRendererBecameInvisible = 1,
    kAnimatorRendererDestroyed = 2
};

// Renderers are kept by id: the one the id names now, or null.
Object* AnimatorRendererObject(const PPtr<Renderer>& renderer)
{
    return renderer.GetInstanceID() != 0 ? InstanceIDToObject(renderer.GetInstanceID()) : nullptr;
}
} // namespace

void Animator::InitializeVisibilityCulling()
{
    if (!IsActive())
        return;
    ClearContainedRenderers();
    if (m_CullingMode == kCullingNone)
    {
        m_RenderersVisible = true;
        return;
    }
    if (Velto::Transform* own = GetGameObject().QueryComponentTransform())
        RecomputeContainedRenderersRecurse(*own);
    // The renderers say now whether one is seen: a flag kept from before (not culling, say) would
    // let an Animator whose renderers stay hidden run unculled until one of them turns.
    m_RenderersVisible = IsAnyRendererVisible();
}

void Animator::RecomputeContainedRenderersRecurse(Velto::Transform& transform)
{
    if (Velto::GameObject* gameObject = transform.GetGameObjectPtr())
    {
        if (Velto::Component* renderer = gameObject->QueryComponentImplementation(kClassIDRenderer))
        {
            m_ContainedRenderers.push_back(PPtr<Renderer>(renderer->GetInstanceID()));
            renderer->AddEvent(&Animator::AnimatorVisibilityCallback, this);
        }
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        RecomputeContainedRenderersRecurse(transform.GetChild(i));
}

void Animator::ClearContainedRenderers()
{
    for (const PPtr<Renderer>& renderer : m_ContainedRenderers)
        if (Object* object = AnimatorRendererObject(renderer))
            object->RemoveEvent(&Animator::AnimatorVisibilityCallback, this);
    m_ContainedRenderers.clear();
}

void Animator::RemoveContainedRenderer(const Object* renderer)
{
    if (renderer == nullptr)
        return;
    for (size_t i = 0; i < m_ContainedRenderers.size(); ++i)
    {
        if (m_ContainedRenderers[i].GetInstanceID() != renderer->GetInstanceID())
            continue;
        m_ContainedRenderers[i] = m_ContainedRenderers.back();
        m_ContainedRenderers.pop_back();
        return;
    }
}

bool Animator::IsAnyRendererVisible() const
{
    for (const PPtr<Renderer>& renderer : m_ContainedRenderers)
    {
        const BaseRenderer* face = dynamic_cast<const BaseRenderer*>(AnimatorRendererObject(renderer));
        if (face != nullptr && face->GetSceneHandle() != -1 && face->IsVisibleInScene())
            return true;
    }
    return false;
}

void Animator::AnimatorVisibilityCallback(void* animator, Object* renderer, int event)
{
    Animator& self = *static_cast<Animator*>(animator);
    switch (event)
    {
    case kAnimatorRendererBecameVisible:
        self.SetVisibleRenderers(true);
        break;
    case kAnimatorRendererBecameInvisible:
        self.SetVisibleRenderers(self.IsAnyRendererVisible());
        break;
    case kAnimatorRendererDestroyed:
        self.RemoveContainedRenderer(renderer);
        self.SetVisibleRenderers(self.IsAnyRendererVisible());
        break;
    default:
        break;
    }
}

void Animator::SetVisibleRenderers(bool visible)
{
    const bool newlyVisible = visible && !m_RenderersVisible;
    m_RenderersVisible = visible;
    PlayableController* controller = GetController();
    const TimeManager* time = GetTimeManagerPtr();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (!newlyVisible || !IsWorldPlaying() || controller == nullptr || delta == 0.0f || !Prepare())
        return;
    // Shown again in a running frame: catch up now, so the frame draws the pose of its time. The
    // forward pass is due when it was skipped (all culled) or nothing was written yet.
    kelvora::animation::AvatarMemory& memory = *m_AvatarDataSet.m_AvatarMemory;
    const bool forward = m_CullingMode == kCullingSkipAll || memory.m_FirstEval;
    memory.m_FirstEval = 1;
    memory.m_SkeletonPoseOutputReady = 0;
    if (m_OwnedControllerPlayable == nullptr)
        return;
    controller->Tick(delta);
    dynamic_array<DirectorJob> jobs(kMemTempAlloc);
    jobs.push_back(DirectorJob { controller, this, -1, m_OwnedControllerPlayable, 0 });
    UpdateAvatars(jobs, forward, true, true);
}

void Animator::CollectAnimatedRenderers(const BindingsDataSet& bindings)
{
    const VeltoEngine::Animation::AnimatorGenericBindingConstant* generic = bindings.m_GenericBindingConstant;
    if (generic == nullptr)
        return;
    // Each rebind collects again, and the list is emptied only when the properties are cleared:
    // a renderer already listed is not listed twice.
    const Object* previous = nullptr;
    for (uint32_t i = 0; i < generic->genericBindingsSize; ++i)
    {
        const VeltoEngine::Animation::BoundCurve& curve = generic->genericBindings[i];
        if (curve.bindType != VeltoEngine::Animation::kBindMaterialProperty || curve.targetObject == nullptr
            || curve.targetObject == previous)
            continue;
        previous = curve.targetObject;
        const PPtr<Renderer> renderer(curve.targetObject->GetInstanceID());
        if (std::find(m_AnimatedRenderers.begin(), m_AnimatedRenderers.end(), renderer) == m_AnimatedRenderers.end())
            m_AnimatedRenderers.push_back(renderer);
    }
}

void Animator::ClearRelatedPropertyBlocks()
{
    for (const PPtr<Renderer>& renderer : m_AnimatedRenderers)
        if (Renderer* target = dynamic_cast<Renderer*>(AnimatorRendererObject(renderer)))
            target->ClearCustomProperties();
    m_AnimatedRenderers.clear();
}
