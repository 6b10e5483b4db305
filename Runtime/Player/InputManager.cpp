#include "Runtime/Player/InputManager.h"

#include "Runtime/Core/Hash/FNVHash.h"
#include "Runtime/Core/Interfaces/IVRDevice.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Player/TimeManager.h"

#include <cmath>
#include <cstring>

namespace
{
InputAxis Named(InputAxis axis, const char* name)
{
    axis.SetName(name);
    return axis;
}

InputAxis Inverted(InputAxis axis)
{
    axis.SetInvert(true);
    return axis;
}

int Key(const char* name)
{
    return StringToKey(name);
}

// A stereo device that wants the player to stop asks through the input manager's quit request.
void RequestQuitFromVRDevice()
{
    if (InputManager* manager = GetInputManagerPtr())
        manager->QuitApplication();
}
} // namespace

InputManager::InputManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_CurrentKeyState(kKeyCount, kMemManager)
    , m_ThisFrameKeyDown(kKeyCount, kMemManager)
    , m_ThisFrameKeyUp(kKeyCount, kMemManager)
    , m_MouseDelta()
    , m_MousePosition()
    , m_JoystickPositions()
    , m_CompositionCursorPosition()
    , m_TextFieldInput(false)
    , m_EatKeyPressOnTextFieldFocus(true)
    , m_IMECompositionMode(0)
    , m_IMESelected(false)
    , m_ShouldQuit(false)
    , m_SimulateMouseWithTouches(true)
{
    MakeDefault();
}

InputManager::~InputManager() { }

IMPLEMENT_OBJECT_SERIALIZE(InputManager)
IMPLEMENT_OBJECT_CLASS(InputManager)

void InputManager::InitializeClass()
{
    InitializeKeyNames();
    SetVRQuitRequestFunction(&RequestQuitFromVRDevice);
}

void InputManager::CleanupClass()
{
    SetVRQuitRequestFunction(nullptr);
    CleanupKeyNames();
}

void InputManager::AddGUIAxes(Axes& axes)
{
    axes.push_back(Named(InputAxis::MakeButton(Key("return"), Key("joystick button 0")), "Submit"));
    axes.push_back(Named(InputAxis::MakeButton(Key("enter"), Key("space")), "Submit"));
    axes.push_back(Named(InputAxis::MakeButton(Key("escape"), Key("joystick button 1")), "Cancel"));
}

void InputManager::MakeDefault()
{
    m_Axes.clear();
    m_Axes.push_back(Named(InputAxis::MakeAnalogKey(Key("right"), Key("left"), Key("d"), Key("a")), "Horizontal"));
    m_Axes.push_back(Named(InputAxis::MakeAnalogKey(Key("up"), Key("down"), Key("w"), Key("s")), "Vertical"));
    m_Axes.push_back(Named(InputAxis::MakeButton(Key("left ctrl"), Key("mouse 0")), "Fire1"));
    m_Axes.push_back(Named(InputAxis::MakeButton(Key("left alt"), Key("mouse 1")), "Fire2"));
    m_Axes.push_back(Named(InputAxis::MakeButton(Key("left shift"), Key("mouse 2")), "Fire3"));
    m_Axes.push_back(Named(InputAxis::MakeButton(Key("space"), 0), "Jump"));
    m_Axes.push_back(Named(InputAxis::MakeMouse(0), "Mouse X"));
    m_Axes.push_back(Named(InputAxis::MakeMouse(1), "Mouse Y"));
    m_Axes.push_back(Named(InputAxis::MakeMouse(2), "Mouse ScrollWheel"));
    m_Axes.push_back(Named(InputAxis::MakeJoystick(0), "Horizontal"));
    m_Axes.push_back(Named(Inverted(InputAxis::MakeJoystick(1)), "Vertical"));
    m_Axes.push_back(Named(InputAxis::MakeButton(Key("joystick button 0"), 0), "Fire1"));
    m_Axes.push_back(Named(InputAxis::MakeButton(Key("joystick button 1"), 0), "Fire2"));
    m_Axes.push_back(Named(InputAxis::MakeButton(Key("joystick button 2"), 0), "Fire3"));
    m_Axes.push_back(Named(InputAxis::MakeButton(Key("joystick button 3"), 0), "Jump"));
    AddGUIAxes(m_Axes);
}

