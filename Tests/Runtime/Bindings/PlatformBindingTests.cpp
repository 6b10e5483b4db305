// The internal calls of Input, the TV platform and Application, called from C#.
#include "Platform/TV/Host/DrevtalFramework.h"
#include "Platform/TV/Host/HostSDL.h"
#include "Platform/TV/Input/HostEventRecords.h"
#include "Platform/TV/Input/TVInput.h"
#include "Platform/TV/Input/TVInputState.h"
#include "Platform/TV/Input/ZRKInput.h"
#include "Platform/TV/Input/ZRKSensors.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingLogCallback.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/KeyNames.h"
#include "Runtime/Player/SystemInfo.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{
MonoString* Text(const char* text)
{
    return MonoStringNew(text);
}

std::string Call(const char* method, void** arguments = nullptr)
{
    return CallTestScriptForString("PlatformBindings", method, arguments);
}

// A fresh input manager in the context, and the TV's devices, modes and sensors as they were.
class PlatformBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedState = GetTVInputState();
        DrevtalFrameworkTest::Reset();
        ZRKSensors::ResetStateForTests();
        ASSERT_NE(nullptr, m_Input.Get());
    }
    void TearDown() override
    {
        ZRKSensors::ResetStateForTests();
        DrevtalFrameworkTest::Reset();
        GetTVInputState() = m_SavedState;
    }

    TVInputState m_SavedState;
    ContextManagerForTest<InputManager> m_Input { kInputManager, kClassIDInputManager };
};

TEST_F(PlatformBindingTest, KeyCodesOutsideTheTableAndUnknownNamesRaiseWhileZeroIsFalse)
{
    ASSERT_TRUE(MonoStarted());
    m_Input->SetKeyState(569, true);
    m_Input->SetKeyState(kFirstMouseButtonKey + 6, true);
    const struct
    {
        int key;
        const char* result;
    } codes[]
        = { { 0, "False" }, { 569, "True" }, { 13, "False" }, { 570, "System.ArgumentException|Invalid KeyCode enum." },
              { -1, "System.ArgumentException|Invalid KeyCode enum." } };
    for (const auto& c : codes)
    {
        int key = c.key;
        void* arguments[] = { &key };
        EXPECT_EQ(c.result, Call("KeyByCode", arguments)) << c.key;
    }
    const struct
    {
        int button;
        const char* result;
    } buttons[] = { { 6, "True" }, { 0, "False" }, { 7, "System.ArgumentException|Invalid mouse button index." },
        { -1, "System.ArgumentException|Invalid mouse button index." } };
    for (const auto& b : buttons)
    {
        int button = b.button;
        void* arguments[] = { &button };
        EXPECT_EQ(b.result, Call("MouseButton", arguments)) << b.button;
    }
    void* empty[] = { Text("") };
    EXPECT_EQ("System.ArgumentException|Input Key named:  is unknown", Call("KeyByName", empty));
    void* named[] = { Text("return") };
    EXPECT_EQ("False", Call("KeyByName", named));
}

// The managed key codes name exactly the codes of the key table that have a key, and each one
// reads the input manager's state for that code.
TEST_F(PlatformBindingTest, EveryNamedKeyCodeIsAManagedKeyCodeAndReadsItsOwnKey)
{
    ASSERT_TRUE(MonoStarted());
    std::set<int> named;
    for (int key = 1; key < kKeyCount; ++key)
        if (KeyToString(key)[0] != '\0')
            named.insert(key);
    std::set<int> managed;
    std::string values = Call("KeyCodeValues");
    for (size_t start = 0; start < values.size();)
    {
        size_t end = values.find(',', start);
        if (end == std::string::npos)
            end = values.size();
        const int key = atoi(values.substr(start, end - start).c_str());
        if (key != 0)
            managed.insert(key);
        start = end + 1;
    }
    EXPECT_EQ(named, managed);

    std::string expected;
    for (int key : named)
    {
        // Every seventh key held, so that a code read as another one shows.
        if (key % 7 != 0)
            continue;
        m_Input->SetKeyState(key, true);
        expected += (expected.empty() ? "" : ",") + std::to_string(key);
    }
    EXPECT_EQ(expected, Call("HeldKeyCodes"));
}

TEST_F(PlatformBindingTest, ATVWithoutTouchesRefusesEveryTouchAndGivesItsFixedAnswers)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("System.ArgumentException|Index out of bounds.", Call("FirstTouch"));
    EXPECT_EQ("True,0,False,0,False", Call("FixedAnswers"));
}

TEST_F(PlatformBindingTest, EnablingTheGyroscopeChecksTheSensorsAndSwitchesTouchPadAndGesturesOff)
{
    ASSERT_TRUE(MonoStarted());
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceTouchPointer, 1);
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceGesture, 1);
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceGyroscope, 1);
    ASSERT_TRUE(ZRKInput::SetTouchPadMode(ZRKInput::kTouchPadMouse));
    ZRKInput::SetGestureMode(ZRKInput::kGesturesDevice);
    ASSERT_EQ(ZRKInput::kGesturesDevice, ZRKInput::GetGestureMode());
    ConsoleCapture console;
    EXPECT_EQ("True", Call("EnableGyro"));
    const std::string printed = console.Take();
    EXPECT_NE(std::string::npos, printed.find("Checking Accel..")) << printed;
    EXPECT_NE(std::string::npos, printed.find("Enabling Gyro..")) << printed;
    EXPECT_EQ(std::string::npos, printed.find("Enabling Accel..")) << "no accelerometer is present";
    EXPECT_EQ(0, ZRKInput::GetTouchPadMode());
    EXPECT_EQ(0, ZRKInput::GetGestureMode());
    Call("DisableGyro");
    EXPECT_NE(std::string::npos, console.Take().find("Disabling Accel / Gyro.."));
}

