#include "Modules/Animation/Binding/AnimatedMaterialAccess.h"

#include "Runtime/Meshes/Mesh/BlendShapes.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"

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

// ---- the renderer components' answers ----

namespace
{
// A curve bound to class 25 or 137 may meet an object of another class when a stored clip lies about
// its target; those answer as if the property were absent.
Renderer* AnimatedRendererOf(Object& object)
{
    return object.IsDerivedFrom(kClassIDRenderer) ? static_cast<Renderer*>(&object) : nullptr;
}

SkinnedMeshRenderer* AnimatedSkinOf(Object& object)
{
    return object.IsDerivedFrom(kClassIDSkinnedMeshRenderer) ? static_cast<SkinnedMeshRenderer*>(&object) : nullptr;
}

Velto::Material* InstantiatedMaterialOfRenderer(Object& object, int index)
{
    Renderer* renderer = AnimatedRendererOf(object);
    // Past the material count nothing is written: the renderer would otherwise grow its list.
    if (renderer == nullptr || index >= renderer->GetMaterialCount())
        return nullptr;
    return renderer->GetAndAssignInstantiatedMaterial(index, true);
}

int BlendShapeChannelOfRenderer(Object& object, const char* name)
{
    SkinnedMeshRenderer* skin = AnimatedSkinOf(object);
    Mesh* mesh = skin != nullptr ? skin->GetMesh() : nullptr;
    return mesh != nullptr ? GetChannelIndex(mesh->GetBlendShapeData(), name) : -1;
}

void SetBlendShapeWeightOfRenderer(Object& object, unsigned channel, float weight)
{
    if (SkinnedMeshRenderer* skin = AnimatedSkinOf(object))
        skin->SetBlendShapeWeight(channel, weight);
}
} // namespace

void InstallAnimatedRendererAccess()
{
    AnimatedRendererAccess access;
    access.getInstantiatedMaterial = &InstantiatedMaterialOfRenderer;
    access.findBlendShapeChannel = &BlendShapeChannelOfRenderer;
    access.setBlendShapeWeight = &SetBlendShapeWeightOfRenderer;
    SetAnimatedRendererAccess(access);
}

void RemoveAnimatedRendererAccess()
{
    SetAnimatedRendererAccess(AnimatedRendererAccess());
}
