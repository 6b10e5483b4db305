// The static methods a build marks to run at game start: their order, the records that lead
// nowhere, and the first scene's load that runs them.
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Mono/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
typedef RuntimeInitializeOnLoadManager Manager;

// Method records 0..: First, Second, Third, Throws and Inherited of TestScripts.RunOnLoad, then
// records that lead nowhere (appended by the tests).
class RuntimeInitializeOnLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MonoStarted());
        m_Manager = static_cast<Manager*>(
            Object::Produce(kClassIDRuntimeInitializeOnLoadManager, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Manager, nullptr);
        m_Manager->m_AssemblyNames = { "Assembly-CSharp.dll", "Missing.dll" };
        m_Manager->m_NamespaceNames = { "TestScripts", "Elsewhere" };
        m_Manager->m_ClassInfos.push_back(Class(0, 0, "RunOnLoad"));
        for (const char* name : { "First", "Second", "Third", "Throws", "Inherited" })
            m_Manager->m_ClassMethodInfos.push_back(Method(0, name));
        SetManagerPtrInContext(kRuntimeInitializeOnLoadManager, m_Manager);
        CallTestScriptForString("RunOnLoadLog", "Take");
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kRuntimeInitializeOnLoadManager, nullptr);
        DestroySingleObject(m_Manager);
    }

    static Manager::ClassInfo Class(int assembly, int nameSpace, const char* name)
    {
        Manager::ClassInfo info;
        info.m_AssemblyNameIndex = assembly;
        info.m_NamespaceIndex = nameSpace;
        info.m_ClassName = name;
        return info;
    }
    static Manager::ClassMethodInfo Method(int classIndex, const char* name)
    {
        Manager::ClassMethodInfo info;
        info.m_ClassIndex = classIndex;
        info.m_MethodName = name;
        return info;
    }
    int AddMethod(const Manager::ClassMethodInfo& info)
    {
        m_Manager->m_ClassMethodInfos.push_back(info);
        return static_cast<int>(m_Manager->m_ClassMethodInfos.size()) - 1;
    }
    int AddClass(const Manager::ClassInfo& info)
    {
        m_Manager->m_ClassInfos.push_back(info);
        return static_cast<int>(m_Manager->m_ClassInfos.size()) - 1;
    }
    static std::string TakeLog() { return CallTestScriptForString("RunOnLoadLog", "Take"); }

    Manager* m_Manager = nullptr;
};

enum
{
    kFirst = 0,
    kSecond = 1,
    kThird = 2,
    kThrows = 3,
    kInherited = 4
};
} // namespace

TEST_F(RuntimeInitializeOnLoadTest, TheEnginesListRunsBeforeTheGamesOfTheSamePhase)
{
    m_Manager->m_BeforeVeltoMethodExecutionOrders = { kThird, kFirst };
    m_Manager->m_BeforeMethodExecutionOrders = { kSecond };
    m_Manager->m_AfterVeltoMethodExecutionOrders = { kInherited };
    m_Manager->m_AfterMethodExecutionOrders = { kFirst };

    m_Manager->ExecuteInitializeOnLoad(kRuntimeInitializeBeforeSceneLoad);
    EXPECT_EQ(TakeLog(), "third;first;second;");
    m_Manager->ExecuteInitializeOnLoad(kRuntimeInitializeAfterSceneLoad);
    EXPECT_EQ(TakeLog(), "inherited;first;") << "a method of the parent class is found there";
}

TEST_F(RuntimeInitializeOnLoadTest, RecordsThatLeadToNoMethodAreSkippedSilently)
{
    const int missingAssembly = AddMethod(Method(AddClass(Class(1, 0, "RunOnLoad")), "First"));
    const int missingClass = AddMethod(Method(AddClass(Class(0, 1, "RunOnLoad")), "First"));
    const int missingMethod = AddMethod(Method(0, "Fourth"));
    const int badClassIndex = AddMethod(Method(99, "First"));
    const int badAssemblyIndex = AddMethod(Method(AddClass(Class(7, 0, "RunOnLoad")), "First"));
    const int badNamespaceIndex = AddMethod(Method(AddClass(Class(0, -1, "RunOnLoad")), "First"));
    ConsoleCapture console;
    m_Manager->ExecuteInitializeOnLoad(std::vector<int>({ kFirst, missingAssembly, missingClass, missingMethod,
        badClassIndex, badAssemblyIndex, badNamespaceIndex, 1000, -1, kSecond }));
    EXPECT_EQ(console.Get(), "");
    EXPECT_EQ(TakeLog(), "first;second;");
}

