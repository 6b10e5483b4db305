#include "Platform/TV/Input/ZRKGamepad.h"

#include "Platform/TV/Gamepad/GamepadClient.h"
#include "Platform/TV/Input/GamepadLibrary.h"
#include "Platform/TV/Input/TVInput.h"
#include "Platform/TV/Input/ZRKInput.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Platform/TV/Input/TVInputFixture.h"

#include <cstdint>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// The scripted library of the build, opened once more by the test to reach its script.
gamepad::IGamepadScript* Script()
{
    static void* s_Handle = dlopen(VELTO_GAMEPAD_LIBRARY, RTLD_NOW);
    if (s_Handle == nullptr)
        return nullptr;
    void* entry = dlsym(s_Handle, "Gamepad_GetScript");
    return entry != nullptr ? reinterpret_cast<GamepadGetScriptFunction>(entry)() : nullptr;
}

class ZRKGamepadTest : public TVInputFixture
{
protected:
    void SetUp() override
    {
        TVInputFixture::SetUp();
        m_Script = Script();
        ASSERT_NE(nullptr, m_Script) << dlerror();
        m_Script->Reset();
        GamepadLibraryTest::SetLibraryFile(VELTO_GAMEPAD_LIBRARY);
    }
    void TearDown() override
    {
        m_Pads.reset();
        GamepadLibraryTest::SetLibraryFile(nullptr);
        if (m_Script != nullptr)
            m_Script->Reset();
        TVInputFixture::TearDown();
    }
    void MakePads()
    {
        ConsoleCapture console;
        m_Pads.reset(new ZRKGamepad());
        ASSERT_TRUE(m_Pads->HasManager()) << console.Get();
    }
    // Sends the events and lets the pad's reader apply them all.
    void Send(int pad, int type, int code, int value)
    {
        m_Script->SendEvent(pad, type, code, value);
        ASSERT_TRUE(m_Script->WaitUntilRead(pad));
    }

    gamepad::IGamepadScript* m_Script = nullptr;
    std::unique_ptr<ZRKGamepad> m_Pads;
};
} // namespace

TEST_F(ZRKGamepadTest, ButtonsPressTheirJoystickKeyAndTheAnyJoystickKey)
{
    m_Script->Connect(0, "Pad One");
    MakePads();
    m_Pads->Update(1);
    Send(0, gamepad::kEventButton, 6, 1);
    m_Pads->Update(1);
    EXPECT_TRUE(Input().GetKey(360)); // joystick 1 button 10
    EXPECT_TRUE(Input().GetKey(340)); // any joystick button 10
    EXPECT_FALSE(Input().GetKey(336));
    EndFrame();
    Send(0, gamepad::kEventButton, 6, 0);
    m_Pads->Update(1);
    EXPECT_FALSE(Input().GetKey(360));
    EXPECT_FALSE(Input().GetKey(340));
}

TEST_F(ZRKGamepadTest, CodesMapToEngineButtonsAndAxesByTheirTables)
{
    m_Script->Connect(0, "Pad");
    MakePads();
    m_Pads->Update(1);
    struct Case
    {
        int type, code, value;
        int button; // engine button, or -1
        int axis; // engine axis, or -1
    };
    const Case cases[] = {
        { gamepad::kEventButton, 0, 1, 0, -1 },
        { gamepad::kEventButton, 10, 1, 8, -1 },
        { gamepad::kEventButton, 12, 1, 6, -1 },
        { gamepad::kEventButton, 19, 1, 19, -1 },
        { gamepad::kEventAxis, 5, 1, -1, 3 },
        { gamepad::kEventAxis, 6, 1, -1, 16 },
        { gamepad::kEventAxis, 16, 1, -1, 6 },
        { gamepad::kEventAxis, 25, 1, -1, 0 },
    };
    for (const Case& c : cases)
    {
        Input().ResetInputAxes();
        Send(0, c.type, c.code, c.value);
        m_Pads->Update(1);
        if (c.button >= 0)
        {
            EXPECT_TRUE(Input().GetKey(350 + c.button)) << "button code " << c.code;
        }
        if (c.axis >= 0)
        {
            EXPECT_EQ(1.0f, Input().GetJoystickPosition(1, c.axis)) << "axis code " << c.code;
        }
    }
}

