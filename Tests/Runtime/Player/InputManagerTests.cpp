#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/KeyNames.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Settings of version 1: two axes, no interface axes yet.
struct StoredVersion1InputManager
{
    DECLARE_SERIALIZE(InputManager)
    std::vector<InputAxis> m_Axes;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Axes, "m_Axes");
    }
};

// An input manager and a time manager in their slots: the time manager's delta is what the axes
// integrate.
class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        m_Input = static_cast<InputManager*>(
            Object::Produce(kClassIDInputManager, 0, kMemBaseObject, kCreateObjectDefault));
        m_Time
            = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Input);
        ASSERT_NE(nullptr, m_Time);
        SetManagerPtrInContext(kInputManager, m_Input);
        SetManagerPtrInContext(kTimeManager, m_Time);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kInputManager, nullptr);
        SetManagerPtrInContext(kTimeManager, nullptr);
        DestroySingleObject(m_Input);
        DestroySingleObject(m_Time);
    }
    // One whole frame: the axes update, then the keys pressed and released this frame are
    // forgotten, as at the end of the player loop.
    void Frame(float dt = 0.1f)
    {
        m_Time->SetDeltaTimeHack(dt);
        m_Input->ProcessInput();
        m_Input->InputEndFrame();
    }
    void EndFrame() { m_Input->InputEndFrame(); }
    void Hold(const char* key, bool down) { m_Input->SetKeyState(StringToKey(key), down); }

    InputManager* m_Input = nullptr;
    TimeManager* m_Time = nullptr;
};

TEST(KeyNames, EveryCodeHasItsNameAndNamesAreUnique)
{
    struct Case
    {
        int key;
        const char* name;
    };
    const Case cases[] = { { 8, "backspace" }, { 33, "!" }, { 37, "" }, { 48, "0" }, { 63, "?" }, { 91, "[" },
        { 97, "a" }, { 122, "z" }, { 127, "delete" }, { 160, "world 0" }, { 255, "world 95" }, { 256, "[0]" },
        { 271, "enter" }, { 272, "equals" }, { 275, "right" }, { 281, "page down" }, { 282, "f1" }, { 296, "f15" },
        { 297, "" }, { 300, "numlock" }, { 313, "alt gr" }, { 322, "undo" }, { 323, "mouse 0" }, { 329, "mouse 6" },
        { 330, "joystick button 0" }, { 349, "joystick button 19" }, { 350, "joystick 1 button 0" },
        { 397, "joystick 3 button 7" }, { 569, "joystick 11 button 19" }, { 600, "" }, { -1, "" } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_STREQ(c.name, KeyToString(c.key));
        if (c.name[0] != '\0')
        {
            EXPECT_EQ(c.key, StringToKey(c.name));
        }
    }
    std::set<std::string> names;
    int named = 0;
    for (int key = 0; key < kKeyCount; ++key)
    {
        if (KeyToString(key)[0] == '\0')
            continue;
        ++named;
        names.insert(KeyToString(key));
        EXPECT_EQ(key, StringToKey(KeyToString(key))) << key;
    }
    EXPECT_EQ(478, named);
    EXPECT_EQ(478u, names.size());
    EXPECT_EQ(0, StringToKey(""));
    EXPECT_EQ(0, StringToKey("Right"));
    EXPECT_EQ("joystick button 4", GetJoystickButtonName(0, 4));
    EXPECT_EQ(374, JoystickButtonToKey(2, 4));
}

TEST_F(InputManagerTest, AKeyAxisRisesWithSensitivityAndFallsWithGravity)
{
    Hold("right", true);
    Frame();
    EXPECT_FLOAT_EQ(0.3f, m_Input->GetAxis("Horizontal"));
    EXPECT_EQ(1.0f, m_Input->GetAxisRaw("Horizontal"));
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(1.0f, m_Input->GetAxis("Horizontal"));

    Hold("right", false);
    const float expected[] = { 0.7f, 0.4f, 0.1f, 0.0f, 0.0f };
    for (float value : expected)
    {
        Frame();
        EXPECT_NEAR(value, m_Input->GetAxis("Horizontal"), 1e-6f);
        EXPECT_EQ(0.0f, m_Input->GetAxisRaw("Horizontal"));
    }
}

TEST_F(InputManagerTest, SnapJumpsToZeroAndBothDirectionsHoldTheValue)
{
    Hold("right", true);
    Frame(0.5f / 3.0f);
    EXPECT_FLOAT_EQ(0.5f, m_Input->GetAxis("Horizontal"));
    Hold("right", false);
    Hold("left", true);
    Frame();
    EXPECT_EQ(0.0f, m_Input->GetAxis("Horizontal"));
    Frame();
    EXPECT_FLOAT_EQ(-0.3f, m_Input->GetAxis("Horizontal"));

    // The alternative right key together with left: the value stays, the raw value is 0.
    Hold("d", true);
    Frame();
    EXPECT_FLOAT_EQ(-0.3f, m_Input->GetAxis("Horizontal"));
    EXPECT_EQ(0.0f, m_Input->GetAxisRaw("Horizontal"));
}

