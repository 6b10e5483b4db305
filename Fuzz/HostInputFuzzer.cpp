// The TV host's input records from outside bytes: host event records (32 bytes each, as the host's
// threads queue them: keys, pointer motion, two-hand and raw touch, sensors, recentre and any other
// type) and gamepad events (type, code and value, 32-bit little-endian each, as the pad library
// reads them) applied to one of the three pad slots. Each record follows a byte: bit 0 a gamepad
// event (bits 1 and 2 the slot) or a host record, bit 3 an input pass after it. The passes drain the
// queue into the input manager and copy the pads' changes there, as the player's loop does; one
// more pass ends the input. A sensor record's two pointers are the host's own: here they point at
// the record's three floats. Any bytes may be there: nothing reads outside a record, a pad's
// button and axis tables or the input manager's keys and joysticks.
#include "Fuzz/FuzzSupport.h"

#include "Platform/TV/Host/HostSDL.h"
#include "Platform/TV/Input/HostEventRecords.h"
#include "Platform/TV/Input/TVInput.h"
#include "Platform/TV/Input/ZRKGamepad.h"
#include "Platform/TV/Input/ZRKSensors.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Player/InputManager.h"

#include <array>
#include <cstring>
#include <vector>

namespace
{
const size_t kGamepadEventBytes = 12;
const double kPassSeconds = 0.02;

double s_Now = 0.0;

double FuzzInputClock()
{
    return s_Now;
}

// The input and time managers the passes write to, made once before the first input.
void MakeInputManagersOnce()
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    const struct
    {
        int slot;
        ClassIDType classID;
    } kManagers[] = { { kInputManager, kClassIDInputManager }, { kTimeManager, kClassIDTimeManager } };
    for (const auto& manager : kManagers)
        if (GetManagerPtrFromContext(manager.slot) == nullptr)
            SetManagerPtrInContext(manager.slot, ProduceDefaultManager(manager.classID));
    TVInputTest::SetClock(&FuzzInputClock);
}

int32_t TakeInt32(FuzzInput& input)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(input.TakeByte()) << (8 * i);
    int32_t signedValue;
    std::memcpy(&signedValue, &value, sizeof(value));
    return signedValue;
}

void RunInputPass(ZRKGamepad::GamepadThread (&pads)[ZRKGamepad::kSlotCount])
{
    s_Now += kPassSeconds;
    InputProcess();
    for (ZRKGamepad::GamepadThread& pad : pads)
        pad.UpdateMainThread(1);
    GetInputManager().InputEndFrame();
}

void ResetHostInput()
{
    HostSDL::Event event;
    while (HostSDL::PollEvent(&event) != 0)
    {
    }
    TVInputTest::ResetState();
    ZRKSensors::ResetStateForTests();
    GetGUIEventManager().ClearEvents();
    s_Now = 0.0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Ready = (MakeInputManagersOnce(), true);
    (void)s_Ready;
    static ZRKGamepad::GamepadThread s_Pads[ZRKGamepad::kSlotCount];
    ResetHostInput();
    // Every record takes at least a byte, so the sensor values never move while queued.
    std::vector<std::array<float, 3>> sensorValues;
    sensorValues.reserve(size);
    FuzzInput input(data, size);
    while (input.RestSize() > 0)
    {
        const uint8_t kind = input.TakeByte();
        if ((kind & 1) != 0)
        {
            ZRKGamepad::GamepadThread& pad = s_Pads[((kind >> 1) & 3) % ZRKGamepad::kSlotCount];
            const int32_t type = TakeInt32(input), code = TakeInt32(input), value = TakeInt32(input);
            pad.Lock();
            pad.ApplyEvent(type, code, value);
            pad.Unlock();
        }
        else
        {
            HostSDL::Event event;
            std::memset(event.bytes, 0, sizeof(event.bytes));
            const size_t length = std::min(sizeof(event.bytes), input.RestSize());
            std::memcpy(event.bytes, input.Rest(), length);
            input = FuzzInput(input.Rest() + length, input.RestSize() - length);
            if (event.Type() == HostSDL::kEventSensor)
            {
                sensorValues.emplace_back();
                std::memcpy(sensorValues.back().data(), event.bytes + HostEventRecords::kSensorValues,
                    sizeof(sensorValues.back()));
                HostEventRecords::Write<const void*>(
                    event, HostEventRecords::kSensorValues, sensorValues.back().data());
                HostEventRecords::Write<const void*>(event, HostEventRecords::kSensorExtra, nullptr);
            }
            HostSDL::PushEvent(event);
        }
        if ((kind & 8) != 0)
            RunInputPass(s_Pads);
    }
    RunInputPass(s_Pads);
    ResetHostInput();
    return 0;
}
