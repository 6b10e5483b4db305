#include "Runtime/Bindings/ScriptingAsyncOperation.h"

#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Core/Misc/AsyncOperation.h"
#include "Runtime/Mono/CoreScriptingClasses.h"

MonoObject* CreateScriptingAsyncOperation(AsyncOperation* operation)
{
    if (operation == nullptr)
        return nullptr;
    MonoClass* klass = GetCoreScriptingClasses().asyncOperation;
    MonoObject* managed = klass != nullptr ? scripting_object_new(klass) : nullptr;
    if (managed == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    ScriptingObjectWithIntPtrField<AsyncOperation>(managed).SetPtr(operation);
    return managed;
}
