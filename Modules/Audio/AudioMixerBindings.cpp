// The internal calls of AudioMixer, AudioMixerSnapshot and AudioMixerGroup.
#include "AudioMixerBindings.gen.h"
#include "AudioMixerGroupBindings.gen.h"
#include "AudioMixerSnapshotBindings.gen.h"

#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"

#include <string>
#include <vector>

namespace
{
typedef ReadOnlyScriptingObjectOfType<AudioMixer> AudioMixerArg;
} // namespace

void AudioMixer_Set_Custom_PropOutputAudioMixerGroup(
    AudioMixerArg self, ReadOnlyScriptingObjectOfType<AudioMixerGroup> value)
{
    AudioMixer* mixer = self.GetReference();
    if (mixer == nullptr)
        return;
    PPtr<AudioMixerGroup> group = value;
    mixer->SetOutputAudioMixerGroup(group);
}
MonoArray* AudioMixer_CUSTOM_FindMatchingGroups(AudioMixerArg self, const ICallString& subPath)
{
    AudioMixer* mixer = self.GetReference();
    if (mixer == nullptr)
        return nullptr;
    std::vector<AudioMixerGroup*> groups;
    mixer->FindGroupsWithPartialPath(ICallStringToUTF8(subPath).c_str(), groups);
    std::vector<MonoObject*> wrappers;
    wrappers.reserve(groups.size());
    for (AudioMixerGroup* group : groups)
        wrappers.push_back(Scripting::ScriptingWrapperFor(group));
    return Scripting::CreateScriptingArrayFromScriptingObjects(
        wrappers.data(), static_cast<int>(wrappers.size()), Scripting::ClassIDToScriptingType(kClassIDAudioMixerGroup));
}
void AudioMixer_CUSTOM_TransitionToSnapshots(
    AudioMixerArg self, MonoArray* snapshots, MonoArray* weights, float timeToReach)
{
    AudioMixer* mixer = self.GetReference();
    if (mixer == nullptr)
        return;
    // Every snapshot is checked before the weights are counted, so a foreign or missing snapshot
    // is what a script hears about first.
    const uintptr_t count = scripting_array_length_safe(snapshots);
    std::vector<AudioMixerSnapshot*> resolved;
    resolved.reserve(count);
    for (uintptr_t index = 0; index < count; ++index)
    {
        MonoObject* element = Scripting::GetScriptingArrayStart<MonoObject*>(snapshots)[index];
        const int instanceID = element != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(element) : 0;
        AudioMixerSnapshot* snapshot = PPtr<AudioMixerSnapshot>(instanceID);
        if (snapshot == nullptr)
        {
            Scripting::RaiseArgumentException(
                "null Snapshot passed to AudioMixer.TransitionToSnapshots of AudioMixer '%s'", mixer->GetName());
            return;
        }
        if (snapshot->GetAudioMixer() != mixer)
        {
            Scripting::RaiseArgumentException(
                "Snapshot '%s' passed to AudioMixer.TransitionToSnapshots is not a snapshot from AudioMixer '%s'",
                snapshot->GetName(), mixer->GetName());
            return;
        }
        resolved.push_back(snapshot);
    }
    const uintptr_t weightCount = scripting_array_length_safe(weights);
    if (weightCount != count)
    {
        Scripting::RaiseArgumentException("Number of items in name and weight lists don't match!");
        return;
    }
    std::vector<float> values;
    if (weightCount > 0)
    {
        const float* start = Scripting::GetScriptingArrayStart<float>(weights);
        values.assign(start, start + weightCount);
    }
    mixer->SetWeightedMix(resolved, values, timeToReach);
}
bool AudioMixer_CUSTOM_GetFloat(AudioMixerArg self, const ICallString& name, float& value)
{
    AudioMixer* mixer = self.GetReference();
    return mixer != nullptr && mixer->GetFloat(ICallStringToUTF8(name).c_str(), value);
}

void AudioMixerSnapshot_CUSTOM_TransitionTo(ReadOnlyScriptingObjectOfType<AudioMixerSnapshot> self, float timeToReach)
{
    AudioMixerSnapshot* snapshot = self.GetReference();
    if (snapshot == nullptr)
        return;
    // A snapshot whose mixer is gone has nothing to move.
    if (AudioMixer* mixer = snapshot->GetAudioMixer())
        mixer->TransitionToSnapshot(snapshot, timeToReach);
}
