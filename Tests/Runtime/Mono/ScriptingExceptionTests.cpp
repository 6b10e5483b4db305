#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
std::string RaiseFormatted(const char* nameSpace, const char* name, int value)
{
    void* arguments[] = { scripting_string_new(nameSpace), scripting_string_new(name), &value };
    return CallTestScriptForString("Natives", "CallRaiseFormatted", arguments);
}
} // namespace

// Each raiser arrives in the script as its exception class, with the formatted message.
TEST(ScriptingExceptions, FormattedRaisersArriveAsTheirExceptionClass)
{
    ASSERT_TRUE(MonoStarted());
    struct Case
    {
        const char* nameSpace;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        { "System", "ArgumentException", "System.ArgumentException|7" },
        { "System", "NullReferenceException", "System.NullReferenceException|7" },
        { "System", "IndexOutOfRangeException", "System.IndexOutOfRangeException|7" },
        { "System", "InvalidOperationException", "System.InvalidOperationException|7" },
        { "System", "NotImplementedException", "System.NotImplementedException|7" },
        { "System.Security", "SecurityException", "System.Security.SecurityException|7" },
        { "VeltoEngine", "VeltoException", "VeltoEngine.VeltoException|7" },
        { "System.IO", "IOException", "System.IO.IOException|7" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, RaiseFormatted(c.nameSpace, c.name, 7)) << c.name;
}

TEST(ScriptingExceptions, LongMessagesAreCutToTheBuffer)
{
    ASSERT_TRUE(MonoStarted());
    int length = 6000;
    void* arguments[] = { &length };
    const std::string result = CallTestScriptForString("Natives", "CallRaiseLong", arguments);
    const std::string prefix = "System.ArgumentException|";
    ASSERT_EQ(0u, result.find(prefix)) << result.substr(0, 80);
    EXPECT_EQ(5119u, result.size() - prefix.size());
}

TEST(ScriptingExceptions, RaiseIfNullRaisesOnlyForNull)
{
    ASSERT_TRUE(MonoStarted());
    void* nullArgument[] = { nullptr };
    EXPECT_EQ(
        "System.NullReferenceException|(null)", CallTestScriptForString("Natives", "CallRaiseIfNull", nullArgument));
    void* objectArgument[] = { scripting_string_new("kept") };
    EXPECT_EQ("same", CallTestScriptForString("Natives", "CallRaiseIfNull", objectArgument));
}

TEST(ScriptingExceptions, TagNamesAreCheckedBeforeTheyBecomeNumbers)
{
    ASSERT_TRUE(MonoStarted());
    TagManager* tags
        = static_cast<TagManager*>(Object::Produce(kClassIDTagManager, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(nullptr, tags);
    tags->Reset();
    Object* previous = GetManagerPtrFromContext(kTagManager);
    SetManagerPtrInContext(kTagManager, tags);
    struct Case
    {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        { "MainCamera", "5" },
        { "Untagged", "0" },
        { "NoSuchTag", "VeltoEngine.VeltoException|Tag: NoSuchTag is not defined." },
        { nullptr, "System.NullReferenceException|Tag: tag name is null." },
    };
    for (const Case& c : cases)
    {
        void* arguments[] = { c.name != nullptr ? scripting_string_new(c.name) : nullptr };
        EXPECT_EQ(c.expected, CallTestScriptForString("Natives", "CallTag", arguments))
            << (c.name != nullptr ? c.name : "null");
    }
    SetManagerPtrInContext(kTagManager, previous);
    DestroySingleObject(tags);
}
