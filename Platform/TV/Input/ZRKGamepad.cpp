#include "Platform/TV/Input/ZRKGamepad.h"

#include "Platform/TV/Gamepad/GamepadClient.h"
#include "Platform/TV/Input/GamepadLibrary.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/KeyNames.h"

#include <cstdlib>
#include <cstring>

// The library's callback: any change of pads asks for a new scan.
class GamepadCallback : public gamepad::CGamepadCallback
{
public:
    explicit GamepadCallback(ZRKGamepad& owner)
        : m_Owner(owner)
    {
    }
    int t_OnCallback(int, void*, void*, void*) override
    {
        m_Owner.Scan();
        return 0;
    }

private:
    ZRKGamepad& m_Owner;
};

namespace
{
// Library codes to engine indices; codes outside the tables are dropped.
const int kAxisOfCode[ZRKGamepad::kAxisCount]
    = { 0, 1, 2, 5, 4, 3, 16, 17, 8, 9, 10, 11, 12, 13, 14, 15, 6, 7, 18, 19, 0, 0, 0, 0, 0, 0, 0, 0 };
const int kButtonOfCode[ZRKGamepad::kButtonCount]
    = { 0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 8, 9, 6, 7, 14, 15, 16, 17, 18, 19 };
} // namespace

ZRKGamepad::GamepadThread::GamepadThread()
    : m_Device(nullptr)
    , m_Manager(nullptr)
    , m_Index(0)
    , m_ButtonStates()
    , m_AxisValues()
    , m_ChangedButtons(0)
    , m_ChangedAxes(0)
    , m_Running(false)
{
    for (AxisTransform& transform : m_AxisTransforms)
        transform = AxisTransform { 1.0f, 0.0f };
    m_Thread.SetName("GamepadReader");
}

ZRKGamepad::GamepadThread::~GamepadThread()
{
    Reset();
}

void ZRKGamepad::GamepadThread::SetUp(gamepad::IGamepadManager* manager, int index)
{
    m_Manager = manager;
    m_Index = index;
}

void ZRKGamepad::GamepadThread::Scan()
{
    // The reader takes the slot's lock for every event, so it is stopped before the lock is taken.
    Reset();
    Mutex::AutoLock lock(m_Lock);
    m_Device = nullptr;
    if (m_Manager == nullptr)
        return;
    gamepad::GamepadInfo info;
    std::memset(&info, 0, sizeof(info));
    bool connected = false;
    if (m_Manager->GetDeviceInfo(&info, &connected, m_Index) != 0)
        return;
    info.bytes[gamepad::GamepadInfo::kSize - 1] = '\0';
    m_Name = info.bytes + gamepad::GamepadInfo::kNameOffset;
    m_Device = m_Manager->OpenDevice(&info);
    if (m_Device == nullptr)
        return;
    ReadAxisRanges();
    m_Running.store(true);
    m_Thread.Run(&ThreadUpdate, this);
}

void ZRKGamepad::GamepadThread::ReadAxisRanges()
{
    for (int code = 0; code < kAxisCount; ++code)
    {
        int minimum = 0;
        int maximum = 0;
        if (m_Device->GetAxisRange(code, &minimum, &maximum) != 0)
            continue;
        AxisTransform& transform = m_AxisTransforms[kAxisOfCode[code]];
        // In 64 bits: a pad may report the whole 32-bit range, whose width an int does not hold.
        const int64_t low = std::llabs(static_cast<int64_t>(minimum));
        const int64_t high = std::llabs(static_cast<int64_t>(maximum));
        const int64_t span = low + high;
        if (minimum < 0 && maximum > 0)
        {
            // About zero: the offset is the range's lean, in whole units (0 for -32768..32767).
            transform.scale = 2.0f / static_cast<float>(span);
            transform.offset = static_cast<float>((high - low) / span);
        }
        else if (maximum != minimum)
        {
            // On one side of zero (0..255, say): centred, so the axis still reads -1..1.
            // The width and the sum in 64 bits too: two ends that differ may round to one float.
            const double width = static_cast<double>(int64_t(maximum) - int64_t(minimum));
            transform.scale = static_cast<float>(2.0 / width);
            transform.offset = static_cast<float>(-static_cast<double>(int64_t(maximum) + int64_t(minimum)) / width);
        }
        // An empty range keeps the transform the axis had.
    }
}

