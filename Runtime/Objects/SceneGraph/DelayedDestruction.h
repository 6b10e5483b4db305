#pragma once

class Object;

// Destroys object (null: nothing) after delay seconds, in whichever fixed-step or frame drain of
// the delayed calls first finds it due; a destruction still pending when the delayed calls are
// cleared runs then. The object stays fully alive until then.
void DestroyObjectDelayed(Object* object, float delay);

// The delayed call itself: destroys the object the way scripts do, with the dependency check.
void DelayedDestroyCallback(Object* object, void* userData);

// How DelayedDestroyCallback destroys: (object, skip dependency check). The game-object layer
// installs its script-level destroy here; until then single objects are destroyed directly.
typedef void (*HighLevelDestroyFunction)(Object* object, bool skipDependencyCheck);
void SetHighLevelDestroyFunction(HighLevelDestroyFunction function);
