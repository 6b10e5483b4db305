#pragma once

#include "Modules/Animation/Legacy/AnimationListManager.h"

class Animation;

// Steps every playing legacy Animation from the player loop: the frame list once per frame, the
// animate-physics list once per fixed step.
class AnimationManager : public AnimationListManager<Animation>
{
public:
    // Creates the manager, fills the loop's animation slots and publishes the network provider.
    static void InitializeClass();
    static void CleanupClass();
    // Reads the active time and whether the fixed step runs from the time manager.
    void Update();
};

// Null before class initialisation and after clean-up.
AnimationManager* GetAnimationManagerPtr();
AnimationManager& GetAnimationManager();

void InitializeAnimationStateNetworkProvider();
void CleanupAnimationStateNetworkProvider();
