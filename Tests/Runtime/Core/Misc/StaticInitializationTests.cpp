// What the engine's source files establish while the library loads: registry records, constants
// and allocation-free statics, nothing that needs a manager. The checks run in a freshly started
// copy of the test program, so no other test has touched the process-wide state.
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Misc/RuntimeStatic.h"
#include "Runtime/Core/Misc/UserAuthorizationManager.h"
#include "Runtime/Core/Threads/MessageLoop.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/EventManager.h"
#include "Runtime/Objects/ObjectModel/MessageIdentifier.h"
#include "Runtime/Serialization/CommonString.h"
#include "Tests/Helpers/DeathTestStyle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <unistd.h>

namespace
{
// Test files are initialised before the library's files (they come first on the link line), so this
// record is registered before the registry's own file is initialised: a registry that is not
// constant-initialised would wipe it.
void LoadTimeRecordCleanup(void*) { }
RegisterRuntimeInitializeAndCleanup s_LoadTimeRecord(nullptr, &LoadTimeRecordCleanup, 0, nullptr);

struct HolderState
{
    MemLabelIdentifier label;
    size_t alignment;
    bool built;
};

template<class T>
HolderState InspectHolder(void* userData)
{
    const RuntimeStatic<T>& holder = *static_cast<const RuntimeStatic<T>*>(userData);
    return HolderState { holder.GetLabel(), holder.GetAlignment(), holder.IsInitialized() };
}

struct ExpectedRecord
{
    const char* name;
    RuntimeCallbackFunction initialize; // null: built on first use
    RuntimeCallbackFunction cleanup;
    int order;
    HolderState (*inspect)(void* userData); // null: not a RuntimeStatic holder
    MemLabelIdentifier holderLabel;
};

const ExpectedRecord kExpectedRecords[] = {
    { "record of a file initialised before the registry's", nullptr, &LoadTimeRecordCleanup, 0, nullptr, kMemDefault },
    { "object registry", &BaseObjectManager::StaticInitialize, &BaseObjectManager::StaticDestroy, 0, nullptr,
        kMemDefault },
    { "message identifiers", &MessageIdentifier::StaticInitialize, &MessageIdentifier::StaticDestroy, 0, nullptr,
        kMemDefault },
    { "common strings", &CommonStringTable::StaticInitialize, &CommonStringTable::StaticCleanup, 0, nullptr,
        kMemDefault },
    { "event manager", &RuntimeStatic<EventManager>::StaticInitialize, &RuntimeStatic<EventManager>::StaticDestroy, 0,
        &InspectHolder<EventManager>, kMemManager },
    { "module manager", nullptr, &RuntimeStatic<ModuleManager>::StaticDestroy, 0, &InspectHolder<ModuleManager>,
        kMemManager },
    { "message loop", &RuntimeStatic<MessageLoop>::StaticInitialize, &RuntimeStatic<MessageLoop>::StaticDestroy, 0,
        &InspectHolder<MessageLoop>, kMemMessageLoop },
};

int Failures = 0;
void Fail(const char* what, const char* name)
{
    fprintf(stderr, "%s: %s\n", name, what);
    ++Failures;
}

const OrderedCallback* FindRecord(const ExpectedRecord& expected, int* count)
{
    const RuntimeInitializeAndCleanupRegistry& registry = RuntimeInitializeAndCleanupRegistry::GetGlobal();
    const OrderedCallback* found = nullptr;
    *count = 0;
    for (int i = 0; i < registry.GetRecordCount(); ++i)
    {
        const OrderedCallback& record = registry.GetRecord(i);
        if (record.m_Cleanup == expected.cleanup)
        {
            found = &record;
            ++*count;
        }
    }
    return found;
}

int CheckLoadTimeState()
{
    const RuntimeInitializeAndCleanupRegistry& registry = RuntimeInitializeAndCleanupRegistry::GetGlobal();
    for (int i = 0; i < registry.GetRecordCount(); ++i)
        if (registry.GetRecord(i).m_Initialized)
            Fail("a record ran before start-up", "registry");

    for (const ExpectedRecord& expected : kExpectedRecords)
    {
        int count = 0;
        const OrderedCallback* record = FindRecord(expected, &count);
        if (count != 1)
        {
            Fail(count == 0 ? "record missing" : "record registered more than once", expected.name);
            continue;
        }
        if (record->m_Initialize != expected.initialize)
            Fail("wrong start-up function", expected.name);
        if (record->m_Order != expected.order)
            Fail("wrong order number", expected.name);
        if (expected.inspect != nullptr)
        {
            const HolderState holder = expected.inspect(record->m_UserData);
            if (holder.label != expected.holderLabel)
                Fail("wrong memory label", expected.name);
            if (holder.built)
                Fail("built while loading", expected.name);
            if (holder.alignment != 16)
                Fail("alignment is not 16", expected.name);
        }
    }

    for (int slot = 0; slot < kManagerCount; ++slot)
        if (GetManagerContext().m_Managers[slot] != nullptr)
            Fail("a manager slot is filled while loading", "manager context");
    if (!pthread_equal(Thread::mainThreadId, Thread::GetCurrentThreadID()))
        Fail("not the loading thread", "main thread id");
    if (GetUserAuthorizationManager().GetGrantedModes() != 3
        || GetUserAuthorizationManager().GetAuthorizationRequestMode())
        Fail("not constructed with both modes granted and nothing pending", "user authorization");

    // An object reached through its getter before the registry runs is made by the getter, and the
    // registry's pass does not make it again.
    EventManager* early = &GetEventManager();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    if (&GetEventManager() != early)
        Fail("made twice", "event manager");
    if (GetMessageLoopPtr() == nullptr)
        Fail("not made by the registry", "message loop");
    for (const ExpectedRecord& expected : kExpectedRecords)
    {
        int count = 0;
        const OrderedCallback* record = FindRecord(expected, &count);
        if (record != nullptr && expected.initialize != nullptr && !record->m_Initialized)
            Fail("did not run at start-up", expected.name);
    }
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    if (GetMessageLoopPtr() != nullptr)
        Fail("not destroyed by the clean-up", "message loop");
    return Failures;
}

TEST(StaticInitializationDeathTest, LoadTimeRegistersRecordsAndBuildsNothing)
{
    VELTO_SKIP_WITHOUT_FRESH_CHILDREN();
    EXPECT_EXIT(_exit(CheckLoadTimeState() == 0 ? 0 : 1), testing::ExitedWithCode(0), "");
}
} // namespace
