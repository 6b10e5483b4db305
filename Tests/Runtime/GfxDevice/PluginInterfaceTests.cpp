#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/PluginInterface.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

class PluginInterfaceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitializeVeltoInterfaceRegistry();
        RegisterGraphicsInterface();
        GlobalCallbacks::Get().graphicsDeviceEvent.Clear();
    }
    void TearDown() override
    {
        GlobalCallbacks::Get().graphicsDeviceEvent.Clear();
        CleanupVeltoInterfaceRegistry();
    }

    IVeltoGraphics* Graphics()
    {
        const VeltoInterfaceGUID guid = { 0x7CBA0A9CA4DDB544ULL, 0x8C5AD4926EB17B11ULL };
        return static_cast<IVeltoGraphics*>(GetVeltoInterfaces()->GetInterface(guid));
    }
};

TEST_F(PluginInterfaceTest, GraphicsInterfaceIsFoundByItsGUIDAndReportsTheRenderer)
{
    // The GUID's memory layout as plug-ins build it.
    const uint32_t words[4] = { 0xa4ddb544, 0x7cba0a9c, 0x6eb17b11, 0x8c5ad492 };
    VeltoInterfaceGUID fromWords;
    memcpy(&fromWords, words, sizeof(words));
    IVeltoInterface* found = GetVeltoInterfaces()->GetInterface(fromWords);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(found, Graphics());
    EXPECT_EQ(0, Graphics()->GetRenderer());
    RaiseGraphicsDeviceEvent(8, kVeltoGfxDeviceEventInitialize);
    EXPECT_EQ(8, Graphics()->GetRenderer());
    RaiseGraphicsDeviceEvent(11, kVeltoGfxDeviceEventShutdown);
    EXPECT_EQ(8, Graphics()->GetRenderer());
}

TEST_F(PluginInterfaceTest, RegistryKeepsTheFirstInterfaceAndOrdersUnsigned)
{
    static IVeltoInterface first;
    static IVeltoInterface second;
    static IVeltoInterface high;
    const VeltoInterfaceGUID guid = { 1, 2 };
    const VeltoInterfaceGUID lowerLow = { 1, 1 };
    const VeltoInterfaceGUID topBit = { 0x8000000000000000ULL, 0 };
    EXPECT_EQ(nullptr, GetVeltoInterfaces()->GetInterface(guid));
    GetVeltoInterfaces()->RegisterInterface(guid, &first);
    GetVeltoInterfaces()->RegisterInterface(guid, &second);
    GetVeltoInterfaces()->RegisterInterface(topBit, &high);
    EXPECT_EQ(&first, GetVeltoInterfaces()->GetInterface(guid));
    EXPECT_EQ(nullptr, GetVeltoInterfaces()->GetInterface(lowerLow));
    EXPECT_EQ(&high, GetVeltoInterfaces()->GetInterface(topBit));
    EXPECT_TRUE(lowerLow.LessThan(guid));
    EXPECT_TRUE(guid.LessThan(topBit));
    EXPECT_FALSE(topBit.LessThan(guid));
}

namespace
{
std::vector<int> s_Events;
void CallbackA(VeltoGfxDeviceEventType type)
{
    s_Events.push_back(100 + type);
}
void CallbackB(VeltoGfxDeviceEventType type)
{
    s_Events.push_back(200 + type);
}
void CallbackNoop(VeltoGfxDeviceEventType) { }
} // namespace

TEST_F(PluginInterfaceTest, UnregisteringTheFirstLeavesTheSecondCalledAlone)
{
    s_Events.clear();
    Graphics()->RegisterDeviceEventCallback(CallbackA);
    Graphics()->RegisterDeviceEventCallback(CallbackB);
    Graphics()->UnregisterDeviceEventCallback(CallbackA);
    Graphics()->UnregisterDeviceEventCallback(CallbackA);
    RaiseGraphicsDeviceEvent(8, kVeltoGfxDeviceEventShutdown);
    EXPECT_EQ((std::vector<int> { 201 }), s_Events);
}

TEST_F(PluginInterfaceTest, SixtyFifthCallbackIsRefused)
{
    for (int i = 0; i < 64; ++i)
        Graphics()->RegisterDeviceEventCallback(CallbackNoop);
    ConsoleCapture console;
    Graphics()->RegisterDeviceEventCallback(CallbackA);
    EXPECT_TRUE(console.Logged("Callback registration failed. Increase kMaxCallback."));
    s_Events.clear();
    RaiseGraphicsDeviceEvent(8, kVeltoGfxDeviceEventInitialize);
    EXPECT_TRUE(s_Events.empty());
    EXPECT_EQ(64u, GlobalCallbacks::Get().graphicsDeviceEvent.GetCount());
}
