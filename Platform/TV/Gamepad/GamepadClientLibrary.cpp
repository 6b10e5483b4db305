// libVukClientGamepad.so: the gamepad client library with pads played from a test script. It is a
// library of its own, opened by the engine at run time, and uses nothing of the engine.
#include "Platform/TV/Gamepad/GamepadClient.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#define GAMEPAD_EXPORT extern "C" __attribute__((visibility("default")))

GAMEPAD_EXPORT int Gamepad_Create();
GAMEPAD_EXPORT void Gamepad_Destroy();
GAMEPAD_EXPORT gamepad::IGamepadManager* Gamepad_GetManager();
GAMEPAD_EXPORT gamepad::IGamepadScript* Gamepad_GetScript();

namespace
{
const int kPadCount = 3;
const std::chrono::milliseconds kReadWait(5);
const std::chrono::seconds kScriptWait(1);

struct PadScript
{
    bool present = false;
    std::string name;
    std::map<int, std::pair<int, int>> ranges;
    std::deque<gamepad::GamepadEvent> events;
    // Reads begun, and the count when the last event was handed out: the reader has applied
    // every event once a read begins after the queue emptied.
    uint64_t readsBegun = 0;
    uint64_t readsAtLastEvent = 0;
    int generation = 0; // a new connection makes a new pad
};

class ScriptedPad;

class ScriptedLibrary : public gamepad::IGamepadManager, public gamepad::IGamepadScript
{
public:
    // IGamepadManager
    int GetDeviceInfo(gamepad::GamepadInfo* info, bool* connected, int index) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const bool present = index >= 0 && index < kPadCount && m_Pads[index].present;
        if (connected != nullptr)
            *connected = present;
        if (!present || info == nullptr)
            return -1;
        std::memset(info->bytes, 0, sizeof(info->bytes));
        info->bytes[0] = static_cast<char>(index);
        const std::string& name = m_Pads[index].name;
        std::memcpy(info->bytes + gamepad::GamepadInfo::kNameOffset, name.c_str(),
            std::min<size_t>(name.size(), gamepad::GamepadInfo::kSize - gamepad::GamepadInfo::kNameOffset - 1));
        return 0;
    }
    gamepad::IGamepad* OpenDevice(gamepad::GamepadInfo* info) override;
    void ReleaseDevice(int id) override;
    void RegisterCallback(gamepad::CGamepadCallback* callback) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Callbacks.push_back(callback);
    }
    void UnregisterCallback(gamepad::CGamepadCallback* callback) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Callbacks.erase(std::remove(m_Callbacks.begin(), m_Callbacks.end(), callback), m_Callbacks.end());
    }

    // IGamepadScript
    void Reset() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (PadScript& pad : m_Pads)
        {
            const int generation = pad.generation + 1;
            pad = PadScript();
            pad.generation = generation;
        }
        m_Callbacks.clear();
        m_StartFails = false;
        m_Changed.notify_all();
    }
    void SetStartFails(bool fails) override { m_StartFails = fails; }
    void Connect(int index, const char* name) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (index < 0 || index >= kPadCount)
                return;
            PadScript& pad = m_Pads[index];
            pad.present = true;
            pad.name = name != nullptr ? name : "";
            pad.events.clear();
            ++pad.generation;
        }
        NotifyCallbacks();
    }
    void Disconnect(int index) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (index < 0 || index >= kPadCount)
                return;
            m_Pads[index].present = false;
            m_Pads[index].events.clear();
            ++m_Pads[index].generation;
            m_Changed.notify_all();
        }
        NotifyCallbacks();
    }
    void SetAxisRange(int index, int axisCode, int minimum, int maximum) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (index >= 0 && index < kPadCount)
            m_Pads[index].ranges[axisCode] = std::make_pair(minimum, maximum);
    }
    void SendEvent(int index, int type, int code, int value) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (index < 0 || index >= kPadCount || !m_Pads[index].present)
            return;
        m_Pads[index].events.push_back(gamepad::GamepadEvent { 0, type, code, value });
        m_Changed.notify_all();
    }
    bool WaitUntilRead(int index) override
    {
        if (index < 0 || index >= kPadCount)
            return false;
        std::unique_lock<std::mutex> lock(m_Mutex);
        const PadScript& pad = m_Pads[index];
        return m_Changed.wait_for(
            lock, kScriptWait, [&pad] { return pad.events.empty() && pad.readsBegun > pad.readsAtLastEvent; });
    }
    int GetOpenPadCount() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return static_cast<int>(m_Open.size());
    }

    bool StartFails() const { return m_StartFails; }

    // The pad's side.
    int Read(int index, int generation, gamepad::GamepadEvent* event)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        PadScript& pad = m_Pads[index];
        if (pad.generation != generation)
        {
            // A pad that went away fails its reads, at the pace of a waiting read.
            lock.unlock();
            std::this_thread::sleep_for(kReadWait);
            return -1;
        }
        ++pad.readsBegun;
        m_Changed.notify_all();
        m_Changed.wait_for(
            lock, kReadWait, [&pad, generation] { return !pad.events.empty() || pad.generation != generation; });
        if (pad.generation != generation || pad.events.empty())
            return -1;
        *event = pad.events.front();
        pad.events.pop_front();
        pad.readsAtLastEvent = pad.readsBegun;
        return 0;
    }
    int Range(int index, int axisCode, int* minimum, int* maximum)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto range = m_Pads[index].ranges.find(axisCode);
        if (range == m_Pads[index].ranges.end())
            return -1;
        *minimum = range->second.first;
        *maximum = range->second.second;
        return 0;
    }