void InputManager::Reset()
{
    Super::Reset();
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefault();
}

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    ResetInputAxes();
}

void InputManager::SetKeyState(int key, bool down)
{
    if (key < 0 || key >= kKeyCount)
        return;
    const bool held = m_CurrentKeyState.test(key);
    if (down && !held)
        m_ThisFrameKeyDown.set(key);
    if (!down && held)
        m_ThisFrameKeyUp.set(key);
    m_CurrentKeyState.set(key, down);
}

bool InputManager::GetKey(int key) const
{
    return key >= 0 && key < kKeyCount && (m_CurrentKeyState.test(key) || m_ThisFrameKeyDown.test(key));
}

bool InputManager::GetKeyDown(int key) const
{
    return key >= 0 && key < kKeyCount && m_ThisFrameKeyDown.test(key);
}

bool InputManager::GetKeyUp(int key) const
{
    return key >= 0 && key < kKeyCount && m_ThisFrameKeyUp.test(key);
}

bool InputManager::GetAnyKey() const
{
    return m_CurrentKeyState.any() || m_ThisFrameKeyDown.any();
}

bool InputManager::GetAnyKeyThisFrame() const
{
    return m_ThisFrameKeyDown.any();
}

bool InputManager::ConfigureButton(int& key) const
{
    // The any-joystick buttons are never pressed themselves: a real joystick's button is.
    for (int code = 0; code < kKeyCount; ++code)
    {
        if (code == kFirstAnyJoystickButtonKey)
            code = kFirstJoystickButtonKey;
        if (m_ThisFrameKeyDown.test(code))
        {
            key = code;
            return true;
        }
    }
    return false;
}

void InputManager::SetMouseDelta(float x, float y, float scrollX, float scrollY)
{
    m_MouseDelta[0] = x;
    m_MouseDelta[1] = y;
    m_MouseDelta[2] = scrollX;
    m_MouseDelta[3] = scrollY;
}

float InputManager::GetMouseDelta(int component) const
{
    return component >= 0 && component < 4 ? m_MouseDelta[component] : 0.0f;
}

void InputManager::SetMousePosition(float x, float y)
{
    m_MousePosition[0] = x;
    m_MousePosition[1] = y;
}

void InputManager::SetJoystickPosition(int joystick, int axis, float value)
{
    if (joystick >= 0 && joystick < kJoystickRows && axis >= 0 && axis < kJoystickAxes)
        m_JoystickPositions[joystick][axis] = value;
}

float InputManager::GetJoystickPosition(int joystick, int axis) const
{
    if (joystick >= 0 && joystick < kJoystickRows && axis >= 0 && axis < kJoystickAxes)
        return m_JoystickPositions[joystick][axis];
    return 0.0f;
}

template<class Visitor>
void InputManager::ForEachAxisNamed(const char* name, Visitor visit) const
{
    const uint32_t hash = FNVHash(name);
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.GetNameHash() == hash && strcmp(axis.GetName().c_str(), name) == 0 && !visit(axis))
            return;
    }
}

float InputManager::GetAxis(const char* name) const
{
    float value = 0.0f;
    ForEachAxisNamed(name,
        [&value](const InputAxis& axis)
        {
            if (std::fabs(axis.GetValue()) > std::fabs(value))
                value = axis.GetValue();
            return true;
        });
    return value;
}

float InputManager::GetAxisRaw(const char* name) const
{
    float value = 0.0f;
    ForEachAxisNamed(name,
        [&value](const InputAxis& axis)
        {
            if (std::fabs(axis.GetValueRaw()) > std::fabs(value))
                value = axis.GetValueRaw();
            return true;
        });
    return value;
}

