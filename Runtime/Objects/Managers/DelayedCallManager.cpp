#include "Runtime/Objects/Managers/DelayedCallManager.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TimeSource.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/InstanceIDMap.h"

#include <algorithm>
#include <cfloat>
#include <iterator>

DelayedCallManager::DelayedCallManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_NextIterator(m_CallObjects.end())
    , m_PassIndex(0)
{
}

DelayedCallManager::~DelayedCallManager()
{
    // Normally empty already (MainThreadCleanup); nodes left over still go back to the pool.
    m_CallObjects.clear();
}

void DelayedCallManager::MainThreadCleanup()
{
    ClearAll();
    Super::MainThreadCleanup();
}

DelayedCallManager::Callback DelayedCallManager::MakeCallback(DelayedCall* call, PPtr<Object> object, float delay,
    void* userData, float repeatRate, CleanupUserData* cleanup, int mode) const
{
    const TimeSource& clock = GetTimeSource();
    double base = (mode & kDelayedCallFixedStep) != 0 ? clock.GetFixedTime() : DBL_MAX;
    if ((mode & kDelayedCallFrame) != 0)
        base = std::min(base, clock.GetFrameTime());
    if ((mode & (kDelayedCallFixedStep | kDelayedCallFrame)) == 0)
        base = clock.GetActiveTime();

    Callback callback;
    callback.time = base + static_cast<double>(delay);
    callback.frame = (mode & kDelayedCallNextFrame) != 0 ? clock.GetFrameCount() + 1 : -1;
    callback.repeatRate = repeatRate;
    callback.repeat = repeatRate != 0.0f;
    callback.userData = userData;
    callback.call = call;
    callback.cleanup = cleanup;
    callback.object = object;
    callback.mode = mode;
    callback.passIndex = m_PassIndex;
    callback.liveObject = nullptr;
    callback.liveAtEraseCount = 0;
    return callback;
}

void DelayedCallManager::Insert(const Callback& callback)
{
    // Most calls are due no earlier than every call already queued (the next frame's resumptions):
    // those go at the end without a walk down the tree. Equal times keep their insertion order
    // either way.
    if (m_CallObjects.empty() || !(callback.time < m_CallObjects.rbegin()->time))
        m_CallObjects.insert(m_CallObjects.end(), callback);
    else
        m_CallObjects.insert(callback);
}

Object* DelayedCallManager::FindObject(const Callback& callback)
{
    if (callback.liveObject != nullptr && GetInstanceIDMapEraseCount() == callback.liveAtEraseCount)
        return callback.liveObject;
    return Object::IDToPointer(callback.object.GetInstanceID());
}

void DelayedCallManager::Schedule(DelayedCall* call, PPtr<Object> object, float delay, void* userData, float repeatRate,
    CleanupUserData* cleanup, int mode)
{
    Insert(MakeCallback(call, object, delay, userData, repeatRate, cleanup, mode));
}

void DelayedCallManager::ScheduleForLiveObject(DelayedCall* call, Object& object, float delay, void* userData,
    float repeatRate, CleanupUserData* cleanup, int mode)
{
    Callback callback = MakeCallback(call, PPtr<Object>(&object), delay, userData, repeatRate, cleanup, mode);
    callback.liveObject = &object;
    callback.liveAtEraseCount = GetInstanceIDMapEraseCount();
    Insert(callback);
}

void DelayedCallManager::Update(int modeMask)
{
    const TimeSource& clock = GetTimeSource();
    const double now = clock.GetActiveTime();
    const int frame = clock.GetFrameCount();
    ++m_PassIndex;

    Container::iterator it = m_CallObjects.begin();
    while (it != m_CallObjects.end() && it->time <= now)
    {
        m_NextIterator = std::next(it);
        const Callback& callback = *it;
        if ((callback.mode & modeMask) == 0 || callback.passIndex == m_PassIndex || callback.frame > frame)
        {
            it = m_NextIterator;
            continue;
        }
        Object* object = FindObject(callback);
        if (object == nullptr)
        {
            Remove(it);
            it = m_NextIterator;
            continue;
        }

        Callback copy = callback;
        if (copy.repeat)
        {
            copy.time += copy.repeatRate;
            if ((copy.mode & kDelayedCallNextFrame) != 0)
                copy.frame = frame + 1;
            Container::iterator again = m_CallObjects.insert(copy);
            // A copy that lands between this call and the next one is still visited by this
            // drain, so a call that fell behind catches up; one that moved backwards (a negative
            // rate) or not at all waits for the next drain, so the drain always ends.
            const bool movedForward = copy.time > callback.time;
            if (movedForward && (m_NextIterator == m_CallObjects.end() || copy.time < m_NextIterator->time))
                m_NextIterator = again;
            m_CallObjects.erase(it);
            copy.call(object, copy.userData);
        }
        else
        {
            m_CallObjects.erase(it);
            copy.call(object, copy.userData);
            if (copy.cleanup != nullptr)
                copy.cleanup(copy.userData);
        }
        it = m_NextIterator;
    }
    m_NextIterator = m_CallObjects.end();
}

