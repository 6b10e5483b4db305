#include "Runtime/Mono/ScriptingObjectUtilities.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <mutex>
#include <pthread.h>

namespace Scripting
{
MonoObject* ConnectScriptingWrapperToObject(MonoObject* wrapper, Object* object)
{
    Object::LockObjectCreation();
    MonoObject* existing = reinterpret_cast<MonoObject*>(object->GetCachedScriptingObject());
    if (existing != nullptr)
    {
        Object::UnlockObjectCreation();
        return existing;
    }
    SetCachedPtrOnScriptingWrapper(wrapper, object);
    SetInstanceIDOnScriptingWrapper(wrapper, object->GetInstanceID());
    object->SetCachedScriptingObject(reinterpret_cast<ScriptingObjectPtr>(wrapper));
    Object::UnlockObjectCreation();
    return wrapper;
}

MonoObject* ScriptingWrapperFor(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (MonoObject* cached = reinterpret_cast<MonoObject*>(object->GetCachedScriptingObject()))
        return cached;
    if (object->GetClassID() == kMonoBehaviourClassID)
        return nullptr;
    MonoObject* wrapper = InstantiateScriptingWrapperForClassID(object->GetClassID());
    return wrapper != nullptr ? ConnectScriptingWrapperToObject(wrapper, object) : nullptr;
}

MonoObject* GetScriptingWrapperForInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    PPtr<Object> reference(instanceID);
    return ScriptingWrapperFor(reference);
}

MonoArray* CreateScriptingArrayFromScriptingObjects(MonoObject** objects, int count, MonoClass* klass)
{
    MonoArray* array = mono_array_new(mono_domain_get(), klass, static_cast<uintptr_t>(count));
    for (int index = 0; index < count; ++index)
        *reinterpret_cast<MonoObject**>(mono_array_addr_with_size(array, sizeof(MonoObject*), index)) = objects[index];
    return array;
}

void LogException(MonoObject* exception, int instanceID, const std::string& prefix)
{
    StackTraceInfo info;
    scripting_stack_trace_info_for(exception, info);
    const std::string message = prefix.empty() ? info.condition : prefix + info.condition;
    DebugStringToFilePostprocessedStacktrace(message.c_str(), info.stackTrace.c_str(), info.processedStackTrace.c_str(),
        info.errorNum, info.file.c_str(), info.line, kLogModeScriptingException, instanceID, 0, nullptr);
}
} // namespace Scripting

namespace
{
const int kMaxAttachedThreads = 4;

struct AttachedThread
{
    pthread_t thread;
    bool used;
    MonoThread* managed;
    int count;
};

std::mutex s_AttachLock;
AttachedThread s_Attached[kMaxAttachedThreads];
int s_NextHandle = 1;
int s_Handles[kMaxAttachedThreads];

int FindEntry(pthread_t self)
{
    for (int index = 0; index < kMaxAttachedThreads; ++index)
    {
        if (s_Attached[index].used && pthread_equal(s_Attached[index].thread, self))
            return index;
    }
    return -1;
}
} // namespace

int AttachScriptingThread(MonoDomain* domain)
{
    std::lock_guard<std::mutex> lock(s_AttachLock);
    const pthread_t self = pthread_self();
    const int existing = FindEntry(self);
    if (existing >= 0)
    {
        ++s_Attached[existing].count;
        return s_Handles[existing];
    }
    for (int index = 0; index < kMaxAttachedThreads; ++index)
    {
        if (s_Attached[index].used)
            continue;
        s_Attached[index].thread = self;
        s_Attached[index].used = true;
        s_Attached[index].managed = scripting_thread_attach(domain);
        s_Attached[index].count = 1;
        s_Handles[index] = s_NextHandle++;
        return s_Handles[index];
    }
    return 0;
}

bool DetachScriptingThread(int)
{
    std::lock_guard<std::mutex> lock(s_AttachLock);
    const int entry = FindEntry(pthread_self());
    if (entry < 0)
        return false;
    if (--s_Attached[entry].count == 0)
    {
        scripting_thread_detach(s_Attached[entry].managed);
        s_Attached[entry] = AttachedThread();
    }
    return true;
}
