#pragma once

#include <cstddef>

namespace Velto
{
class Component;
}
class IAnimationBinding;
struct JobFence;
typedef int ClassIDType;

// Published by its module while the module is initialised; null otherwise.
class IAnimation
{
public:
    // The skeleton node of each path hash of an Animator without its transform hierarchy; false when
    // the Animator keeps its hierarchy, has no skeleton or lacks one of the hashes.
    virtual bool PathHashesToIndices(
        Velto::Component& animator, const unsigned* pathHashes, unsigned count, unsigned short* indices)
        = 0;
    virtual void RegisterIAnimationBinding(ClassIDType classID, int customType, IAnimationBinding* binding) = 0;
    // Forgets every registration of the binding, before its owner frees it.
    virtual void UnregisterIAnimationBinding(IAnimationBinding* binding) = 0;
    // The fence guarding the Animator's skeleton pose, by reference so a skinning job can replace it.
    virtual JobFence& GetReadWriteGlobalSpaceSkeletonPoseFence(Velto::Component* animator) = 0;

protected:
    // Owned and freed by the module as its own type, never through the interface.
    ~IAnimation() { }
};

IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* value);
