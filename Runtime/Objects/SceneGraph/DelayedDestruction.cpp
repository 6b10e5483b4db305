#include "Runtime/Objects/SceneGraph/DelayedDestruction.h"

#include "Runtime/Objects/Managers/DelayedCallManager.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

namespace
{
// Game objects go with their hierarchy, components only when nothing depends on them.
HighLevelDestroyFunction s_HighLevelDestroy = &Velto::DestroyObjectHighLevel;
} // namespace

void SetHighLevelDestroyFunction(HighLevelDestroyFunction function)
{
    s_HighLevelDestroy = function != nullptr ? function : &Velto::DestroyObjectHighLevel;
}

void DelayedDestroyCallback(Object* object, void*)
{
    s_HighLevelDestroy(object, false);
}

void DestroyObjectDelayed(Object* object, float delay)
{
    CallDelayed(&DelayedDestroyCallback, PPtr<Object>(object), delay, nullptr, 0.0f, nullptr,
        DelayedCallManager::kDelayedCallFixedStep | DelayedCallManager::kDelayedCallFrame
            | DelayedCallManager::kDelayedCallOnClear);
}
