#pragma once

#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Tools/DataWriter/AudioMixerFixtures.h"

#include <vector>

// A loaded mixer of the fixtures' standard description (Master with Music, Drums below it, and
// SFX; snapshots "Snapshot" and "Quiet"). The mixer and the group and snapshot objects it holds
// join objects, the mixer first, for the test to destroy in that order.
inline AudioMixer& MakeStandardMixerForTest(const char* name, std::vector<Object*>& objects)
{
    AudioMixer* mixer = VELTO_NEW(AudioMixer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(mixer);
    mixer->Reset();
    mixer->SetName(name);
    objects.push_back(mixer);
    std::vector<Object*> made = AudioMixerFixtures::FillMixer(*mixer, AudioMixerFixtures::StandardMixer());
    objects.insert(objects.end(), made.begin(), made.end());
    // As loading does: the start snapshot becomes the first.
    mixer->CheckConsistency();
    mixer->AwakeFromLoad(kDidLoadFromDisk);
    return *mixer;
}
