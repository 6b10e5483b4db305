// The Animator's entry points that scripts call into its binding and its passes, in the form they
// take while the Animator binds nothing itself: its avatar root is found from the avatar's
// skeleton, a rebind forgets the played graph, and a manual update or built-in root motion has no
// evaluation to run.
#include "Modules/Animation/Animator/Animator.h"

#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Humanoid/Skeleton.h"
#include "Modules/Animation/Legacy/HierarchyMatching.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

Velto::Transform& Animator::GetAvatarRoot()
{
    Velto::Transform& own = *GetGameObject().QueryComponentTransform();
    const Avatar* avatar = GetAvatar();
    const kelvora::animation::AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull() || constant->m_AvatarSkeleton->m_Count == 0)
        return own;
    const uint32_t* names = constant->m_SkeletonNameIDArray.IsNull() ? nullptr : constant->m_SkeletonNameIDArray.Get();
    if (names == nullptr && !m_HasTransformHierarchy)
        return own;
    Velto::Transform* root = FindAvatarRoot(*constant->m_AvatarSkeleton, names, own, m_HasTransformHierarchy);
    return root != nullptr ? *root : own;
}

void Animator::Rebind()
{
    m_CurrentPlayable = nullptr;
    m_ControllerPlayableCache.clear();
}

void Animator::UpdateWithDelta(float) { }

// Only meaningful while "OnAnimatorMove" runs, which needs the forward pass.
void Animator::ApplyBuiltinRootMotion() { }

// Curves drive the root only through generic bindings, which are built with the passes.
bool Animator::IsRootTranslationOrRotationControllerByCurves() const
{
    return false;
}