TEST_F(ZRKGamepadTest, TheSecondPadIsJoystick2AndWritesJoystick0Too)
{
    m_Script->Connect(0, "First");
    m_Script->Connect(1, "Second");
    m_Script->SetAxisRange(1, 3, -32768, 32767);
    MakePads();
    m_Pads->Update(1);
    EXPECT_FLOAT_EQ(2.0f / 65535.0f, m_Pads->GetSlot(1).GetAxisScale(5));
    EXPECT_EQ(0.0f, m_Pads->GetSlot(1).GetAxisOffset(5));
    Send(1, gamepad::kEventAxis, 3, 32767);
    m_Pads->Update(1);
    EXPECT_FLOAT_EQ(32767.0f * 2.0f / 65535.0f, Input().GetJoystickPosition(2, 5));
    EXPECT_FLOAT_EQ(32767.0f * 2.0f / 65535.0f, Input().GetJoystickPosition(0, 5));
    EXPECT_EQ(0.0f, Input().GetJoystickPosition(1, 5));

    // With the touch pad as joystick 1 the pads move up one.
    Send(1, gamepad::kEventAxis, 3, -32768);
    m_Pads->Update(2);
    EXPECT_FLOAT_EQ(-32768.0f * 2.0f / 65535.0f, Input().GetJoystickPosition(3, 5));
}

TEST_F(ZRKGamepadTest, AxisRangesSetTheTransformAndEmptyRangesKeepIt)
{
    struct Case
    {
        const char* what;
        int minimum, maximum;
        float scale, offset;
    };
    const Case cases[] = {
        { "symmetric", -32768, 32767, 2.0f / 65535.0f, 0.0f },
        { "small symmetric", -100, 100, 0.01f, 0.0f },
        { "one-sided is centred", 0, 255, 2.0f / 255.0f, -1.0f },
        { "negative one-sided is centred", -255, 0, 2.0f / 255.0f, 1.0f },
        { "empty keeps (1, 0)", 0, 0, 1.0f, 0.0f },
        // Spans past the 32-bit range: summed as ints they wrapped to a negative scale.
        { "widest symmetric", INT32_MIN, INT32_MAX, 2.0f / 4294967295.0f, 0.0f },
        { "wide symmetric", -INT32_MAX, INT32_MAX, 2.0f / 4294967294.0f, 0.0f },
        { "widest one-sided", INT32_MIN, 0, 2.0f / 2147483648.0f, 1.0f },
        // Ends that differ by one but round to the same float divided by a width of 0.
        { "one-sided, ends one float apart", INT32_MIN, INT32_MIN + 1, 2.0f, 4294967295.0f },
    };
    for (const Case& c : cases)
    {
        m_Script->Reset();
        m_Script->Connect(0, "Pad");
        m_Script->SetAxisRange(0, 1, c.minimum, c.maximum);
        MakePads();
        m_Pads->Update(1);
        EXPECT_FLOAT_EQ(c.scale, m_Pads->GetSlot(0).GetAxisScale(1)) << c.what;
        EXPECT_FLOAT_EQ(c.offset, m_Pads->GetSlot(0).GetAxisOffset(1)) << c.what;
        // The ends map to -1 and 1, but for ends one apart far from zero the float transform itself
        // rounds them together: there the transform only has to be a number.
        if ((c.minimum >= 0 || c.maximum <= 0) && int64_t(c.maximum) - c.minimum > 1)
        {
            EXPECT_FLOAT_EQ(
                c.scale == 1.0f ? 0.0f : -1.0f, m_Pads->GetSlot(0).TransformAxisValue(1, static_cast<float>(c.minimum)))
                << c.what;
            EXPECT_FLOAT_EQ(
                c.scale == 1.0f ? 0.0f : 1.0f, m_Pads->GetSlot(0).TransformAxisValue(1, static_cast<float>(c.maximum)))
                << c.what;
        }
        m_Pads.reset();
    }
}

