#pragma once

class Object;
namespace Velto
{
class Material;
}

// What legacy curve binding asks of renderer components that the renderer layer answers: the
// renderer's own instance of a material slot, and the blend-shape channels of a skinned mesh. The
// animation classes install them at their initialisation; until then material and blend-shape
// curves bind nothing writable (writes report false, channels are not found).
struct AnimatedRendererAccess
{
    // The renderer's own copy of its material index (made and assigned on first use); null when the
    // index is not below the renderer's material count or there is no material.
    Velto::Material* (*getInstantiatedMaterial)(Object& renderer, int index) = nullptr;
    // The channel of that name in the skinned mesh renderer's mesh, -1 when none.
    int (*findBlendShapeChannel)(Object& renderer, const char* name) = nullptr;
    void (*setBlendShapeWeight)(Object& renderer, unsigned channel, float weight) = nullptr;
};

void SetAnimatedRendererAccess(const AnimatedRendererAccess& access);
// Fills the table with the renderer components' answers (the animation classes' start-up) and
// empties it again (their clean-up).
void InstallAnimatedRendererAccess();
void RemoveAnimatedRendererAccess();
const AnimatedRendererAccess& GetAnimatedRendererAccess();

Velto::Material* GetAnimatedMaterialInstance(Object& renderer, int index);
int FindAnimatedBlendShapeChannel(Object& renderer, const char* name);
bool SetAnimatedBlendShapeWeight(Object& renderer, unsigned channel, float weight);
