// What the TV host's gamepad library answers when a pad slot is scanned, from outside bytes: the
// device query's info record (the pad's name and the library's own details), the pad's axis ranges
// and the events its reader thread then reads, given through a pad source of our own in place of
// the library. Input: a control byte (bits 0 and 1 the slot, bit 2 a query that finds no pad, bit 3
// an open that fails, bit 4 the touch pad taking joystick 1), the info record (up to 524 bytes, the
// rest of the record as the engine cleared it), a 32-bit big-endian mask of the axis codes 0..27
// that have a range, each such range's minimum and maximum (32-bit big-endian), then events of
// type, code and value (32-bit big-endian each). The slot is scanned, its reader takes every event,
// the main thread copies the pad's state into the input manager, and the slot is closed. Any
// answer may come: the name stays inside the record, every axis reads a number, nothing reads
// outside the pad's tables, and the pad opened is the pad released.
#include "Fuzz/FuzzSupport.h"

#include "Platform/TV/Gamepad/GamepadClient.h"
#include "Platform/TV/Input/ZRKGamepad.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/InputManager.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
const int kPadId = 7;

void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

struct AxisRange
{
    bool present;
    int32_t minimum;
    int32_t maximum;
};

// The pad: its ranges and the events it gives out one read at a time; once every event is taken
// and the reader comes back for more, the reader has applied them all.
class FuzzPad : public gamepad::IGamepad
{
public:
    AxisRange m_Ranges[ZRKGamepad::kAxisCount] = {};
    std::vector<gamepad::GamepadEvent> m_Events;
    std::atomic<size_t> m_NextEvent { 0 };
    std::atomic<bool> m_Drained { false };

    int GetId() override { return kPadId; }
    int ReadEvent(gamepad::GamepadEvent* event) override
    {
        const size_t next = m_NextEvent.load();
        if (next < m_Events.size())
        {
            *event = m_Events[next];
            m_NextEvent.store(next + 1);
            return 0;
        }
        m_Drained.store(true);
        // As the library's read does, wait a little before saying no event came.
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        return 1;
    }
    int GetAxisRange(int axisCode, int* minimum, int* maximum) override
    {
        if (axisCode < 0 || axisCode >= ZRKGamepad::kAxisCount)
            Fail("axis range asked for a code outside the pad's table");
        if (!m_Ranges[axisCode].present)
            return 1;
        *minimum = m_Ranges[axisCode].minimum;
        *maximum = m_Ranges[axisCode].maximum;
        return 0;
    }
};

// The library's manager, answering the device query with the input's record.
class FuzzPadManager : public gamepad::IGamepadManager
{
public:
    FuzzPad m_Pad;
    int m_Index = 0;
    bool m_Present = true;
    bool m_OpenFails = false;
    std::vector<uint8_t> m_Record;
    int m_OpenCount = 0;
    int m_ReleaseCount = 0;

    int GetDeviceInfo(gamepad::GamepadInfo* info, bool* connected, int index) override
    {
        if (info == nullptr || connected == nullptr)
            Fail("device query without a record");
        if (!m_Present || index != m_Index)
            return 1;
        if (!m_Record.empty())
            std::memcpy(info->bytes, m_Record.data(), m_Record.size());
        *connected = true;
        return 0;
    }
    gamepad::IGamepad* OpenDevice(gamepad::GamepadInfo* info) override
    {
        if (info == nullptr)
            Fail("device opened without its record");
        if (m_OpenFails)
            return nullptr;
        ++m_OpenCount;
        return &m_Pad;
    }
    void ReleaseDevice(int id) override
    {
        if (id != kPadId)
            Fail("released a pad that was not opened");
        ++m_ReleaseCount;
    }
    void RegisterCallback(gamepad::CGamepadCallback*) override { }
    void UnregisterCallback(gamepad::CGamepadCallback*) override { }
};

void MakeInputManagerOnce()
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    if (GetManagerPtrFromContext(kInputManager) == nullptr)
        SetManagerPtrInContext(kInputManager, ProduceDefaultManager(kClassIDInputManager));
}

