// The hash text, colour text and progress-object calls, made from scripts.
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Bindings/ScriptingAsyncOperation.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Identifiers/Hash128.h"
#include "Runtime/Core/Misc/AsyncOperation.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string CallWithText(const char* method, const std::string& text)
{
    void* arguments[] = { MonoStringNew(text.c_str()) };
    return CallTestScriptForString("UtilityCalls", method, arguments);
}

// An operation whose priority and activation flag are plain fields.
class SettableOperation : public AsyncOperation
{
public:
    bool IsDone() override { return m_Done; }
    float GetProgress() override { return m_Done ? 1.0f : 0.5f; }
    int GetPriority() override { return m_Priority; }
    void SetPriority(int priority) override { m_Priority = priority; }
    bool GetAllowSceneActivation() override { return m_Allow; }
    void SetAllowSceneActivation(bool allow) override { m_Allow = allow; }

    bool m_Done = false;
    int m_Priority = 7;
    bool m_Allow = true;
};

// A script object over a test-owned operation; the end empties its field before the test's
// release, so the object's finalizer finds nothing to release.
class ScriptOperationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MonoStarted());
        m_Operation = VELTO_NEW(SettableOperation, kMemDefault)();
        m_Operation->Retain();
        m_Managed = CreateScriptingAsyncOperation(m_Operation);
        ASSERT_NE(nullptr, m_Managed);
    }
    void TearDown() override
    {
        if (m_Managed != nullptr && ScriptingObjectWithIntPtrField<AsyncOperation>(m_Managed).GetPtr() != nullptr)
        {
            ScriptingObjectWithIntPtrField<AsyncOperation>(m_Managed).SetPtr(nullptr);
            m_Operation->Release();
        }
        if (m_Operation != nullptr)
            m_Operation->Release();
    }

    std::string Set(int priority, bool allow)
    {
        int allowFlag = allow ? 1 : 0;
        void* arguments[] = { m_Managed, &priority, &allowFlag };
        return CallTestScriptForString("UtilityCalls", "SetOperation", arguments);
    }
    std::string State()
    {
        void* arguments[] = { m_Managed };
        return CallTestScriptForString("UtilityCalls", "OperationState", arguments);
    }

    SettableOperation* m_Operation = nullptr;
    MonoObject* m_Managed = nullptr;
};
} // namespace

TEST(UtilityBinding, HashTextRoundTripsAndTheWordsReachTheNativeHashInOrder)
{
    ASSERT_TRUE(MonoStarted());
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { "00112233445566778899aabbccddeeff", "00112233445566778899aabbccddeeff" },
        { "ab", "ab000000000000000000000000000000" },
        { "", "00000000000000000000000000000000" },
    };
    for (const Case& row : cases)
        EXPECT_EQ(row.expected, CallWithText("HashRoundTrip", row.text)) << row.text;
    const VeltoStr words = Hash128ToString(1, 0xabcdef00u, 0, 0xffffffffu);
    EXPECT_EQ(std::string(words.c_str(), words.size()), CallTestScriptForString("UtilityCalls", "HashOfWords"));
}

TEST(UtilityBinding, ColourTextsParseAndAnythingElseGivesOpaqueWhite)
{
    ASSERT_TRUE(MonoStarted());
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { "Red", "True 255,0,0,255" },
        { "#0F08", "True 0,255,0,136" },
        { "#10203040", "True 16,32,48,64" },
        { "not a colour", "False 255,255,255,255" },
        { "#12345", "False 255,255,255,255" },
    };
    for (const Case& row : cases)
        EXPECT_EQ(row.expected, CallWithText("ParseColor", row.text)) << row.text;
}

TEST_F(ScriptOperationTest, ScriptsReadAndSetTheOperationAndANegativePriorityBecomesZero)
{
    EXPECT_EQ("False 0.5 7 True", State());
    EXPECT_EQ("False 0.5 3 False", Set(3, false));
    ConsoleCapture capture;
    EXPECT_EQ("False 0.5 0 True", Set(-5, true));
    EXPECT_TRUE(capture.Contains("Priority can't be set to negative value"));
    m_Operation->m_Done = true;
    EXPECT_EQ("True 1 0 True", State());
}

TEST_F(ScriptOperationTest, AnEmptyOperationRaisesGetRef)
{
    ScriptingObjectWithIntPtrField<AsyncOperation>(m_Managed).SetPtr(nullptr);
    m_Operation->Release();
    EXPECT_EQ("System.NullReferenceException|GetRef", State());
    EXPECT_EQ("System.NullReferenceException|GetRef", Set(1, true));
}

TEST_F(ScriptOperationTest, TheFinalizersReleaseEmptiesTheFieldSoASecondReleaseFreesNothing)
{
    void* arguments[] = { m_Managed };
    EXPECT_EQ(
        "System.NullReferenceException|GetRef", CallTestScriptForString("UtilityCalls", "DestroyTwice", arguments));
    EXPECT_EQ(nullptr, ScriptingObjectWithIntPtrField<AsyncOperation>(m_Managed).GetPtr());
    // Only the script's reference went: the test's own still holds the operation.
    EXPECT_EQ(1, m_Operation->GetRefCount());
}
