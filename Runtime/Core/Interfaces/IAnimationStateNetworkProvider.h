#pragma once

#include <cstddef>

class Animation;

// One animation state as legacy networking sends it: the unwrapped time in seconds.
struct AnimationStateForNetwork
{
    bool enabled;
    float weight;
    float time;
};

// Published by its module while the module is initialised; null otherwise.
class IAnimationStateNetworkProvider
{
public:
    virtual int GetNetworkAnimationStateCount(Animation& animation) = 0;
    virtual void GetNetworkAnimationState(Animation& animation, AnimationStateForNetwork* states, int count) = 0;
    virtual void SetNetworkAnimationState(Animation& animation, const AnimationStateForNetwork* states, int count) = 0;

protected:
    // Owned and freed by the module, never through the interface.
    ~IAnimationStateNetworkProvider() { }
};

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* value);
