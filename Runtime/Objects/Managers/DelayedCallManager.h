#pragma once

#include "Runtime/Core/Allocator/MemoryPool.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstddef>
#include <cstdint>
#include <set>

// Hands out the nodes of the delayed-call set from one process-wide pool of blocks exactly the
// size of a node, so scheduling never reaches the general heap. The pool is made on first use
// and lives until the static pools are destroyed at shut-down.
template<typename T>
class DelayedCallNodeAllocator
{
public:
    typedef T value_type;

    DelayedCallNodeAllocator() noexcept { }
    template<typename U>
    DelayedCallNodeAllocator(const DelayedCallNodeAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        if (count != 1)
            return static_cast<T*>(
                velto_malloc(count * sizeof(T), alignof(T), kMemPoolAlloc, kAllocateOptionNone, __FILE__, __LINE__));
        return static_cast<T*>(Pool().Allocate(sizeof(T)));
    }
    void deallocate(T* pointer, size_t count)
    {
        if (count != 1)
            velto_free(pointer, kMemPoolAlloc);
        else
            Pool().Deallocate(pointer);
    }

    template<typename U>
    bool operator==(const DelayedCallNodeAllocator<U>&) const noexcept
    {
        return true;
    }
    template<typename U>
    bool operator!=(const DelayedCallNodeAllocator<U>&) const noexcept
    {
        return false;
    }

private:
    static MemoryPool& Pool()
    {
        static MemoryPool* s_Pool = nullptr;
        if (s_Pool == nullptr)
        {
            s_Pool = VELTO_NEW(MemoryPool, kMemPoolAlloc)(
                false, "mempoolalloc", static_cast<int>(sizeof(T)), 32 * 1024, kMemPoolAlloc);
            MemoryPool::RegisterStaticMemoryPool(s_Pool);
        }
        return *s_Pool;
    }
};

// The engine's timer queue of calls on objects: script starts, invokes, coroutine resumption,
// download polling and delayed destruction. The player loop drains it at fixed places with a mode
// mask; a call runs only in a drain whose mask shares a bit with the call's mode.
class DelayedCallManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(DelayedCallManager, GlobalGameManager)

    typedef void DelayedCall(Object* object, void* userData);
    typedef void CleanupUserData(void* userData);
    typedef bool ShouldCancelCall(void* userData, void* cancelUserData);

    enum DelayedCallMode
    {
        kDelayedCallFixedStep = 1,
        kDelayedCallFrame = 2,
        kDelayedCallStartup = 4,
        kDelayedCallNextFrame = 8,
        kDelayedCallAfterLoad = 16,
        kDelayedCallEndOfFrame = 32,
        kDelayedCallOnClear = 64
    };

    struct Callback
    {
        double time; // seconds when due
        int frame; // earliest frame count it may run at; -1 for any
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCall* call;
        CleanupUserData* cleanup; // may be null
        PPtr<Object> object;
        int mode;
        int passIndex; // the drain count when it was scheduled
        // The object itself, when the scheduler held it live and entered in the id map, and the
        // map's erase count then: while nothing has left the map since, it is still the object at
        // its id. Null when only the id was given.
        Object* liveObject;
        uint32_t liveAtEraseCount;
    };

    // Due time only: equal times keep their insertion order.
    struct CompareTime
    {
        bool operator()(const Callback& left, const Callback& right) const { return left.time < right.time; }
    };
    typedef std::multiset<Callback, CompareTime, DelayedCallNodeAllocator<Callback>> Container;

    DelayedCallManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~DelayedCallManager() override;

    // Ends every call before the manager goes, then empties its context slot.
    void MainThreadCleanup() override;

    void Schedule(DelayedCall* call, PPtr<Object> object, float delay, void* userData, float repeatRate,
        CleanupUserData* cleanup, int mode);
    // The same for an object the caller holds, entered in the id map (a running script component
    // scheduling itself): the drain then calls it without looking its id up, unless an object has
    // been destroyed meanwhile. Every frame's coroutine resumption comes this way.
    void ScheduleForLiveObject(DelayedCall* call, Object& object, float delay, void* userData, float repeatRate,
        CleanupUserData* cleanup, int mode);
    // The drain.
    void Update(int modeMask);

    bool HasDelayedCall(
        PPtr<Object> object, DelayedCall* call, ShouldCancelCall* filter = nullptr, void* filterData = nullptr) const;
    // Each removal below runs the call's clean-up.
    void CancelCallDelayed(
        PPtr<Object> object, DelayedCall* call, ShouldCancelCall* filter = nullptr, void* filterData = nullptr);
    void CancelCallDelayed2(PPtr<Object> object, DelayedCall* call, DelayedCall* otherCall);
    void CancelAllCallDelayed(PPtr<Object> object);

    // Erase the node (advancing the drain position past it first); Remove then runs the clean-up.
    void Remove(Container::iterator position);
    void RemoveNoCleanup(Container::iterator position);

    // Invokes the calls marked kDelayedCallOnClear whose objects exist, runs every clean-up once
    // and leaves the set empty.
    void ClearAll();

    size_t GetCallCount() const { return m_CallObjects.size(); }

private:
    template<class Match>
    void RemoveMatching(const Match& match);
    Callback MakeCallback(DelayedCall* call, PPtr<Object> object, float delay, void* userData, float repeatRate,
        CleanupUserData* cleanup, int mode) const;
    void Insert(const Callback& callback);
    // The callback's object if it still exists, else null.
    static Object* FindObject(const Callback& callback);

    Container m_CallObjects;
    Container::iterator m_NextIterator;
    int m_PassIndex;
};

// The manager in its context slot; null before the global managers load.
DelayedCallManager* GetDelayedCallManagerPtr();
DelayedCallManager& GetDelayedCallManager();

// Schedules callback(object, userData) after delay seconds: once, or every repeatRate seconds
// when the rate is not 0. cleanup(userData) runs when the call ends for good.
void CallDelayed(DelayedCallManager::DelayedCall* callback, PPtr<Object> object, float delay = -1.0f,
    void* userData = nullptr, float repeatRate = 0.0f, DelayedCallManager::CleanupUserData* cleanup = nullptr,
    int mode = DelayedCallManager::kDelayedCallFixedStep | DelayedCallManager::kDelayedCallFrame);
// The same through ScheduleForLiveObject.
void CallDelayedForLiveObject(DelayedCallManager::DelayedCall* callback, Object& object, float delay, void* userData,
    float repeatRate, DelayedCallManager::CleanupUserData* cleanup, int mode);

void RegisterClass_DelayedCallManager();
