#pragma once

#include "Runtime/Audio/AudioMixerReferences.h"
#include "Runtime/Core/Identifiers/VeltoGUID.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Serialization/GUIDTransfer.h"

#include <vector>

// One group of a mixer's tree, as scripts and sources name it; the mixer's constant finds its
// channel group by the GUID.
class AudioMixerGroup : public NamedObject
{
    DECLARE_OBJECT_CLASS(AudioMixerGroup, NamedObject)

    AudioMixerGroup(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioMixerGroup() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // A group made by code gets a GUID of its own.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Appends this group when its GUID is listed, then its children in order. Each group is
    // visited once, so children that lead back up the tree (damaged data) end the walk.
    void GetGroupInGUIDListRecursive(const std::vector<VeltoGUID>& guids, std::vector<AudioMixerGroup*>& groups);

    AudioMixer* GetAudioMixer() const;
    void SetAudioMixer(AudioMixer* mixer);
    const VeltoGUID& GetGroupID() const { return m_GroupID; }
    void SetGroupID(const VeltoGUID& id) { m_GroupID = id; }
    const std::vector<PPtr<AudioMixerGroup>>& GetChildren() const { return m_Children; }
    void SetChildren(const std::vector<PPtr<AudioMixerGroup>>& children) { m_Children = children; }

private:
    PPtr<AudioMixer> m_AudioMixer;
    VeltoGUID m_GroupID;
    std::vector<PPtr<AudioMixerGroup>> m_Children;
};

template<class TransferFunction>
void AudioMixerGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_AudioMixer, "m_AudioMixer");
    transfer.Transfer(m_GroupID, "m_GroupID");
    transfer.Transfer(m_Children, "m_Children");
}

void RegisterClass_AudioMixerGroup();