TEST_F(PlatformBindingTest, ATouchPadModeWhoseDeviceIsAbsentIsRefusedAndTheModeKept)
{
    ASSERT_TRUE(MonoStarted());
    int mode = ZRKInput::kTouchPadJoystick;
    void* arguments[] = { &mode };
    EXPECT_EQ("False|0", Call("SetTouchPadMode", arguments));
    DrevtalFrameworkTest::SetDeviceQueryAnswer(ZRKInput::kDeviceTouchPad, 1);
    EXPECT_EQ("True|1", Call("SetTouchPadMode", arguments));
    EXPECT_EQ("CorvaneTV Touchpad", Call("JoystickNames"));
    // The same mode again answers at once.
    EXPECT_EQ("True|1", Call("SetTouchPadMode", arguments));
}

TEST_F(PlatformBindingTest, TheSystemLanguageTakesTheEnumerationsValuesOnly)
{
    ASSERT_TRUE(MonoStarted());
    const int before = systeminfo::GetSystemLanguage();
    int refused = 43;
    void* tooHigh[] = { &refused };
    ConsoleCapture console;
    EXPECT_EQ(before, MonoObjectToInt(CallTestScript("PlatformBindings", "SetLanguage", tooHigh)));
    EXPECT_TRUE(console.Contains("ERROR: Selected language was not found."));
    int unknown = 42;
    void* last[] = { &unknown };
    EXPECT_EQ(42, MonoObjectToInt(CallTestScript("PlatformBindings", "SetLanguage", last)));
    int language = before;
    void* restore[] = { &language };
    CallTestScript("PlatformBindings", "SetLanguage", restore);
}

TEST_F(PlatformBindingTest, TheOpenAPIIsAskedAfreshForEveryAnswer)
{
    ASSERT_TRUE(MonoStarted());
    DrevtalFrameworkTest::SetOpenAPIAnswers("2026-12-17 01:00", "user-7", "device-9", 3);
    EXPECT_EQ("user-7|device-9|2026-12-17 01:00|3", Call("OpenAPI"));
    DrevtalFrameworkTest::SetOpenAPIAnswers("", "user-8", "", 0);
    EXPECT_EQ("user-8|||0", Call("OpenAPI"));
}

TEST_F(PlatformBindingTest, QuitSetsTheInputManagersFlagAndCancelQuitClearsItAgain)
{
    ASSERT_TRUE(MonoStarted());
    bool cancel = true;
    void* cancelled[] = { &cancel };
    Call("QuitThenCancel", cancelled);
    EXPECT_FALSE(m_Input->GetShouldQuit());
    cancel = false;
    Call("QuitThenCancel", cancelled);
    EXPECT_TRUE(m_Input->GetShouldQuit());
}

// Keys a player types reach text fields as GUI events; a script's Input.inputString stays empty.
TEST_F(PlatformBindingTest, InputStringStaysEmptyWhileKeysAreTyped)
{
    ASSERT_TRUE(MonoStarted());
    for (int symbol : { 'w', ' ' })
    {
        ASSERT_EQ(0, HostSDL::PushEvent(HostEventRecords::MakeKey(true, symbol)));
        ASSERT_EQ(0, HostSDL::PushEvent(HostEventRecords::MakeKey(false, symbol)));
    }
    InputProcess();
    EXPECT_EQ("", Call("InputString"));
    m_Input->InputEndFrame();
    GetGUIEventManager().ClearEvents();
}

// The build settings of the context while a test runs, with two scenes.
class ApplicationBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, m_Settings.Get());
        m_Settings->scenes.push_back(VeltoStr("Assets/Start.velto"));
        m_Settings->scenes.push_back(VeltoStr("Assets/Level.velto"));
    }
    ContextManagerForTest<BuildSettings> m_Settings { kBuildSettings, kClassIDBuildSettings };
};

TEST_F(ApplicationBindingTest, LevelsOfTheBuildAreThoseItListsAndThePlayerNamesItsVersion)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("2,False,True,False,1,0", Call("Levels"));
    EXPECT_EQ("5.3.4z4", Call("Version"));
}

TEST(ApplicationLogCallback, ListeningTwiceRegistersOneBridgeAndAHandlerThatLogsReturns)
{
    ASSERT_TRUE(MonoStarted());
    ASSERT_FALSE(IsManagedLogCallbackDefined());
    Call("ListenTwice");
    EXPECT_TRUE(IsManagedLogCallbackDefined());
    {
        ConsoleCapture console;
        LogString("heard once");
    }
    // Each of the two subscriptions heard the line once through the one bridge; what they logged
    // themselves came back without reaching them again.
    EXPECT_EQ(2, MonoObjectToInt(CallTestScript("PlatformBindings", "Heard")));
    Call("StopListening");
    EXPECT_FALSE(IsManagedLogCallbackDefined());
}
} // namespace