TEST_F(ZRKGamepadTest, OnlyTheLastChangeBetweenFramesIsPublishedAndCodesOutsideTheTablesAreDropped)
{
    m_Script->Connect(0, "Pad");
    MakePads();
    m_Pads->Update(1);
    Send(0, gamepad::kEventButton, 2, 1);
    Send(0, gamepad::kEventButton, 2, 0);
    Send(0, gamepad::kEventButton, 20, 1);
    Send(0, gamepad::kEventAxis, 28, 1);
    m_Pads->Update(1);
    EXPECT_FALSE(Input().GetKey(352));
    EXPECT_FALSE(Input().GetKeyDown(352)); // the press never reached the input manager
    EXPECT_FALSE(Input().GetKey(370));
    for (int axis = 0; axis < 28; ++axis)
        EXPECT_EQ(0.0f, Input().GetJoystickPosition(1, axis)) << axis;
}

TEST_F(ZRKGamepadTest, PadsThatComeAndGoAreScannedAgain)
{
    MakePads();
    m_Pads->Update(1);
    std::vector<std::string> names;
    m_Pads->GetJoystickNames(names);
    EXPECT_TRUE(names.empty());

    m_Script->Connect(2, "Late Pad"); // the library calls back from its own thread
    m_Pads->Update(1);
    m_Pads->GetJoystickNames(names);
    EXPECT_EQ(std::vector<std::string> { "Late Pad" }, names);
    EXPECT_EQ(1, m_Script->GetOpenPadCount());
    Send(2, gamepad::kEventButton, 0, 1);
    m_Pads->Update(1);
    EXPECT_TRUE(Input().GetKey(390)); // joystick 3 button 0

    m_Script->Disconnect(2);
    m_Pads->Update(1);
    names.clear();
    m_Pads->GetJoystickNames(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(0, m_Script->GetOpenPadCount());
    EXPECT_TRUE(Input().GetKey(390)); // the last published state stays
}

TEST_F(ZRKGamepadTest, ThroughTheInputLayerPadsFollowTheTouchPad)
{
    m_Script->Connect(0, "Pad");
    InputInit();
    InputProcess();
    std::vector<std::string> names;
    GetJoystickNames(names);
    EXPECT_EQ(std::vector<std::string> { "Pad" }, names);
    InputShutdown();
    EXPECT_EQ(0, m_Script->GetOpenPadCount());
}

TEST_F(ZRKGamepadTest, WithoutTheLibraryThereAreNoPads)
{
    GamepadLibraryTest::SetLibraryFile("/nonexistent/libVukClientGamepad.so");
    ConsoleCapture console;
    ZRKGamepad pads;
    EXPECT_FALSE(pads.HasManager());
    const std::string text = console.Get();
    EXPECT_EQ(0u, text.find("\n\nERROR: Open /nonexistent/libVukClientGamepad.so Failed due to the reason : ")) << text;
    EXPECT_NE(std::string::npos, text.find(" \n\nError initializing gamepad.\n")) << text;
    pads.Update(1);
    std::vector<std::string> names;
    pads.GetJoystickNames(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(nullptr, Gamepad_GetManager());
}

TEST_F(ZRKGamepadTest, ALibraryThatDoesNotStartIsClosedAgain)
{
    m_Script->SetStartFails(true);
    ConsoleCapture console;
    EXPECT_EQ(0, Gamepad_Create());
    EXPECT_TRUE(console.Contains("\n\nERROR: Gamepad_Create().\n\n")) << console.Get();
    EXPECT_EQ(nullptr, GamepadLibraryTest::GetHandle());
    EXPECT_EQ(nullptr, Gamepad_GetManager());
}