void ZRKGamepad::GamepadThread::Reset()
{
    if (m_Device == nullptr)
        return;
    m_Running.store(false);
    m_Thread.WaitForExit();
    if (m_Manager != nullptr)
        m_Manager->ReleaseDevice(m_Device->GetId());
    m_Device = nullptr;
}

void* ZRKGamepad::GamepadThread::ThreadUpdate(void* userData)
{
    GamepadThread& slot = *static_cast<GamepadThread*>(userData);
    while (slot.m_Running.load())
    {
        gamepad::GamepadEvent event;
        if (slot.m_Device->ReadEvent(&event) != 0 || !slot.m_Running.load())
            continue;
        Mutex::AutoLock lock(slot.m_Lock);
        slot.ApplyEvent(event.type, event.code, event.value);
    }
    return nullptr;
}

void ZRKGamepad::GamepadThread::ApplyEvent(int type, int code, int value)
{
    if (type == gamepad::kEventButton)
    {
        if (code < 0 || code >= kButtonCount)
            return;
        const int button = kButtonOfCode[code];
        m_ButtonStates[button] = value != 0;
        m_ChangedButtons |= 1u << button;
        return;
    }
    if (code < 0 || code >= kAxisCount)
        return;
    const int axis = kAxisOfCode[code];
    m_AxisValues[axis] = TransformAxisValue(code, static_cast<float>(value));
    m_ChangedAxes |= 1u << axis;
}

float ZRKGamepad::GamepadThread::TransformAxisValue(int axisCode, float value) const
{
    const AxisTransform& transform = m_AxisTransforms[kAxisOfCode[axisCode]];
    return value * transform.scale + transform.offset;
}

void ZRKGamepad::GamepadThread::UpdateMainThread(int firstJoystick)
{
    Mutex::AutoLock lock(m_Lock);
    InputManager& input = GetInputManager();
    const int joystick = firstJoystick + m_Index;
    for (int i = 0; i < kButtonCount; ++i)
    {
        if ((m_ChangedButtons & (1u << i)) == 0)
            continue;
        input.SetKeyState(kFirstAnyJoystickButtonKey + kJoystickButtonsPerJoystick * joystick + i, m_ButtonStates[i]);
        input.SetKeyState(kFirstAnyJoystickButtonKey + i, m_ButtonStates[i]);
    }
    m_ChangedButtons = 0;
    for (int i = 0; i < kAxisCount; ++i)
    {
        if ((m_ChangedAxes & (1u << i)) == 0)
            continue;
        input.SetJoystickPosition(joystick, i, m_AxisValues[i]);
        input.SetJoystickPosition(0, i, m_AxisValues[i]);
    }
    m_ChangedAxes = 0;
}

ZRKGamepad::ZRKGamepad()
    : m_Manager(nullptr)
    , m_Callback(nullptr)
    , m_ScanRequested(true)
{
    if (Gamepad_Create() == 0)
    {
        printf_console("Error initializing gamepad.\n");
        return;
    }
    m_Manager = Gamepad_GetManager();
    for (int i = 0; i < kSlotCount; ++i)
        m_Slots[i].SetUp(m_Manager, i);
    if (m_Manager == nullptr)
        return;
    m_Callback = VELTO_NEW(GamepadCallback, kMemInput)(*this);
    m_Manager->RegisterCallback(m_Callback);
}

ZRKGamepad::~ZRKGamepad()
{
    if (m_Manager != nullptr)
    {
        m_Manager->UnregisterCallback(m_Callback);
        VELTO_DELETE(m_Callback, kMemInput);
    }
    ResetAll();
    Gamepad_Destroy();
}

void ZRKGamepad::Update(int firstJoystick)
{
    if (m_ScanRequested.load())
    {
        for (GamepadThread& slot : m_Slots)
            slot.Scan();
        m_ScanRequested.store(false);
    }
    for (GamepadThread& slot : m_Slots)
        if (slot.IsRunning())
            slot.UpdateMainThread(firstJoystick);
}

void ZRKGamepad::GetJoystickNames(std::vector<std::string>& names) const
{
    for (const GamepadThread& slot : m_Slots)
        if (slot.IsRunning())
            names.push_back(slot.GetName());
}

void ZRKGamepad::ResetAll()
{
    for (GamepadThread& slot : m_Slots)
        slot.Reset();
}