bool InputManager::GetButton(const char* name) const
{
    bool held = false;
    ForEachAxisNamed(name,
        [this, &held](const InputAxis& axis)
        {
            held = GetKey(axis.GetPositiveButton()) || GetKey(axis.GetNegativeButton())
                || GetKey(axis.GetAltPositiveButton()) || GetKey(axis.GetAltNegativeButton());
            return !held;
        });
    return held;
}

bool InputManager::AnyButtonIn(const char* name, const dynamic_bitset& keys) const
{
    bool found = false;
    ForEachAxisNamed(name,
        [&keys, &found](const InputAxis& axis)
        {
            if (axis.GetType() != InputAxis::kAxisKeyOrButton)
                return true;
            const int buttons[4] = { axis.GetPositiveButton(), axis.GetNegativeButton(), axis.GetAltPositiveButton(),
                axis.GetAltNegativeButton() };
            for (int button : buttons)
                found = found || (button >= 0 && button < kKeyCount && keys.test(button));
            return !found;
        });
    return found;
}

bool InputManager::GetButtonDown(const char* name) const
{
    return AnyButtonIn(name, m_ThisFrameKeyDown);
}

bool InputManager::GetButtonUp(const char* name) const
{
    return AnyButtonIn(name, m_ThisFrameKeyUp);
}

bool InputManager::HasAxisOrButton(const char* name) const
{
    bool found = false;
    ForEachAxisNamed(name,
        [&found](const InputAxis&)
        {
            found = true;
            return false;
        });
    return found;
}

void InputManager::ProcessInput()
{
    // Row 0: per axis the strongest deflection of any joystick; on a tie the lower number wins.
    for (int axis = 0; axis < kJoystickAxes; ++axis)
        m_JoystickPositions[0][axis] = 0.0f;
    for (int joystick = 1; joystick < kJoystickRows; ++joystick)
    {
        for (int axis = 0; axis < kJoystickAxes; ++axis)
        {
            const float value = m_JoystickPositions[joystick][axis];
            if (std::fabs(value) > std::fabs(m_JoystickPositions[0][axis]))
                m_JoystickPositions[0][axis] = value;
        }
    }
    const TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, dt);
}

void InputManager::InputEndFrame()
{
    m_ThisFrameKeyDown.reset();
    m_ThisFrameKeyUp.reset();
    SetMouseDelta(0.0f, 0.0f, 0.0f, 0.0f);
    m_InputString.clear();
}

void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.ResetValue();
    m_CurrentKeyState.reset();
    m_ThisFrameKeyDown.reset();
    m_ThisFrameKeyUp.reset();
    memset(m_JoystickPositions, 0, sizeof(m_JoystickPositions));
    SetMouseDelta(0.0f, 0.0f, 0.0f, 0.0f);
}

bool InputManager::GetEnableIMEComposition() const
{
    if (m_IMECompositionMode == 0)
        return m_TextFieldInput;
    return m_IMECompositionMode == 1;
}

int NormalizeInputCharacter(int character)
{
    if (character == 3 || character == 13)
        return 10;
    if (character == 8 || character == 127)
        return 8;
    return character;
}

InputManager* GetInputManagerPtr()
{
    Object* manager = GetManagerFromContext(kInputManager);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDInputManager) ? static_cast<InputManager*>(manager)
                                                                              : nullptr;
}

InputManager& GetInputManager()
{
    InputManager* manager = GetInputManagerPtr();
    Assert(manager != nullptr);
    return *manager;
}

void ResetInput()
{
    if (InputManager* manager = GetInputManagerPtr())
        manager->ResetInputAxes();
}

void ResetInputAfterPause() { }

void RegisterClass_InputManager()
{
    Object::RegisterInitializeClassCallback(kClassIDInputManager, &InputManager::RegisterClass,
        &InputManager::InitializeClass, nullptr, &InputManager::CleanupClass);
}
