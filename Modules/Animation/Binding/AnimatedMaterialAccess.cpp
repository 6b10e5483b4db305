#include "Modules/Animation/Binding/AnimatedMaterialAccess.h"

namespace
{
AnimatedRendererAccess s_AnimatedRendererAccess;
}

void SetAnimatedRendererAccess(const AnimatedRendererAccess& access)
{
    s_AnimatedRendererAccess = access;
}

const AnimatedRendererAccess& GetAnimatedRendererAccess()
{
    return s_AnimatedRendererAccess;
}

Velto::Material* GetAnimatedMaterialInstance(Object& renderer, int index)
{
    if (s_AnimatedRendererAccess.getInstantiatedMaterial == nullptr || index < 0)
        return nullptr;
    return s_AnimatedRendererAccess.getInstantiatedMaterial(renderer, index);
}

int FindAnimatedBlendShapeChannel(Object& renderer, const char* name)
{
    if (s_AnimatedRendererAccess.findBlendShapeChannel == nullptr)
        return -1;
    return s_AnimatedRendererAccess.findBlendShapeChannel(renderer, name);
}

bool SetAnimatedBlendShapeWeight(Object& renderer, unsigned channel, float weight)
{
    if (s_AnimatedRendererAccess.setBlendShapeWeight == nullptr)
        return false;
    s_AnimatedRendererAccess.setBlendShapeWeight(renderer, channel, weight);
    return true;
}
