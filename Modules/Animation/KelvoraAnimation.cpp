#include "Modules/Animation/KelvoraAnimation.h"

#include "Modules/Animation/Binding/GenericAnimationBindingCache.h"

bool KelvoraAnimation::PathHashesToIndices(Velto::Component&, const unsigned*, unsigned, unsigned short*)
{
    return false;
}

void KelvoraAnimation::RegisterIAnimationBinding(ClassIDType classID, int customType, IAnimationBinding* binding)
{
    VeltoEngine::Animation::GetGenericAnimationBindingCache().RegisterIAnimationBinding(classID, customType, binding);
}

JobFence& KelvoraAnimation::GetReadWriteGlobalSpaceSkeletonPoseFence(Velto::Component*)
{
    return m_StandInFence;
}
