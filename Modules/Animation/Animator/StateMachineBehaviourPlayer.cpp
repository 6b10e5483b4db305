#include "Modules/Animation/Animator/StateMachineBehaviourPlayer.h"

bool StateMachineBehaviourPlayer::FireStateMachineBehaviour(uint32_t, int32_t, uint32_t)
{
    // The player holds no behaviour objects of its own yet: nothing is called.
    return false;
}
