#include "Modules/Animation/KelvoraAnimation.h"

#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorSkeletonQuery.h"
#include "Modules/Animation/Binding/GenericAnimationBindingCache.h"

bool KelvoraAnimation::PathHashesToIndices(
    Velto::Component& animator, const unsigned* pathHashes, unsigned count, unsigned short* indices)
{
    return AnimatorPathHashesToIndices(animator, pathHashes, count, indices);
}

void KelvoraAnimation::RegisterIAnimationBinding(ClassIDType classID, int customType, IAnimationBinding* binding)
{
    VeltoEngine::Animation::GetGenericAnimationBindingCache().RegisterIAnimationBinding(classID, customType, binding);
}

void KelvoraAnimation::UnregisterIAnimationBinding(IAnimationBinding* binding)
{
    if (VeltoEngine::Animation::GenericAnimationBindingCache* cache
        = VeltoEngine::Animation::GetGenericAnimationBindingCachePtr())
        cache->UnregisterIAnimationBinding(binding);
}

JobFence& KelvoraAnimation::GetReadWriteGlobalSpaceSkeletonPoseFence(Velto::Component* animator)
{
    if (Animator* typed = dynamic_cast<Animator*>(animator))
        return typed->GetBindingsFence();
    return m_StandInFence;
}
