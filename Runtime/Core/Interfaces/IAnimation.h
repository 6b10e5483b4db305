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
    virtual void PathHashesToIndices(
        Velto::Component& component, const unsigned* paths, unsigned count, unsigned short* indices)
        = 0;
    virtual void RegisterIAnimationBinding(ClassIDType classID, int customType, IAnimationBinding* binding) = 0;
    virtual JobFence* GetReadWriteGlobalSpaceSkeletonPoseFence(Velto::Component* component) = 0;

protected:
    // Owned and freed by the module, never through the interface.
    ~IAnimation() { }
};

IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* value);