TEST_F(InputManagerTest, JoystickAxesHaveADeadZoneAndTheStrongestAxisWins)
{
    struct Case
    {
        float position;
        float value;
    };
    const Case cases[]
        = { { 0.19f, 0.0f }, { -0.19f, 0.0f }, { 0.595f, 0.5f }, { -0.595f, -0.5f }, { 1.2f, 1.0f }, { 0.0f, 0.0f } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        m_Input->SetJoystickPosition(3, 0, c.position);
        Frame();
        // Row 0 merges the joysticks; the default axes read it.
        EXPECT_EQ(c.position, m_Input->GetJoystickPosition(0, 0));
        EXPECT_NEAR(c.value, m_Input->GetAxis("Horizontal"), 1e-6f);
    }
    // The default joystick "Vertical" is inverted.
    m_Input->SetJoystickPosition(1, 1, -1.0f);
    Frame();
    EXPECT_EQ(1.0f, m_Input->GetAxis("Vertical"));

    // The value of largest magnitude over every axis of the name; raw values likewise.
    Hold("right", true);
    m_Input->SetJoystickPosition(2, 0, -0.8f);
    Frame();
    EXPECT_FLOAT_EQ(-((0.8f - 0.19f) / (1.0f - 0.19f)), m_Input->GetAxis("Horizontal"));
    EXPECT_EQ(1.0f, m_Input->GetAxisRaw("Horizontal"));
    // Out-of-range joysticks and axes are ignored and read as 0.
    m_Input->SetJoystickPosition(12, 0, 1.0f);
    m_Input->SetJoystickPosition(1, 28, 1.0f);
    EXPECT_EQ(0.0f, m_Input->GetJoystickPosition(12, 0));
    EXPECT_EQ(0.0f, m_Input->GetJoystickPosition(1, 28));
}

TEST_F(InputManagerTest, ButtonsReadTheFrameTheirKeysWentDownAndUp)
{
    Hold("mouse 0", true);
    EXPECT_TRUE(m_Input->GetButtonDown("Fire1"));
    EXPECT_TRUE(m_Input->GetButton("Fire1"));
    EXPECT_TRUE(m_Input->GetAnyKeyThisFrame());
    EndFrame();
    EXPECT_FALSE(m_Input->GetButtonDown("Fire1"));
    EXPECT_TRUE(m_Input->GetButton("Fire1"));
    EXPECT_FALSE(m_Input->GetAnyKeyThisFrame());
    EXPECT_TRUE(m_Input->GetAnyKey());
    Hold("mouse 0", false);
    EXPECT_TRUE(m_Input->GetButtonUp("Fire1"));
    EndFrame();
    EXPECT_FALSE(m_Input->GetAnyKey());

    // A press and a release between two frames: the key reads true for that frame only.
    Hold("space", true);
    Hold("space", false);
    EXPECT_TRUE(m_Input->GetKey(StringToKey("space")));
    EXPECT_TRUE(m_Input->GetButtonDown("Jump"));
    EXPECT_TRUE(m_Input->GetButtonUp("Jump"));
    EndFrame();
    EXPECT_FALSE(m_Input->GetKey(StringToKey("space")));

    // GetButton covers every axis type and negative buttons; GetButtonDown only key axes.
    Hold("a", true);
    EXPECT_TRUE(m_Input->GetButton("Horizontal"));
    EXPECT_FALSE(m_Input->GetButton("Mouse X"));
    EXPECT_FALSE(m_Input->HasAxisOrButton("Nothing"));
    EXPECT_TRUE(m_Input->HasAxisOrButton("Cancel"));
    // Codes outside the table are never stored.
    m_Input->SetKeyState(600, true);
    m_Input->SetKeyState(-1, true);
    EXPECT_FALSE(m_Input->GetKey(600));
}

TEST_F(InputManagerTest, ConfigureButtonSkipsTheAnyJoystickButtons)
{
    int key = -1;
    EXPECT_FALSE(m_Input->ConfigureButton(key));
    Hold("joystick button 4", true);
    EXPECT_FALSE(m_Input->ConfigureButton(key));
    Hold("joystick 2 button 4", true);
    ASSERT_TRUE(m_Input->ConfigureButton(key));
    EXPECT_EQ(374, key);
    Hold("f1", true);
    ASSERT_TRUE(m_Input->ConfigureButton(key));
    EXPECT_EQ(282, key);
}

