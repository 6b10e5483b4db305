#pragma once

#include "Runtime/Audio/AudioMixerReferences.h"
#include "Runtime/Core/Identifiers/VeltoGUID.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Serialization/GUIDTransfer.h"

// One named set of a mixer's values; the mixer finds it by the CRC-32 of its name.
class AudioMixerSnapshot : public NamedObject
{
    DECLARE_OBJECT_CLASS(AudioMixerSnapshot, NamedObject)

    AudioMixerSnapshot(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioMixerSnapshot() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // A snapshot made by code gets a GUID of its own.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    AudioMixer* GetAudioMixer() const;
    void SetAudioMixer(AudioMixer* mixer);
    const VeltoGUID& GetSnapshotID() const { return m_SnapshotID; }
    void SetSnapshotID(const VeltoGUID& id) { m_SnapshotID = id; }

private:
    PPtr<AudioMixer> m_AudioMixer;
    VeltoGUID m_SnapshotID;
};

template<class TransferFunction>
void AudioMixerSnapshot::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_AudioMixer, "m_AudioMixer");
    transfer.Transfer(m_SnapshotID, "m_SnapshotID");
}

void RegisterClass_AudioMixerSnapshot();
