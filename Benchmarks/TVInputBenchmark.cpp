// The TV input layer, each beside a reference measured in the same run: InputProcess over 1,000
// queued host events beside a bare drain of the same events from the host queue, and a gamepad
// reader applying 100,000 pad events beside a loop doing the reader's work by hand: one lock per
// event (the pad's state is shared with the main thread), the code mapped to its button or axis,
// the axis scaled and the changed bit set. The host queue holds 128 events, so the 1,000 arrive in
// eight batches of 125, each taken by one pass (or one drain); the pushes are the same on both
// sides. Ratios above 1 mean the engine is slower than its reference.
#include "Platform/TV/Host/HostSDL.h"
#include "Platform/TV/Input/HostEventRecords.h"
#include "Platform/TV/Input/TVInput.h"
#include "Platform/TV/Input/ZRKGamepad.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/TimeManager.h"

#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/InputManagersSetup.h"

#include <vector>

namespace
{
using namespace HostEventRecords;

const int kEventsPerPass = 1000;
const int kBatch = 125;
const int kPadEvents = 100000;

InputManager* s_Input = nullptr;
TimeManager* s_Time = nullptr;

void PrepareInput()
{
    if (s_Input != nullptr)
        return;
    BenchmarkInputManagers& managers = StartBenchmarkInputManagers();
    s_Input = managers.input;
    s_Time = managers.time;
    HostSDL::SetVideoMode(1280, 720, 32, 0);
}

// A pass's worth of remote use: arrows pressed and released, the pointer moving, the OK button,
// the touch pad and two-hand pointing.
std::vector<HostSDL::Event> MakeHostEvents()
{
    std::vector<HostSDL::Event> events;
    for (int i = 0; events.size() < static_cast<size_t>(kEventsPerPass); ++i)
    {
        switch (i % 8)
        {
        case 0:
            events.push_back(MakeKey(true, 346 + i % 4));
            break;
        case 1:
            events.push_back(MakeKey(false, 346 + i % 4));
            break;
        case 2:
        case 3:
            events.push_back(MakeMotion(static_cast<uint16_t>(i % 1280), static_cast<uint16_t>(i % 720), 3, -2));
            break;
        case 4:
            events.push_back(MakeEvent(i % 16 < 8 ? HostSDL::kEventMouseButtonDown : HostSDL::kEventMouseButtonUp));
            break;
        case 5:
            events.push_back(MakeRawTouch(3, static_cast<int16_t>(i % 1024), 512));
            break;
        case 6:
            events.push_back(MakeTwoHand(Hand { 2, 960, 540, true }, Hand { 1, 100, 100, true }));
            break;
        default:
            events.push_back(MakeKey(true, 500)); // a key the remote does not map
            break;
        }
    }
    return events;
}

const std::vector<HostSDL::Event>& HostEvents()
{
    static const std::vector<HostSDL::Event> s_Events = MakeHostEvents();
    return s_Events;
}

void PushBatch(const std::vector<HostSDL::Event>& events, int first)
{
    for (int i = first; i < first + kBatch; ++i)
        HostSDL::PushEvent(events[i]);
}

void BM_InputProcess_Engine(benchmark::State& state)
{
    PrepareInput();
    const std::vector<HostSDL::Event>& events = HostEvents();
    for (auto _ : state)
    {
        for (int first = 0; first < kEventsPerPass; first += kBatch)
        {
            PushBatch(events, first);
            InputProcess();
            s_Input->InputEndFrame();
            GetGUIEventManager().ClearEvents();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEventsPerPass);
}

void BM_InputProcess_BareDrain(benchmark::State& state)
{
    PrepareInput();
    const std::vector<HostSDL::Event>& events = HostEvents();
    HostSDL::Event event;
    for (auto _ : state)
    {
        for (int first = 0; first < kEventsPerPass; first += kBatch)
        {
            PushBatch(events, first);
            while (HostSDL::PollEvent(&event) != 0)
                benchmark::DoNotOptimize(event);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kEventsPerPass);
}

struct PadEvent
{
    int type;
    int code;
    int value;
};

const std::vector<PadEvent>& PadEvents()
{
    static const std::vector<PadEvent> s_Events = []
    {
        std::vector<PadEvent> events;
        for (int i = 0; i < kPadEvents; ++i)
            events.push_back(
                i % 3 == 0 ? PadEvent { 1, i % 20, i & 1 } : PadEvent { 3, i % 28, (i * 37) % 65536 - 32768 });
        return events;
    }();
    return s_Events;
}

// The reader's work per event: the slot's lock, then the event applied to the pad's state.
void BM_GamepadReader_Engine(benchmark::State& state)
{
    ZRKGamepad::GamepadThread slot;
    const std::vector<PadEvent>& events = PadEvents();
    for (auto _ : state)
    {
        for (const PadEvent& event : events)
        {
            slot.Lock();
            slot.ApplyEvent(event.type, event.code, event.value);
            slot.Unlock();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPadEvents);
}

void BM_GamepadReader_LockedCopy(benchmark::State& state)
{
    const std::vector<PadEvent>& events = PadEvents();
    Mutex lock;
    int buttonOfCode[20];
    int axisOfCode[28];
    for (int code = 0; code < 20; ++code)
        buttonOfCode[code] = 19 - code;
    for (int code = 0; code < 28; ++code)
        axisOfCode[code] = 27 - code;
    float scale[28];
    float offset[28];
    for (int axis = 0; axis < 28; ++axis)
    {
        scale[axis] = 1.0f / 32768.0f;
        offset[axis] = 0;
    }
    bool buttons[20] = {};
    float axes[28] = {};
    uint32_t changedButtons = 0;
    uint32_t changedAxes = 0;
    for (auto _ : state)
    {
        for (const PadEvent& event : events)
        {
            Mutex::AutoLock locked(lock);
            if (event.type == 1)
            {
                if (event.code < 0 || event.code >= 20)
                    continue;
                const int button = buttonOfCode[event.code];
                buttons[button] = event.value != 0;
                changedButtons |= 1u << button;
            }
            else
            {
                if (event.code < 0 || event.code >= 28)
                    continue;
                const int axis = axisOfCode[event.code];
                axes[axis] = static_cast<float>(event.value) * scale[axis] + offset[axis];
                changedAxes |= 1u << axis;
            }
        }
        benchmark::DoNotOptimize(buttons);
        benchmark::DoNotOptimize(axes);
        benchmark::DoNotOptimize(changedButtons);
        benchmark::DoNotOptimize(changedAxes);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPadEvents);
}

BENCHMARK(BM_InputProcess_Engine);
BENCHMARK(BM_InputProcess_BareDrain);
BENCHMARK(BM_GamepadReader_Engine);
BENCHMARK(BM_GamepadReader_LockedCopy);

void PrintRatios(const RatioReporter& reporter)
{
    printf("\nengine time / reference time\n");
    const RatioLine lines[] = { { "BM_InputProcess_Engine", "BM_InputProcess_BareDrain",
                                    "takes the events off the host queue and applies none of them" },
        { "BM_GamepadReader_Engine", "BM_GamepadReader_LockedCopy" } };
    PrintRatioLines(reporter, lines);
}
} // namespace

int main(int argc, char** argv)
{
    const int status = RunBenchmarksWithRatios(&argc, argv, PrintRatios);
    if (s_Input != nullptr)
    {
        SetManagerPtrInContext(kInputManager, nullptr);
        SetManagerPtrInContext(kTimeManager, nullptr);
        DestroySingleObject(s_Input);
        DestroySingleObject(s_Time);
    }
    return status;
}
