#include "Platform/AudioKit/KitInternal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

// The call gate, the recording mode and the test interface's settings that outlive systems.
namespace
{
struct Failure
{
    FMOD_RESULT result;
    int remaining;
};

std::mutex s_GateLock;
std::map<std::string, Failure> s_Failures;
std::vector<std::string> s_Log;
std::atomic<bool> s_Recording { false };
std::atomic<bool> s_Offline { false };
std::atomic<bool> s_LoadsHeld { false };
std::vector<AudioKitTest::Driver> s_Drivers = AudioKitTest::DefaultDrivers();
std::atomic<bool> s_AnyFailure { false };
} // namespace

namespace audiokit
{
FMOD_RESULT Gate(const char* operation, const char* format, ...)
{
    if (!s_Recording.load(std::memory_order_relaxed) && !s_AnyFailure.load(std::memory_order_relaxed))
        return FMOD_OK;
    std::lock_guard<std::mutex> lock(s_GateLock);
    if (s_Recording)
    {
        std::string line = operation;
        line += "(";
        if (format != nullptr)
        {
            char arguments[256];
            va_list list;
            va_start(list, format);
            std::vsnprintf(arguments, sizeof(arguments), format, list);
            va_end(list);
            line += arguments;
        }
        line += ")";
        s_Log.push_back(line);
    }
    auto found = s_Failures.find(operation);
    if (found == s_Failures.end())
        return FMOD_OK;
    FMOD_RESULT result = found->second.result;
    if (--found->second.remaining <= 0)
        s_Failures.erase(found);
    s_AnyFailure = !s_Failures.empty();
    return result;
}

std::vector<AudioKitTest::Driver>& Drivers()
{
    return s_Drivers;
}

bool LoadsHeld()
{
    return s_LoadsHeld;
}

int SpeakerChannels(FMOD_SPEAKERMODE mode)
{
    switch (mode)
    {
    case FMOD_SPEAKERMODE_MONO:
        return 1;
    case FMOD_SPEAKERMODE_QUAD:
        return 4;
    case FMOD_SPEAKERMODE_SURROUND:
        return 5;
    case FMOD_SPEAKERMODE_5POINT1:
        return 6;
    case FMOD_SPEAKERMODE_7POINT1:
        return 8;
    default:
        return 2;
    }
}
} // namespace audiokit

namespace AudioKitTest
{
void SetOfflineOutput(bool offline)
{
    s_Offline = offline;
}

bool IsOfflineOutput()
{
    return s_Offline;
}

std::vector<Driver> DefaultDrivers()
{
    Driver driver { "Velto Audio Output", { 0x56454c54u, 0x4f41, 0x5544, { 1, 2, 3, 4, 5, 6, 7, 8 } }, FMOD_CAPS_NONE,
        FMOD_SPEAKERMODE_STEREO, 48000 };
    return { driver };
}

void SetDrivers(const std::vector<Driver>& drivers)
{
    std::lock_guard<std::mutex> lock(s_GateLock);
    s_Drivers = drivers;
}

void ChangeDevices(FMOD::System* system, const std::vector<Driver>& drivers)
{
    SetDrivers(drivers);
    audiokit::SystemImpl* impl = audiokit::AsImpl(system);
    std::lock_guard<std::recursive_mutex> lock(impl->m_Lock);
    impl->m_DevicesChanged = true;
}

void FailNext(const char* operation, FMOD_RESULT result, int count)
{
    std::lock_guard<std::mutex> lock(s_GateLock);
    s_Failures[operation] = Failure { result, count };
    s_AnyFailure = true;
}

void ClearFailures()
{
    std::lock_guard<std::mutex> lock(s_GateLock);
    s_Failures.clear();
    s_AnyFailure = false;
}

void SetRecording(bool recording)
{
    s_Recording = recording;
}

std::vector<std::string> CallLog()
{
    std::lock_guard<std::mutex> lock(s_GateLock);
    return s_Log;
}

void ClearCallLog()
{
    std::lock_guard<std::mutex> lock(s_GateLock);
    s_Log.clear();
}

int CountCalls(const char* operation)
{
    std::lock_guard<std::mutex> lock(s_GateLock);
    size_t length = std::strlen(operation);
    int count = 0;
    for (const std::string& line : s_Log)
        if (line.compare(0, length, operation) == 0 && line.size() > length && line[length] == '(')
            ++count;
    return count;
}

void HoldNonBlockingLoads(bool hold)
{
    s_LoadsHeld = hold;
}

void Reset()
{
    SetOfflineOutput(false);
    SetDrivers(DefaultDrivers());
    ClearFailures();
    SetRecording(false);
    ClearCallLog();
    HoldNonBlockingLoads(false);
    SetRecordInput({});
}
} // namespace AudioKitTest
