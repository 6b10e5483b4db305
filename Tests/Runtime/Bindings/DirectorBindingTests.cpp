// The director player and playable calls, made from scripts, with a scripted root played by a
// test player through the director's stages.
#include "Modules/Animation/Director/Playable.h"
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Animation/Director/DirectorTestSupport.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Player/ScriptedClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
class DirectorBindingTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MonoStarted());
        DirectorTest::SetUp();
        CallTestScriptForString("DirectorCalls", "TakeLog");
    }

    MonoObject* ScriptedNode(const char* name, bool releaseWhileProcessing = false)
    {
        ScriptingBool release = releaseWhileProcessing ? 1 : 0;
        void* arguments[] = { MonoStringNew(name), &release };
        return CallTestScript("DirectorCalls", "MakeRecordingPlayable", arguments);
    }
    static Playable* NativeOf(MonoObject* managed)
    {
        return ScriptingObjectWithIntPtrField<Playable>(managed).GetPtr();
    }
    static std::string TakeLog() { return CallTestScriptForString("DirectorCalls", "TakeLog"); }
    bool IsScriptCreated(Playable* node)
    {
        const std::vector<Playable*>& created = Manager().GetScriptCreatedPlayables();
        return std::find(created.begin(), created.end(), node) != created.end();
    }
};

TEST_F(DirectorBindingTest, AScriptedRootPreparesAtPlayThenPreparesAndProcessesEachFrame)
{
    TestDirectorPlayer& player = MakePlayer();
    m_Time->SetTimeScale(0.5f);
    MonoObject* root = ScriptedNode("root");
    ASSERT_NE(nullptr, NativeOf(root));

    void* arguments[] = { Scripting::ScriptingWrapperFor(&player), root };
    ASSERT_EQ("played", CallTestScriptForString("DirectorCalls", "Play", arguments));
    EXPECT_EQ("Prepare root 0 0.000;", TakeLog());
    Frame(0.1);
    Frame(0.1);
    // Time moves by the scaled delta.
    EXPECT_EQ("Prepare root 1 0.050;Process root 1 0.050;Prepare root 2 0.100;Process root 2 0.100;", TakeLog());
}

TEST_F(DirectorBindingTest, ARootReleasedWhileProcessingLosesItsPointerAtOnceAndDiesAtTheNextStage)
{
    TestDirectorPlayer& player = MakePlayer();
    MonoObject* root = ScriptedNode("root", true);
    Playable* native = NativeOf(root);
    player.Play(native, nullptr);
    Manager().InsertAndDestroyPendingPlayables();
    ASSERT_TRUE(IsScriptCreated(native));
    TakeLog();

    g_ScriptedNow += 0.1;
    m_Time->Update();
    CallSlot(kPlayerLoopDirectorAdvanceTime);
    CallSlot(kPlayerLoopDirectorStage2);
    EXPECT_NE(std::string::npos, TakeLog().find("Process root 1 0.100;valid False;"));
    EXPECT_EQ(nullptr, NativeOf(root));
    EXPECT_TRUE(IsScriptCreated(native)) << "the node lives until the next stage starts";
    player.Stop();
    CallSlot(kPlayerLoopDirectorStage3);
    EXPECT_FALSE(IsScriptCreated(native));
}

TEST_F(DirectorBindingTest, APlayableReleasedTwiceRaisesGetRefFromEveryInstanceCall)
{
    const std::string getRef = "System.NullReferenceException|GetRef";
    EXPECT_EQ(getRef + ";" + getRef + ";" + getRef + ";" + getRef + ";" + getRef + ";" + getRef + ";" + getRef + ";"
            + getRef + ";False",
        CallTestScriptForString("DirectorCalls", "ReleasedTwice"));
}

TEST_F(DirectorBindingTest, ConnectionsReadBackThroughTheScriptCalls)
{
    ConsoleCapture console;
    EXPECT_EQ("fresh outputs 1 True;connect True True;counts 2 1;inputs True True True True;output True;"
              "weights 0.25 -1;list 2 True True;null list System.ArgumentException|The results list cannot be null;"
              "array 2 True;no source True True;disconnected True True;cleared 0;ids True",
        CallTestScriptForString("DirectorCalls", "Connections"));
    EXPECT_EQ(1, console.Count("Attempt to disconnect invalid input (7)"));
}

TEST_F(DirectorBindingTest, ThePlayerCallsReachItsOperations)
{
    TestDirectorPlayer& player = MakePlayer();
    void* arguments[] = { Scripting::ScriptingWrapperFor(&player), ScriptedNode("root") };
    // The test player keeps its own time mode; the played graph takes the time, and a stopped
    // player has none.
    EXPECT_EQ("GameTime 2.5 0.0", CallTestScriptForString("DirectorCalls", "PlayerTimes", arguments));
    EXPECT_EQ(nullptr, player.GetController());
    EXPECT_EQ("Prepare root 0 0.000;", TakeLog());
}

} // namespace
