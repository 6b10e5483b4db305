#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
// Each record's user data is a Probe; the journal records "i<id>" and "c<id>" in call order.
struct Probe;
struct Journal
{
    std::string calls;
};

struct Probe
{
    Journal* journal;
    char id;
    RuntimeInitializeAndCleanupRegistry* registry; // for initialisers that register more records
    Probe* registerFromInitializer;
};

void RecordInitialize(void* userData)
{
    Probe* probe = static_cast<Probe*>(userData);
    probe->journal->calls += 'i';
    probe->journal->calls += probe->id;
}

void RecordCleanup(void* userData)
{
    Probe* probe = static_cast<Probe*>(userData);
    probe->journal->calls += 'c';
    probe->journal->calls += probe->id;
}

void RecordInitializeAndRegister(void* userData)
{
    RecordInitialize(userData);
    Probe* probe = static_cast<Probe*>(userData);
    probe->registry->Register(&RecordInitialize, &RecordCleanup, -100, probe->registerFromInitializer);
}

class RuntimeInitializeAndCleanupRegistryTest : public testing::Test
{
protected:
    std::unique_ptr<RuntimeInitializeAndCleanupRegistry> m_Registry { new RuntimeInitializeAndCleanupRegistry() };
    Journal m_Journal;

    Probe MakeProbe(char id) { return Probe { &m_Journal, id, m_Registry.get(), nullptr }; }
};
} // namespace

TEST_F(RuntimeInitializeAndCleanupRegistryTest, EmptyRegistryPassesDoNothing)
{
    m_Registry->ExecuteInitializations();
    m_Registry->ExecuteCleanup();
    EXPECT_EQ(0, m_Registry->GetRecordCount());
}

TEST_F(RuntimeInitializeAndCleanupRegistryTest, InitializersRunByAscendingOrderAndCleanupsInReverse)
{
    Probe plusOne = MakeProbe('A'), minusOne = MakeProbe('B'), zero = MakeProbe('C');
    m_Registry->Register(&RecordInitialize, &RecordCleanup, 1, &plusOne);
    m_Registry->Register(&RecordInitialize, &RecordCleanup, -1, &minusOne);
    m_Registry->Register(&RecordInitialize, &RecordCleanup, 0, &zero);

    m_Registry->ExecuteInitializations();
    EXPECT_EQ("iBiCiA", m_Journal.calls);

    m_Journal.calls.clear();
    m_Registry->ExecuteCleanup();
    EXPECT_EQ("cAcCcB", m_Journal.calls);
}

TEST_F(RuntimeInitializeAndCleanupRegistryTest, SecondPassRunsOnlyRecordsAddedSinceTheFirst)
{
    Probe first = MakeProbe('A'), later = MakeProbe('B');
    m_Registry->Register(&RecordInitialize, &RecordCleanup, 5, &first);
    m_Registry->ExecuteInitializations();

    // A lower order sorts the new record in front of the one that already ran.
    m_Registry->Register(&RecordInitialize, &RecordCleanup, -5, &later);
    m_Registry->ExecuteInitializations();
    m_Registry->ExecuteInitializations();
    EXPECT_EQ("iAiB", m_Journal.calls);
}

TEST_F(RuntimeInitializeAndCleanupRegistryTest, RecordRegisteredByAnInitializerRunsInTheSamePassAfterTheOthers)
{
    Probe registering = MakeProbe('A'), other = MakeProbe('B'), added = MakeProbe('N');
    registering.registerFromInitializer = &added;
    m_Registry->Register(&RecordInitializeAndRegister, &RecordCleanup, 0, &registering);
    m_Registry->Register(&RecordInitialize, &RecordCleanup, 1, &other);

    m_Registry->ExecuteInitializations();
    // The added record has the lowest order, yet it runs last: it is appended unsorted.
    EXPECT_EQ("iAiBiN", m_Journal.calls);
    EXPECT_EQ(3, m_Registry->GetRecordCount());
}

TEST_F(RuntimeInitializeAndCleanupRegistryTest, NullInitializerIsSkippedButItsCleanupRuns)
{
    Probe withoutInit = MakeProbe('A'), withoutCleanup = MakeProbe('B');
    m_Registry->Register(nullptr, &RecordCleanup, 0, &withoutInit);
    m_Registry->Register(&RecordInitialize, nullptr, 1, &withoutCleanup);

    m_Registry->ExecuteInitializations();
    m_Registry->ExecuteCleanup();
    EXPECT_EQ("iBcA", m_Journal.calls);
}

TEST_F(RuntimeInitializeAndCleanupRegistryTest, CleanupRunsEvenWhenInitializationNeverRan)
{
    Probe probe = MakeProbe('A');
    m_Registry->Register(&RecordInitialize, &RecordCleanup, 0, &probe);
    m_Registry->ExecuteCleanup();
    EXPECT_EQ("cA", m_Journal.calls);
}

TEST_F(RuntimeInitializeAndCleanupRegistryTest, RecordKeepsItsUserDataThroughSorting)
{
    Probe probes[4] = { MakeProbe('A'), MakeProbe('B'), MakeProbe('C'), MakeProbe('D') };
    const int orders[4] = { 3, -7, 0, 2 };
    for (int i = 0; i < 4; ++i)
        m_Registry->Register(&RecordInitialize, &RecordCleanup, orders[i], &probes[i]);

    m_Registry->ExecuteInitializations();
    EXPECT_EQ("iBiCiDiA", m_Journal.calls);
    for (int i = 0; i < m_Registry->GetRecordCount(); ++i)
        EXPECT_TRUE(m_Registry->GetRecord(i).m_Initialized);
}

using RuntimeInitializeAndCleanupRegistryDeathTest = RuntimeInitializeAndCleanupRegistryTest;

TEST_F(RuntimeInitializeAndCleanupRegistryDeathTest, RecordBeyondTheLimitEndsTheProcessWithStatusMinusOne)
{
    for (int i = 0; i < RuntimeInitializeAndCleanupRegistry::kMaxRecords; ++i)
        m_Registry->Register(nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(350, m_Registry->GetRecordCount());

    EXPECT_EXIT(m_Registry->Register(nullptr, nullptr, 0, nullptr), testing::ExitedWithCode(255), "^$");
}

namespace
{
bool s_GlobalInitializerRan = false;
void MarkGlobalInitializerRan(void*)
{
    s_GlobalInitializerRan = true;
}
} // namespace

// The static interface works on the process-wide registry; run it in a child process so the
// engine's own records are never executed by this test program.
TEST(RegisterRuntimeInitializeAndCleanupDeathTest, StaticInterfaceRunsTheProcessWideRegistry)
{
    EXPECT_EXIT(
        {
            RegisterRuntimeInitializeAndCleanup record(&MarkGlobalInitializerRan, nullptr, 0, nullptr);
            RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
            _exit(s_GlobalInitializerRan ? 7 : 1);
        },
        testing::ExitedWithCode(7), "");
}
