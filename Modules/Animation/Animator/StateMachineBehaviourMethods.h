#pragma once

// Registers the script method slots of the state machine behaviour callbacks ("OnStateEnter" to
// "OnStateIK", "OnStateMachineEnter" and "OnStateMachineExit") with the checks of their parameter
// lists. The Animator calls it while classes are initialised, before any script class is cached:
// caches built earlier do not see the slots.
void RegisterStateMachineBehaviourMethods();
// Empties the slots again (the Animator's class cleanup).
void UnregisterStateMachineBehaviourMethods();
