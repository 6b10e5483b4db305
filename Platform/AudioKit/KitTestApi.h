#pragma once

#include "Platform/AudioKit/KitTypes.h"

#include <string>
#include <vector>

// The kit's test interface. With the offline output chosen, a system created afterwards plays on
// no device: its mixer thread mixes exactly the blocks a test asks for into the mix buffer
// (32-bit float, interleaved, one channel per speaker, 1,024 frames a block), so its clock counts
// mixed frames only. The no-sound output then also mixes on request, into nothing. The recording
// mode logs kit calls; failing steps make a named call answer a code.
namespace AudioKitTest
{
const unsigned int kBlockFrames = 1024;

struct Driver
{
    std::string name;
    FMOD_GUID guid;
    FMOD_CAPS caps;
    FMOD_SPEAKERMODE speakerMode;
    int outputRate;
};

// Chosen before System_Create; a test that sets it restores it (Reset does all of this).
void SetOfflineOutput(bool offline);
bool IsOfflineOutput();

// Mixes count blocks on the system's mixer thread and returns when they are done.
FMOD_RESULT MixBlocks(FMOD::System* system, int count);
// Every frame mixed into the mix buffer since it was last cleared.
std::vector<float> MixBuffer(FMOD::System* system);
void ClearMixBuffer(FMOD::System* system);
// The output channel count the system mixes to.
int MixChannels(FMOD::System* system);

// The output drivers the kit reports (one stereo driver by default). ChangeDevices also makes the
// system's next update deliver the device-list-changed callback.
void SetDrivers(const std::vector<Driver>& drivers);
std::vector<Driver> DefaultDrivers();
void ChangeDevices(FMOD::System* system, const std::vector<Driver>& drivers);

// The next count calls of the operation (as "System::init") answer result and do nothing.
void FailNext(const char* operation, FMOD_RESULT result, int count = 1);
void ClearFailures();

void SetRecording(bool recording);
std::vector<std::string> CallLog();
void ClearCallLog();
int CountCalls(const char* operation);

// While held, non-blocking sounds stay loading until released.
void HoldNonBlockingLoads(bool hold);
// Waits until every non-blocking load not held has finished.
void FinishNonBlockingLoads(FMOD::System* system);

// The result of the unit's last read callback.
FMOD_RESULT LastReadResult(FMOD::DSP* dsp);

// Frames a recording sound receives, one mono float per frame, repeated.
void SetRecordInput(const std::vector<float>& samples);

// Back to the defaults: real-time outputs, one driver, no failures, no recording, loads free.
void Reset();
} // namespace AudioKitTest
