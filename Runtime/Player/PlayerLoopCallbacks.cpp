#include "Runtime/Player/PlayerLoopCallbacks.h"

// Zero-initialised static storage: every slot is null before any constructor runs.
PlayerLoopCallbacks gPlayerLoopCallbacks;
