// An AudioMixer and its constant read from outside bytes. The first byte picks the reader
// (streamed in the machine's byte order, streamed swapped, or the safe reader over the mixer's
// type tree); the rest is the mixer's stored fields. The read mixer is checked, listed with the
// audio manager on the offline output, queried through its groups, snapshots and live values and
// updated for a mixed block: a bad constant is refused, never read outside its arrays.
#include "Fuzz/FuzzSupport.h"

#include "Platform/AudioKit/KitTestApi.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include <cstdint>
#include <vector>

namespace
{
void QueryFuzzMixer(AudioMixer& mixer, FuzzInput& control)
{
    std::vector<AudioMixerGroup*> groups;
    for (const char* text : { "Mas", "/", "" })
        mixer.FindGroupsWithPartialPath(text, groups);
    mixer.GetInitialSnapshotIndex();
    mixer.FindSnapshotFromName("Snapshot");
    if (const audio::mixer::AudioMixerConstant* constant = mixer.GetMixerConstant())
    {
        for (uint32_t i = 0; i < constant->groupCount; ++i)
        {
            mixer.GetGroupNameFromGUID(constant->groupGUIDs[i]);
            mixer.GetGroupPathFromGUID(constant->groupGUIDs[i]);
        }
    }
    const uint32_t snapshot = control.TakeByte();
    const uint32_t value = control.TakeByte();
    mixer.PatchLiveLinkValue(snapshot, value, 0.5f);
    mixer.SetOutputAudioMixerGroup(mixer.GetMasterGroup());
    mixer.ResumeProcessing();
    mixer.IsSuspended();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    AudioManager* manager = FuzzOfflineAudioManager();
    FuzzInput input(data, size);
    const int form = input.TakeByte() % kFuzzFormCount;
    AudioMixer* mixer = VELTO_NEW(AudioMixer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(mixer);
    FuzzReadObjectInForm(*mixer, form, input.Rest(), input.RestSize());
    mixer->CheckConsistency();
    mixer->AwakeFromLoad(kDidLoadFromDisk);
    // The control bytes of the queries are the input's last two, so they vary with the data.
    FuzzInput control(input.RestSize() >= 2 ? input.Rest() + input.RestSize() - 2 : input.Rest(),
        input.RestSize() >= 2 ? 2 : input.RestSize());
    QueryFuzzMixer(*mixer, control);
    if (manager != nullptr)
    {
        mixer->Update(0.02f);
        AudioKitTest::MixBlocks(manager->GetFMODSystem(), 1);
        AudioKitTest::ClearMixBuffer(manager->GetFMODSystem());
    }
    DestroySingleObject(mixer);
    return 0;
}
