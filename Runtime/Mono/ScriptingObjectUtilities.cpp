#include "Runtime/Mono/ScriptingObjectUtilities.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <dlfcn.h>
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

// A thread the runtime did not start joins the collector's table of threads when it attaches, and
// has to leave it before it ends: the collector stops the world by signalling every thread in the
// table and waits until each has answered, and the C library no longer reports a thread that has
// ended (pthread_kill answers 0 rather than ESRCH), so an ended thread left in the table stops the
// next collection for ever. The runtime's x86-64 build removes such a thread itself as it ends (with
// its thread-local allocation); its armhf build has none and leaves the thread in the table. There
// the engine removes it the way the runtime's own threads leave, once the thread has run everything.
struct CollectorThreadFunctions
{
    int (*isRegistered)() = nullptr;
    void (*leave)(void*) = nullptr;
    // The exit procedure marks a record finished rather than dropping it when the thread was not
    // created through the collector, and a later thread given the same descriptor would then find
    // that record, be taken as registered and collect as an unknown thread. The engine drops the
    // record under the collector's allocation lock once the exit procedure has run.
    void* (*callWithAllocLock)(void* (*)(void*), void*) = nullptr;
    void* (*lookupThread)(pthread_t) = nullptr;
    void (*deleteThread)(pthread_t) = nullptr;
};

CollectorThreadFunctions FindCollectorThreadFunctions()
{
    CollectorThreadFunctions functions;
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&mono_thread_attach), &info) == 0 || info.dli_fname == nullptr)
        return functions;
    void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr)
        return functions;
    // Where the runtime removes ended threads itself, a second removal would free its record twice.
    if (dlsym(library, "GC_thread_deregister_foreign") == nullptr)
    {
        functions.isRegistered = reinterpret_cast<int (*)()>(dlsym(library, "GC_thread_is_registered"));
        functions.leave = reinterpret_cast<void (*)(void*)>(dlsym(library, "GC_thread_exit_proc"));
        functions.callWithAllocLock
            = reinterpret_cast<void* (*)(void* (*)(void*), void*)>(dlsym(library, "GC_call_with_alloc_lock"));
        functions.lookupThread = reinterpret_cast<void* (*)(pthread_t)>(dlsym(library, "GC_lookup_thread"));
        functions.deleteThread = reinterpret_cast<void (*)(pthread_t)>(dlsym(library, "GC_delete_thread"));
        if (functions.isRegistered == nullptr || functions.leave == nullptr || functions.callWithAllocLock == nullptr
            || functions.lookupThread == nullptr || functions.deleteThread == nullptr)
            functions = CollectorThreadFunctions();
    }
    dlclose(library);
    return functions;
}

const CollectorThreadFunctions& GetCollectorThreadFunctions()
{
    static const CollectorThreadFunctions s_Functions = FindCollectorThreadFunctions();
    return s_Functions;
}

bool CollectorListsThisThread()
{
    const CollectorThreadFunctions& functions = GetCollectorThreadFunctions();
    return functions.isRegistered != nullptr && functions.isRegistered() != 0;
}

void* DropCollectorRecordOfThisThread(void*)
{
    const CollectorThreadFunctions& functions = GetCollectorThreadFunctions();
    const pthread_t self = pthread_self();
    if (functions.lookupThread(self) != nullptr)
        functions.deleteThread(self);
    return nullptr;
}

void LeaveCollector()
{
    if (!CollectorListsThisThread())
        return;
    const CollectorThreadFunctions& functions = GetCollectorThreadFunctions();
    functions.leave(nullptr);
    functions.callWithAllocLock(&DropCollectorRecordOfThisThread, nullptr);
}

int FindEntry(pthread_t self)
{
    for (int index = 0; index < kMaxAttachedThreads; ++index)
    {
        if (s_Attached[index].used && pthread_equal(s_Attached[index].thread, self))
            return index;
    }
    return -1;
}

// Lives as long as its thread; a thread's own objects go before the runtime's per-thread clean-up.
// A thread that ends still attached is detached here, so that its entry cannot make a later thread
// given the same descriptor look attached to the runtime.
struct ScriptingThreadEnd
{
    bool leaveCollector = false;
    ~ScriptingThreadEnd()
    {
        {
            std::lock_guard<std::mutex> lock(s_AttachLock);
            const int entry = FindEntry(pthread_self());
            if (entry >= 0)
            {
                scripting_thread_detach(s_Attached[entry].managed);
                s_Attached[entry] = AttachedThread();
            }
        }
        if (leaveCollector)
            LeaveCollector();
    }
};
thread_local ScriptingThreadEnd t_ScriptingThreadEnd;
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
        ScriptingThreadEnd& threadEnd = t_ScriptingThreadEnd;
        const bool listedBefore = CollectorListsThisThread();
        s_Attached[index].managed = scripting_thread_attach(domain);
        if (!listedBefore && CollectorListsThisThread())
            threadEnd.leaveCollector = true;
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
