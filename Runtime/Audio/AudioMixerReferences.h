#pragma once

#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

class AudioMixer;
class AudioMixerGroup;
class AudioMixerSnapshot;

// The stored type names of references to the mixer's objects, known without their classes, so
// the mixer, its groups and snapshots and the audio source can refer to each other.
struct AudioMixerReferenceName
{
    static const char* GetClassStringStatic() { return "AudioMixer"; }
};
struct AudioMixerGroupReferenceName
{
    static const char* GetClassStringStatic() { return "AudioMixerGroup"; }
};
struct AudioMixerSnapshotReferenceName
{
    static const char* GetClassStringStatic() { return "AudioMixerSnapshot"; }
};

template<>
struct SerializeTraits<PPtr<AudioMixer>> : SerializeTraitsForReference<PPtr<AudioMixer>, AudioMixerReferenceName>
{
};
template<>
struct SerializeTraits<PPtr<AudioMixerGroup>>
    : SerializeTraitsForReference<PPtr<AudioMixerGroup>, AudioMixerGroupReferenceName>
{
};
template<>
struct SerializeTraits<PPtr<AudioMixerSnapshot>>
    : SerializeTraitsForReference<PPtr<AudioMixerSnapshot>, AudioMixerSnapshotReferenceName>
{
};

// The referenced object when it is of the reference's class: loaded references come from outside
// data and may name an object of any class.
template<class T>
T* ResolveMixerReference(const PPtr<T>& reference)
{
    return dynamic_pptr_cast<T>(InstanceIDToObject(reference.GetInstanceID()));
}
