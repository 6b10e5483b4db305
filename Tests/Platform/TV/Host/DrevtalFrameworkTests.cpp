#include "Platform/TV/Host/DrevtalFramework.h"

#include <gtest/gtest.h>

namespace
{
using DrevtalEventManager::IDREventManager;

class DrevtalFrameworkTests : public ::testing::Test
{
protected:
    void SetUp() override { DrevtalFrameworkTest::Reset(); }
    void TearDown() override { DrevtalFrameworkTest::Reset(); }
};

TEST_F(DrevtalFrameworkTests, DefaultsDescribeAHealthyTVAndScriptedAnswersReplaceThem)
{
    EXPECT_EQ(1001, Get_Drevtal_Platform_Version());
    EXPECT_EQ(0, DrevtalFrameworkTest::GetAnnouncedVersion());
    ASSERT_NE(nullptr, IDREventManager::DR_GetInstance());

    DrevtalFrameworkTest::SetPlatformVersion(1000);
    DrevtalFrameworkTest::SetEventManagerPresent(false);
    Set_USE_DR_Pfm_VER(1001);
    EXPECT_EQ(1000, Get_Drevtal_Platform_Version());
    EXPECT_EQ(nullptr, IDREventManager::DR_GetInstance());
    EXPECT_EQ(1001, DrevtalFrameworkTest::GetAnnouncedVersion());

    DrevtalFrameworkTest::Reset();
    EXPECT_EQ(1001, Get_Drevtal_Platform_Version());
    EXPECT_NE(nullptr, IDREventManager::DR_GetInstance());
}

TEST_F(DrevtalFrameworkTests, DevicesAnswerWhatTheTestScriptsAndRefuseUnknownKinds)
{
    IDREventManager* manager = IDREventManager::DR_GetInstance();
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(0, manager->DR_QueryDevice(7));
    DrevtalFrameworkTest::SetDeviceQueryAnswer(7, 2);
    EXPECT_EQ(2, manager->DR_QueryDevice(7));

    EXPECT_TRUE(manager->DR_EnableDevice(3));
    EXPECT_TRUE(manager->IsDeviceEnabled(3));
    EXPECT_TRUE(manager->DR_DisableDevice(3));
    EXPECT_FALSE(manager->IsDeviceEnabled(3));

    const int unknownKinds[] = { -1, IDREventManager::kDeviceKindCount };
    for (int kind : unknownKinds)
    {
        EXPECT_EQ(0, manager->DR_QueryDevice(kind)) << kind;
        EXPECT_FALSE(manager->DR_EnableDevice(kind)) << kind;
        EXPECT_FALSE(manager->IsDeviceEnabled(kind)) << kind;
    }

    int event = 0;
    manager->DR_ReleaseUserEvent(&event);
    manager->DR_ReleaseUserEvent(nullptr);
    manager->DR_Activate();
    EXPECT_EQ(1, DrevtalFrameworkTest::GetReleasedEventCount());
    EXPECT_EQ(1, DrevtalFrameworkTest::GetActivationCount());
}
} // namespace
