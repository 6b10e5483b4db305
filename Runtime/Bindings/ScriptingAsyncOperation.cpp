// The progress object scripts hold for asynchronous loads: its making and its internal calls.
#include "Runtime/Bindings/ScriptingAsyncOperation.h"
#include "VeltoEngineAsyncOperationBindings.gen.h"

#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/AsyncOperation.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingExceptions.h"

MonoObject* CreateScriptingAsyncOperation(AsyncOperation* operation)
{
    return CreateScriptingAsyncOperation(operation, GetCoreScriptingClasses().asyncOperation);
}

MonoObject* CreateScriptingAsyncOperation(AsyncOperation* operation, MonoClass* klass)
{
    if (operation == nullptr)
        return nullptr;
    MonoObject* managed = klass != nullptr ? scripting_object_new(klass) : nullptr;
    if (managed == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    ScriptingObjectWithIntPtrField<AsyncOperation>(managed).SetPtr(operation);
    return managed;
}

namespace
{
// The operation behind a script object; null with the exception pending when there is none.
AsyncOperation* LiveOperation(const ScriptingObjectWithIntPtrField<AsyncOperation>& self)
{
    AsyncOperation* operation = self.GetPtr();
    if (operation == nullptr)
        Scripting::RaiseNullException("GetRef");
    return operation;
}
} // namespace

// The finalizer's release of the reference the object was made with. The field is cleared first:
// a later call (another finalizer reaching the object, a second release) then raises "GetRef"
// instead of using or freeing the operation again.
void AsyncOperation_CUSTOM_InternalDestroy(ScriptingObjectWithIntPtrField<AsyncOperation> self)
{
    AsyncOperation* operation = self.GetPtr();
    if (operation == nullptr)
        return;
    self.SetPtr(nullptr);
    operation->Release();
}

bool AsyncOperation_Get_Custom_PropIsDone(ScriptingObjectWithIntPtrField<AsyncOperation> self)
{
    AsyncOperation* operation = LiveOperation(self);
    return operation != nullptr && operation->IsDone();
}

float AsyncOperation_Get_Custom_PropProgress(ScriptingObjectWithIntPtrField<AsyncOperation> self)
{
    AsyncOperation* operation = LiveOperation(self);
    return operation != nullptr ? operation->GetProgress() : 0.0f;
}

int AsyncOperation_Get_Custom_PropPriority(ScriptingObjectWithIntPtrField<AsyncOperation> self)
{
    AsyncOperation* operation = LiveOperation(self);
    return operation != nullptr ? operation->GetPriority() : 0;
}

void AsyncOperation_Set_Custom_PropPriority(ScriptingObjectWithIntPtrField<AsyncOperation> self, int value)
{
    AsyncOperation* operation = LiveOperation(self);
    if (operation == nullptr)
        return;
    if (value < 0)
    {
        ErrorString("Priority can't be set to negative value");
        value = 0;
    }
    operation->SetPriority(value);
}

bool AsyncOperation_Get_Custom_PropAllowSceneActivation(ScriptingObjectWithIntPtrField<AsyncOperation> self)
{
    AsyncOperation* operation = LiveOperation(self);
    return operation != nullptr && operation->GetAllowSceneActivation();
}

void AsyncOperation_Set_Custom_PropAllowSceneActivation(ScriptingObjectWithIntPtrField<AsyncOperation> self, bool value)
{
    if (AsyncOperation* operation = LiveOperation(self))
        operation->SetAllowSceneActivation(value);
}