void DelayedCallManager::RemoveNoCleanup(Container::iterator position)
{
    if (position == m_NextIterator)
        ++m_NextIterator;
    m_CallObjects.erase(position);
}

void DelayedCallManager::Remove(Container::iterator position)
{
    CleanupUserData* cleanup = position->cleanup;
    void* userData = position->userData;
    RemoveNoCleanup(position);
    if (cleanup != nullptr)
        cleanup(userData);
}

template<class Match>
void DelayedCallManager::RemoveMatching(const Match& match)
{
    // All matches leave the set before any clean-up runs: a clean-up may cancel or schedule
    // calls itself, which must not invalidate this walk.
    struct Ended
    {
        CleanupUserData* cleanup;
        void* userData;
    };
    dynamic_array<Ended> ended(kMemTempAlloc);
    Container::iterator it = m_CallObjects.begin();
    while (it != m_CallObjects.end())
    {
        Container::iterator next = std::next(it);
        if (match(*it))
        {
            if (it->cleanup != nullptr)
                ended.push_back(Ended { it->cleanup, it->userData });
            RemoveNoCleanup(it);
        }
        it = next;
    }
    for (const Ended& call : ended)
        call.cleanup(call.userData);
}

bool DelayedCallManager::HasDelayedCall(
    PPtr<Object> object, DelayedCall* call, ShouldCancelCall* filter, void* filterData) const
{
    for (const Callback& callback : m_CallObjects)
    {
        if (callback.object == object && callback.call == call
            && (filter == nullptr || filter(callback.userData, filterData)))
            return true;
    }
    return false;
}

void DelayedCallManager::CancelCallDelayed(
    PPtr<Object> object, DelayedCall* call, ShouldCancelCall* filter, void* filterData)
{
    RemoveMatching(
        [&](const Callback& callback)
        {
            return callback.object == object && callback.call == call
                && (filter == nullptr || filter(callback.userData, filterData));
        });
}

void DelayedCallManager::CancelCallDelayed2(PPtr<Object> object, DelayedCall* call, DelayedCall* otherCall)
{
    RemoveMatching([&](const Callback& callback)
        { return callback.object == object && (callback.call == call || callback.call == otherCall); });
}

void DelayedCallManager::CancelAllCallDelayed(PPtr<Object> object)
{
    RemoveMatching([&](const Callback& callback) { return callback.object == object; });
}

void DelayedCallManager::ClearAll()
{
    // The calls are taken out first, so what the callbacks and clean-ups do to the set cannot
    // reach the nodes being walked, and none of them ends twice.
    Container ending;
    ending.swap(m_CallObjects);
    m_NextIterator = m_CallObjects.end();
    while (!ending.empty())
    {
        const Callback callback = *ending.begin();
        ending.erase(ending.begin());
        if ((callback.mode & kDelayedCallOnClear) != 0)
        {
            if (Object* object = Object::IDToPointer(callback.object.GetInstanceID()))
                callback.call(object, callback.userData);
        }
        if (callback.cleanup != nullptr)
            callback.cleanup(callback.userData);
    }
    // Calls made while clearing are ended too, without their callbacks, so clearing finishes.
    RemoveMatching([](const Callback&) { return true; });
    m_NextIterator = m_CallObjects.end();
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetManagerPtrFromContext(kDelayedCallManager));
}

DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}

void CallDelayed(DelayedCallManager::DelayedCall* callback, PPtr<Object> object, float delay, void* userData,
    float repeatRate, DelayedCallManager::CleanupUserData* cleanup, int mode)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
    {
        // Before the global managers load or after the manager is gone; the call can never run, so
        // it ends now.
        ErrorString("CallDelayed before the DelayedCallManager exists; the call is dropped.");
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    manager->Schedule(callback, object, delay, userData, repeatRate, cleanup, mode);
}

void CallDelayedForLiveObject(DelayedCallManager::DelayedCall* callback, Object& object, float delay, void* userData,
    float repeatRate, DelayedCallManager::CleanupUserData* cleanup, int mode)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->ScheduleForLiveObject(callback, object, delay, userData, repeatRate, cleanup, mode);
    else
        CallDelayed(callback, PPtr<Object>(&object), delay, userData, repeatRate, cleanup, mode);
}

IMPLEMENT_OBJECT_CLASS(DelayedCallManager)

void RegisterClass_DelayedCallManager()
{
    Object::RegisterInitializeClassCallback(
        kClassIDDelayedCallManager, &DelayedCallManager::RegisterClass, nullptr, nullptr, nullptr);
}