void ReadAnswers(FuzzInput& input, FuzzPadManager& manager)
{
    const size_t recordBytes = std::min<size_t>(gamepad::GamepadInfo::kSize, input.RestSize());
    manager.m_Record.assign(input.Rest(), input.Rest() + recordBytes);
    input = FuzzInput(input.Rest() + recordBytes, input.RestSize() - recordBytes);
    const uint32_t rangeMask = input.TakeU32();
    for (int code = 0; code < ZRKGamepad::kAxisCount; ++code)
    {
        AxisRange& range = manager.m_Pad.m_Ranges[code];
        range.present = (rangeMask & (1u << code)) != 0;
        if (!range.present)
            continue;
        range.minimum = static_cast<int32_t>(input.TakeU32());
        range.maximum = static_cast<int32_t>(input.TakeU32());
    }
    while (input.RestSize() > 0)
    {
        gamepad::GamepadEvent event;
        event.time = 0;
        event.type = static_cast<int32_t>(input.TakeU32());
        event.code = static_cast<int32_t>(input.TakeU32());
        event.value = static_cast<int32_t>(input.TakeU32());
        manager.m_Pad.m_Events.push_back(event);
    }
}

// The name the engine keeps is the record's string from its name's offset, cut at the record's end.
void CheckName(const FuzzPadManager& manager, const ZRKGamepad::GamepadThread& slot)
{
    char record[gamepad::GamepadInfo::kSize] = {};
    if (!manager.m_Record.empty())
        std::memcpy(record, manager.m_Record.data(), manager.m_Record.size());
    const char* name = record + gamepad::GamepadInfo::kNameOffset;
    const size_t room = gamepad::GamepadInfo::kSize - gamepad::GamepadInfo::kNameOffset - 1;
    if (slot.GetName() != std::string(name, strnlen(name, room)))
        Fail("the pad's name is not the record's");
}

void WaitUntilDrained(const FuzzPad& pad)
{
    while (!pad.m_Drained.load())
        std::this_thread::yield();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Ready = (MakeInputManagerOnce(), true);
    (void)s_Ready;
    FuzzInput input(data, size);
    const uint8_t control = input.TakeByte();
    FuzzPadManager manager;
    manager.m_Index = (control & 3) % ZRKGamepad::kSlotCount;
    manager.m_Present = (control & 4) == 0;
    manager.m_OpenFails = (control & 8) != 0;
    const int firstJoystick = (control & 16) != 0 ? 2 : 1;
    ReadAnswers(input, manager);

    InputManager& inputManager = GetInputManager();
    inputManager.ResetInputAxes();
    {
        ZRKGamepad::GamepadThread slot;
        slot.SetUp(&manager, manager.m_Index);
        slot.Scan();
        const bool opened = manager.m_Present && !manager.m_OpenFails;
        if (slot.IsRunning() != opened)
            Fail("the slot's reader runs without an opened pad, or an opened pad has none");
        if (opened)
        {
            CheckName(manager, slot);
            WaitUntilDrained(manager.m_Pad);
            slot.UpdateMainThread(firstJoystick);
            for (int axis = 0; axis < ZRKGamepad::kAxisCount; ++axis)
                if (!std::isfinite(slot.TransformAxisValue(axis, 1.0f)))
                    Fail("an axis transform that gives no number");
            for (int joystick : { 0, firstJoystick + manager.m_Index })
                for (int axis = 0; axis < InputManager::kJoystickAxes; ++axis)
                    if (!std::isfinite(inputManager.GetJoystickPosition(joystick, axis)))
                        Fail("a joystick axis that reads no number");
        }
        slot.Reset();
        if (slot.IsRunning())
            Fail("the slot's reader still runs after its reset");
    }
    if (manager.m_OpenCount != manager.m_ReleaseCount)
        Fail("a pad opened and not released");
    inputManager.InputEndFrame();
    return 0;
}
