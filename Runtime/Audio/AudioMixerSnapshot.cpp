#include "Runtime/Audio/AudioMixerSnapshot.h"

#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

IMPLEMENT_OBJECT_CLASS(AudioMixerSnapshot)
IMPLEMENT_OBJECT_SERIALIZE(AudioMixerSnapshot)

void RegisterClass_AudioMixerSnapshot()
{
    AudioMixerSnapshot::RegisterClass();
}

AudioMixerSnapshot::AudioMixerSnapshot(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

AudioMixerSnapshot::~AudioMixerSnapshot() = default;

void AudioMixerSnapshot::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kDidLoadFromDisk) == 0)
        m_SnapshotID.Init();
}

AudioMixer* AudioMixerSnapshot::GetAudioMixer() const
{
    return ResolveMixerReference(m_AudioMixer);
}

void AudioMixerSnapshot::SetAudioMixer(AudioMixer* mixer)
{
    m_AudioMixer = mixer;
}