TEST_F(InputManagerTest, MouseAxesScaleTheFrameDeltaAndResetClearsState)
{
    m_Input->SetMouseDelta(10.0f, -4.0f, 0.5f, 2.0f);
    m_Input->SetMousePosition(320.0f, 200.0f);
    Frame();
    EXPECT_FLOAT_EQ(1.0f, m_Input->GetAxis("Mouse X"));
    EXPECT_FLOAT_EQ(-0.4f, m_Input->GetAxis("Mouse Y"));
    EXPECT_FLOAT_EQ(0.2f, m_Input->GetAxis("Mouse ScrollWheel"));
    // The raw value of a mouse axis is its scaled value.
    EXPECT_FLOAT_EQ(0.2f, m_Input->GetAxisRaw("Mouse ScrollWheel"));
    EndFrame();
    Frame();
    EXPECT_EQ(0.0f, m_Input->GetAxis("Mouse X"));

    Hold("right", true);
    m_Input->SetJoystickPosition(4, 2, 0.7f);
    Frame();
    ResetInput();
    EXPECT_EQ(0.0f, m_Input->GetAxis("Horizontal"));
    EXPECT_FALSE(m_Input->GetAnyKey());
    EXPECT_EQ(0.0f, m_Input->GetJoystickPosition(4, 2));
    EXPECT_EQ(320.0f, m_Input->GetMousePositionX());
}

TEST_F(InputManagerTest, DefaultAxesAndDescriptiveNames)
{
    const char* const names[]
        = { "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Mouse X", "Mouse Y", "Mouse ScrollWheel",
              "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Submit", "Submit", "Cancel" };
    const InputManager::Axes& axes = m_Input->GetAxes();
    ASSERT_EQ(18u, axes.size());
    for (size_t i = 0; i < axes.size(); ++i)
        EXPECT_STREQ(names[i], axes[i].GetName().c_str()) << i;
    EXPECT_EQ(StringToKey("joystick button 1"), axes[17].GetAltPositiveButton());
    EXPECT_EQ(0.19f, axes[9].GetDeadZone());
    EXPECT_TRUE(axes[10].GetInvert());

    InputAxis axis = axes[0];
    EXPECT_EQ("Horizontal (-)", axis.GetDescriptiveName(true));
    EXPECT_EQ("Horizontal (+)", axis.GetDescriptiveName(false));
    axis.SetDescriptiveName("Steer");
    EXPECT_EQ("Steer (-)", axis.GetDescriptiveName(true));
    EXPECT_EQ("Steer (+)", axis.GetDescriptiveName(false));
    axis.SetDescriptiveNegativeName("Left");
    EXPECT_EQ("Left", axis.GetDescriptiveName(true));
    EXPECT_EQ("Steer", axis.GetDescriptiveName(false));
    EXPECT_EQ("Jump", axes[5].GetDescriptiveName(false));

    EXPECT_EQ(10, NormalizeInputCharacter(13));
    EXPECT_EQ(10, NormalizeInputCharacter(3));
    EXPECT_EQ(8, NormalizeInputCharacter(127));
    EXPECT_EQ('x', NormalizeInputCharacter('x'));
}

TEST_F(InputManagerTest, AxesRoundTripByKeyNameAndOldSettingsGainTheInterfaceAxes)
{
    m_Input->GetAxes()[0].SetName("Steer");
    dynamic_array<uint8_t> written;
    ASSERT_TRUE(WriteObjectToVector(*m_Input, &written));
    InputManager* copy
        = static_cast<InputManager*>(Object::Produce(kClassIDInputManager, 0, kMemBaseObject, kCreateObjectDefault));
    copy->GetAxes().clear();
    ASSERT_TRUE(ReadObjectFromVector(copy, written));
    ASSERT_EQ(18u, copy->GetAxes().size());
    const InputAxis& steer = copy->GetAxes()[0];
    EXPECT_STREQ("Steer", steer.GetName().c_str());
    EXPECT_EQ(StringToKey("right"), steer.GetPositiveButton());
    EXPECT_EQ(StringToKey("a"), steer.GetAltNegativeButton());
    EXPECT_TRUE(copy->HasAxisOrButton("Steer"));
    DestroySingleObject(copy);

    StoredVersion1InputManager old;
    old.m_Axes.push_back(InputAxis::MakeButton(StringToKey("x"), 0));
    old.m_Axes[0].SetName("Action");
    old.m_Axes.push_back(InputAxis::MakeMouse(0));
    ReadThroughTypeTree(old, *m_Input);
    ASSERT_EQ(5u, m_Input->GetAxes().size());
    EXPECT_STREQ("Action", m_Input->GetAxes()[0].GetName().c_str());
    EXPECT_EQ(StringToKey("x"), m_Input->GetAxes()[0].GetPositiveButton());
    EXPECT_STREQ("Submit", m_Input->GetAxes()[3].GetName().c_str());
    EXPECT_STREQ("Cancel", m_Input->GetAxes()[4].GetName().c_str());
}
} // namespace
