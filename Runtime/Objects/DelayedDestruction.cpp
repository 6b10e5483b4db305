#include "Runtime/Objects/DelayedDestruction.h"

#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/ObjectDestruction.h"

namespace
{
void DestroySingleObjectIgnoringDependencies(Object* object, bool)
{
    DestroySingleObject(object);
}

HighLevelDestroyFunction s_HighLevelDestroy = &DestroySingleObjectIgnoringDependencies;
} // namespace

void SetHighLevelDestroyFunction(HighLevelDestroyFunction function)
{
    s_HighLevelDestroy = function != nullptr ? function : &DestroySingleObjectIgnoringDependencies;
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