private:
    // The library tells its callbacks from a thread of its own, as the TV's does.
    void NotifyCallbacks()
    {
        std::vector<gamepad::CGamepadCallback*> callbacks;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            callbacks = m_Callbacks;
        }
        std::thread notifier(
            [callbacks]
            {
                for (gamepad::CGamepadCallback* callback : callbacks)
                    callback->t_OnCallback(0, nullptr, nullptr, nullptr);
            });
        notifier.join();
    }

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    PadScript m_Pads[kPadCount];
    std::vector<gamepad::CGamepadCallback*> m_Callbacks;
    std::map<int, ScriptedPad*> m_Open;
    int m_NextId = 1;
    bool m_StartFails = false;
};

class ScriptedPad : public gamepad::IGamepad
{
public:
    ScriptedPad(ScriptedLibrary& library, int id, int index, int generation)
        : m_Library(library)
        , m_Id(id)
        , m_Index(index)
        , m_Generation(generation)
    {
    }
    ~ScriptedPad() override { }
    int GetId() override { return m_Id; }
    int ReadEvent(gamepad::GamepadEvent* event) override
    {
        return event != nullptr ? m_Library.Read(m_Index, m_Generation, event) : -1;
    }
    int GetAxisRange(int axisCode, int* minimum, int* maximum) override
    {
        return minimum != nullptr && maximum != nullptr ? m_Library.Range(m_Index, axisCode, minimum, maximum) : -1;
    }

private:
    ScriptedLibrary& m_Library;
    int m_Id;
    int m_Index;
    int m_Generation;
};

gamepad::IGamepad* ScriptedLibrary::OpenDevice(gamepad::GamepadInfo* info)
{
    if (info == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_Mutex);
    const int index = info->bytes[0];
    if (index < 0 || index >= kPadCount || !m_Pads[index].present)
        return nullptr;
    ScriptedPad* pad = new ScriptedPad(*this, m_NextId, index, m_Pads[index].generation);
    m_Open[m_NextId++] = pad;
    return pad;
}

void ScriptedLibrary::ReleaseDevice(int id)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto open = m_Open.find(id);
    if (open == m_Open.end())
        return;
    delete open->second;
    m_Open.erase(open);
}

// One library object for the life of the process: the script outlives a manager's destroy.
ScriptedLibrary& Library()
{
    static ScriptedLibrary* s_Library = new ScriptedLibrary();
    return *s_Library;
}

bool s_Started = false;
} // namespace

GAMEPAD_EXPORT int Gamepad_Create()
{
    if (Library().StartFails())
        return 0;
    s_Started = true;
    return 1;
}

GAMEPAD_EXPORT void Gamepad_Destroy()
{
    s_Started = false;
}

GAMEPAD_EXPORT gamepad::IGamepadManager* Gamepad_GetManager()
{
    return s_Started ? &Library() : nullptr;
}

GAMEPAD_EXPORT gamepad::IGamepadScript* Gamepad_GetScript()
{
    return &Library();
}
