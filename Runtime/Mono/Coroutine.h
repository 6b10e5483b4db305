#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class AsyncOperation;
class MonoBehaviour;
class Object;

// One running managed enumerator of a script component. Counted: the creator until creation
// ends, a running step, and every pending continuation each hold one reference.
class Coroutine
{
public:
    Coroutine();
    ~Coroutine();

    void Run();
    bool InvokeMoveNext(MonoObject** exception);
    void ProcessCoroutineCurrent();
    void HandleIEnumerableCurrentReturnValue(MonoObject* value);
    void SetMoveNextMethod(const ScriptingMethodMono& method) { m_MoveNext = method; }
    void SetCurrentMethod(const ScriptingMethodMono& method) { m_Current = method; }

    static void ContinueCoroutine(Object* object, void* userData);
    static void CleanupCoroutine(void* userData);
    static void CleanupCoroutineGC(void* userData);
    static bool CompareCoroutineMethodName(void* userData, void* name);
    static bool CompareCoroutineEnumerator(void* userData, void* enumerator);
    static bool CompareCoroutineDirect(void* userData, void* other);

    // Takes the coroutine off its behaviour: unlisted, no behaviour, its wait dropped.
    void Detach();
    // Marks the coroutine as referenced by managed code and wraps it.
    MonoObject* WrapForManaged();

    ListNode<Coroutine> m_ListNode;
    MonoObject* m_CoroutineEnumerator;
    uint32_t m_CoroutineEnumeratorGCHandle;
    ScriptingMethodMono m_CoroutineMethod;
    ScriptingMethodMono m_MoveNext;
    ScriptingMethodMono m_Current;
    MonoBehaviour* m_Behaviour;
    int m_RefCount;
    // Shared with the finalizer thread, under the ownership lock: a managed wrapper points here.
    bool m_IsReferencedByMono;
    bool m_DoneRunning;
    // Also shared, under the lock: the main thread is done with the coroutine, and from then on
    // only its wrapper's finalizer touches it. Everything else belongs to the main thread.
    bool m_Released;
    Coroutine* m_WaitingFor;
    Coroutine* m_ContinueWhenFinished;
    AsyncOperation* m_AsyncOperation;

private:
    void ContinueNextFrame();
    void Schedule(float delay, int mode);
};

// The coroutine a managed Coroutine object points to, or null.
Coroutine* CoroutineFromManaged(MonoObject* managed);