TEST_F(RuntimeInitializeOnLoadTest, AThrowingMethodIsLoggedAndTheNextOnesStillRun)
{
    ConsoleCapture console;
    m_Manager->ExecuteInitializeOnLoad(std::vector<int>({ kFirst, kThrows, kSecond }));
    EXPECT_EQ(TakeLog(), "first;second;");
    EXPECT_TRUE(console.Contains("run-on-load failed")) << console.Get();
}

TEST_F(RuntimeInitializeOnLoadTest, OnlyTheGameStartsSceneLoadsRunTheMethods)
{
    m_Manager->m_BeforeMethodExecutionOrders = { kFirst };
    m_Manager->m_AfterMethodExecutionOrders = { kSecond };
    Manager::InitializeClass();

    AwakeFromLoadQueue queue(kMemTempAlloc);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    struct Case
    {
        int mode;
        const char* expected;
    };
    for (const Case& row : { Case { 2, "first;second;" }, Case { 4, "first;second;" }, Case { 0, "" }, Case { 1, "" } })
    {
        callbacks.beforeLoadedSceneAwake.Invoke(1, queue, row.mode);
        callbacks.afterLoadedSceneAwake.Invoke(1, queue, row.mode);
        EXPECT_EQ(TakeLog(), row.expected) << "loading mode " << row.mode;
    }

    Manager::CleanupClass();
    callbacks.beforeLoadedSceneAwake.Invoke(1, queue, 2);
    EXPECT_EQ(TakeLog(), "") << "clean-up unhooks the scene loads";
}

TEST_F(RuntimeInitializeOnLoadTest, WriteAndReadKeepsEveryRecordAndList)
{
    m_Manager->m_ClassInfos[0].m_NumOfMethods = 5;
    m_Manager->m_ClassInfos[0].m_IsVeltoClass = true;
    m_Manager->m_ClassMethodInfos[2].m_OrderNumber = -3;
    m_Manager->m_BeforeVeltoMethodExecutionOrders = { 2, 0 };
    m_Manager->m_AfterVeltoMethodExecutionOrders = { 4 };
    m_Manager->m_BeforeMethodExecutionOrders = { 1 };
    m_Manager->m_AfterMethodExecutionOrders = { 3, 3 };

    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(*m_Manager, &bytes));
    Manager* loaded = static_cast<Manager*>(
        Object::Produce(kClassIDRuntimeInitializeOnLoadManager, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(loaded, bytes));
    EXPECT_EQ(loaded->m_AssemblyNames, m_Manager->m_AssemblyNames);
    EXPECT_EQ(loaded->m_NamespaceNames, m_Manager->m_NamespaceNames);
    ASSERT_EQ(loaded->m_ClassInfos.size(), 1u);
    EXPECT_EQ(loaded->m_ClassInfos[0].m_ClassName, VeltoStr("RunOnLoad"));
    EXPECT_EQ(loaded->m_ClassInfos[0].m_NumOfMethods, 5);
    EXPECT_TRUE(loaded->m_ClassInfos[0].m_IsVeltoClass);
    ASSERT_EQ(loaded->m_ClassMethodInfos.size(), 5u);
    EXPECT_EQ(loaded->m_ClassMethodInfos[4].m_MethodName, VeltoStr("Inherited"));
    EXPECT_EQ(loaded->m_ClassMethodInfos[2].m_OrderNumber, -3);
    EXPECT_EQ(loaded->m_BeforeVeltoMethodExecutionOrders, std::vector<int>({ 2, 0 }));
    EXPECT_EQ(loaded->m_AfterVeltoMethodExecutionOrders, std::vector<int>({ 4 }));
    EXPECT_EQ(loaded->m_BeforeMethodExecutionOrders, std::vector<int>({ 1 }));
    EXPECT_EQ(loaded->m_AfterMethodExecutionOrders, std::vector<int>({ 3, 3 }));
    DestroySingleObject(loaded);
}
