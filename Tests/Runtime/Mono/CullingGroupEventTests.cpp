#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace
{
// Native groups owned by managed ones from the test scripts, their events going the engine's own
// way to the managed "SendEvents".
class CullingGroupEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MonoStarted());
        if (GetCullingGroupManagerPtr() == nullptr)
        {
            CullingGroupManager::InitializeClass();
            m_OwnsManager = true;
        }
    }
    void TearDown() override
    {
        if (m_OwnsManager)
            CullingGroupManager::CleanupClass();
    }

    // Spheres whose current states are given, as a culling pass would have left them.
    void Prepare(CullingGroup& group, const char* owner, std::initializer_list<uint8_t> states)
    {
        MonoObject* managed = CallTestScript("CullingGroupEvents", owner);
        ASSERT_NE(nullptr, managed);
        group.SetScriptingObjectHandle(scripting_gchandle_new(managed));
        group.SetBoundingSpheres(m_Spheres, static_cast<int>(states.size()));
        int index = 0;
        for (uint8_t state : states)
            group.GetCurrentStates()[index++] = state;
    }

    static std::string Log() { return CallTestScriptForString("CullingGroupEvents", "Log"); }

    Vector4f m_Spheres[4];
    bool m_OwnsManager = false;
};
} // namespace

TEST_F(CullingGroupEventTest, ScriptsHearTheNewlyVisibleSpheresBeforeTheOthers)
{
    CullingGroup group;
    // 0 becomes visible, 1 only changes band, 2 becomes visible in band 2, 3 stays as reported.
    Prepare(group, "Listening", { CullingGroup::kVisibleBit, 1, CullingGroup::kVisibleBit | 2, 0 });
    group.NotifyVisible();
    EXPECT_EQ("0:1/0+ was 0 2:1/2+ was 0", Log());
    group.NotifyInvisible();
    EXPECT_EQ("0:1/0+ was 0 2:1/2+ was 0 1:0/1 was 0", Log());

    // A sphere that drops out of view is heard as invisible, with its old band.
    group.GetCurrentStates()[2] = 3;
    group.NotifyVisible();
    group.NotifyInvisible();
    EXPECT_EQ("0:1/0+ was 0 2:1/2+ was 0 1:0/1 was 0 2:0/3- was 2", Log());
    EXPECT_FALSE(group.IsVisible(2));
}

TEST_F(CullingGroupEventTest, AGroupWithoutAListenerOrWithoutAnOwnerSendsNowhere)
{
    CullingGroup silent;
    Prepare(silent, "Silent", { CullingGroup::kVisibleBit });
    silent.NotifyVisible();
    silent.NotifyInvisible();
    EXPECT_TRUE(silent.IsVisible(0)) << "the reported state still follows";

    CullingGroup orphan;
    orphan.SetBoundingSpheres(m_Spheres, 1);
    orphan.GetCurrentStates()[0] = CullingGroup::kVisibleBit;
    orphan.NotifyVisible();
    EXPECT_TRUE(orphan.IsVisible(0));
}
