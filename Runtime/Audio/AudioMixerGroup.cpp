#include "Runtime/Audio/AudioMixerGroup.h"

#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(AudioMixerGroup)
IMPLEMENT_OBJECT_SERIALIZE(AudioMixerGroup)

void RegisterClass_AudioMixerGroup()
{
    AudioMixerGroup::RegisterClass();
}

AudioMixerGroup::AudioMixerGroup(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

AudioMixerGroup::~AudioMixerGroup() = default;

void AudioMixerGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kDidLoadFromDisk) == 0)
        m_GroupID.Init();
}

AudioMixer* AudioMixerGroup::GetAudioMixer() const
{
    return ResolveMixerReference(m_AudioMixer);
}

void AudioMixerGroup::SetAudioMixer(AudioMixer* mixer)
{
    m_AudioMixer = mixer;
}

namespace
{
void CollectMixerGroups(AudioMixerGroup& group, const std::vector<VeltoGUID>& guids,
    std::vector<AudioMixerGroup*>& groups, std::vector<const AudioMixerGroup*>& visited)
{
    if (std::find(visited.begin(), visited.end(), &group) != visited.end())
        return;
    visited.push_back(&group);
    if (std::find(guids.begin(), guids.end(), group.GetGroupID()) != guids.end())
        groups.push_back(&group);
    for (const PPtr<AudioMixerGroup>& child : group.GetChildren())
    {
        if (AudioMixerGroup* childGroup = ResolveMixerReference(child))
            CollectMixerGroups(*childGroup, guids, groups, visited);
    }
}
} // namespace

void AudioMixerGroup::GetGroupInGUIDListRecursive(
    const std::vector<VeltoGUID>& guids, std::vector<AudioMixerGroup*>& groups)
{
    std::vector<const AudioMixerGroup*> visited;
    CollectMixerGroups(*this, guids, groups, visited);
}
