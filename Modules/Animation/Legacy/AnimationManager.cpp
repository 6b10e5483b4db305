#include "Modules/Animation/Legacy/AnimationManager.h"

#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationState.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
AnimationManager* s_AnimationManager = nullptr;

void AnimationManagerUpdateHook()
{
    if (s_AnimationManager != nullptr)
        s_AnimationManager->Update();
}

// Legacy networking reads and writes the states of an Animation by their index in its list.
class AnimationStateNetworkProvider final : public IAnimationStateNetworkProvider
{
public:
    int GetNetworkAnimationStateCount(Animation& animation) override { return animation.GetStateCount(); }
    void GetNetworkAnimationState(Animation& animation, AnimationStateForNetwork* states, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            animation.BuildAnimationStates();
            AnimationState& state = *animation.GetStateAtIndex(i);
            states[i].enabled = state.GetEnabled();
            states[i].weight = state.GetWeight();
            states[i].time = static_cast<float>(state.GetTime());
        }
    }
    void SetNetworkAnimationState(Animation& animation, const AnimationStateForNetwork* states, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            animation.BuildAnimationStates();
            AnimationState& state = *animation.GetStateAtIndex(i);
            state.SetEnabled(states[i].enabled);
            state.SetWeight(states[i].weight);
            state.SetTime(states[i].time);
        }
    }
};

AnimationStateNetworkProvider* s_NetworkProvider = nullptr;
} // namespace

void AnimationManager::InitializeClass()
{
    if (s_AnimationManager == nullptr)
        s_AnimationManager = VELTO_NEW(AnimationManager, kMemAnimation)();
    // The loop calls only slot 10; slot 9 holds the same hook.
    gPlayerLoopCallbacks.slots[kPlayerLoopAnimationUpdateUnused] = &AnimationManagerUpdateHook;
    gPlayerLoopCallbacks.slots[kPlayerLoopAnimationUpdate] = &AnimationManagerUpdateHook;
    InitializeAnimationStateNetworkProvider();
}

void AnimationManager::CleanupClass()
{
    gPlayerLoopCallbacks.slots[kPlayerLoopAnimationUpdateUnused] = nullptr;
    gPlayerLoopCallbacks.slots[kPlayerLoopAnimationUpdate] = nullptr;
    VELTO_DELETE(s_AnimationManager, kMemAnimation);
    s_AnimationManager = nullptr;
    CleanupAnimationStateNetworkProvider();
}

void AnimationManager::Update()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    AnimationListManager<Animation>::Update(time->GetCurTime(), time->IsInsideFixedStep());
}

AnimationManager* GetAnimationManagerPtr()
{
    return s_AnimationManager;
}

AnimationManager& GetAnimationManager()
{
    return *s_AnimationManager;
}

void InitializeAnimationStateNetworkProvider()
{
    if (s_NetworkProvider == nullptr)
        s_NetworkProvider = VELTO_NEW(AnimationStateNetworkProvider, kMemAnimation)();
    SetIAnimationStateNetworkProvider(s_NetworkProvider);
}

void CleanupAnimationStateNetworkProvider()
{
    VELTO_DELETE(s_NetworkProvider, kMemAnimation);
    s_NetworkProvider = nullptr;
    SetIAnimationStateNetworkProvider(nullptr);
}
