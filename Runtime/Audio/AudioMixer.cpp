#include "Runtime/Audio/AudioMixer.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Audio/Mixer/AudioMixerConstantTransfer.h"
#include "Runtime/Audio/Mixer/AudioMixerGraph.h"
#include "Runtime/Audio/Mixer/AudioMixerRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(AudioMixer)
IMPLEMENT_OBJECT_SERIALIZE(AudioMixer)

using audio::mixer::AudioMixerConstant;

namespace
{
const char* const kMixerNotInitialized = "Mixer is not initialized";
const float kDefaultSuspendThreshold = -80.0f;
// Above any loudness: the first push suspends a quiet mixer at once.
const float kImmediateSuspendLevel = 10000.0f;

// Whether following outputs from the group (its mixer, that mixer's output group, ...) comes to
// the mixer; each mixer of the chain is visited once, as loaded data may hold a loop elsewhere.
bool OutputChainReaches(AudioMixerGroup* start, const AudioMixer* mixer)
{
    std::vector<const AudioMixer*> visited;
    for (AudioMixerGroup* output = start; output != nullptr;)
    {
        const AudioMixer* owner = output->GetAudioMixer();
        if (owner == mixer)
            return true;
        if (owner == nullptr || std::find(visited.begin(), visited.end(), owner) != visited.end())
            return false;
        visited.push_back(owner);
        output = owner->GetOutputAudioMixerGroup();
    }
    return false;
}
// Records hold offset pointers that need 8-byte aligned neighbours on every build.
const size_t kMixerConstantAlignment = 8;
} // namespace

void RegisterClass_AudioMixer()
{
    AudioMixer::RegisterClass();
}

AudioMixer::AudioMixer(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_ManagerNode(this)
    , m_SuspendThreshold(kDefaultSuspendThreshold)
    , m_EnableSuspend(true)
    , m_Allocator(label)
    , m_MixerConstant(nullptr)
    , m_MixerMemory(nullptr)
    , m_MixerGraph(nullptr)
{
}

AudioMixer::~AudioMixer()
{
    m_ManagerNode.RemoveFromList();
    DestroyConstant();
}

template<class TransferFunction>
void AudioMixer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_OutputGroup, "m_OutputGroup");
    transfer.Transfer(m_MasterGroup, "m_MasterGroup");
    transfer.Transfer(m_Snapshots, "m_Snapshots");
    transfer.Transfer(m_StartSnapshot, "m_StartSnapshot");
    transfer.Transfer(m_SuspendThreshold, "m_SuspendThreshold");
    transfer.Transfer(m_EnableSuspend, "m_EnableSuspend");
    transfer.Align();

    // A read fills a fresh constant; the runtime made from the old one goes with it.
    if (TransferFunction::IsReading())
    {
        CleanupMemory();
        DestroyConstant();
        m_MixerConstant = m_Allocator.Construct<AudioMixerConstant>(kMixerConstantAlignment);
    }
    void* previousUserData = transfer.GetUserData();
    transfer.SetUserData(static_cast<kelvora::memory::Allocator*>(&m_Allocator));
    if (m_MixerConstant != nullptr)
        transfer.Transfer(*m_MixerConstant, "m_MixerConstant");
    else if (AudioMixerConstant* empty = m_Allocator.Construct<AudioMixerConstant>(kMixerConstantAlignment))
    {
        // Records with offset pointers live in the arena, never on the stack: a mixer without a
        // constant writes an empty one from there.
        transfer.Transfer(*empty, "m_MixerConstant");
        audio::mixer::DestroyAudioMixerConstant(empty, m_Allocator);
    }
    transfer.SetUserData(previousUserData);
    transfer.Align();

    // Files and bundles are outside input: a constant whose pairs, snapshots or indices do not
    // hold together is refused before anything follows them.
    if (TransferFunction::IsReading() && m_MixerConstant != nullptr
        && !audio::mixer::IsAudioMixerConstantSound(*m_MixerConstant))
        DestroyConstant();
}

// Tests read and write mixers through these forms directly; the optimised build may inline every
// use in this file and emit no copy of its own.
template void AudioMixer::Transfer(StreamedBinaryWrite<false>&);
template void AudioMixer::Transfer(StreamedBinaryRead<false>&);
template void AudioMixer::Transfer(StreamedBinaryRead<true>&);
template void AudioMixer::Transfer(SafeBinaryRead&);

void AudioMixer::DestroyConstant()
{
    audio::mixer::DestroyAudioMixerConstant(m_MixerConstant, m_Allocator);
    m_MixerConstant = nullptr;
}

void AudioMixer::SetMixerConstant(AudioMixerConstant* constant)
{
    if (constant == m_MixerConstant)
        return;
    CleanupMemory();
    DestroyConstant();
    if (constant != nullptr && !audio::mixer::IsAudioMixerConstantSound(*constant))
    {
        audio::mixer::DestroyAudioMixerConstant(constant, m_Allocator);
        constant = nullptr;
    }
    m_MixerConstant = constant;
}

void AudioMixer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioMixer(*this);
}

void AudioMixer::MainThreadCleanup()
{
    Cleanup();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioMixer(*this);
    m_ManagerNode.RemoveFromList();
    Super::MainThreadCleanup();
}

void AudioMixer::CheckConsistency()
{
    Super::CheckConsistency();
    if (ResolveMixerReference(m_StartSnapshot) == nullptr && !m_Snapshots.empty())
        m_StartSnapshot = m_Snapshots[0];
}

void AudioMixer::Reset()
{
    Super::Reset();
    m_EnableSuspend = true;
    m_SuspendThreshold = kDefaultSuspendThreshold;
}

bool AudioMixer::EnsureValidConstant()
{
    if (m_MixerConstant != nullptr)
        return true;
    m_MixerConstant = BuildMixerConstant();
    return m_MixerConstant != nullptr;
}

bool AudioMixer::EnsureValidRuntime()
{
    if (IsAudioDisabled())
        return false;
    if (m_MixerMemory != nullptr)
        return true;
    if (!EnsureValidConstant())
        return false;
    m_MixerMemory = audio::mixer::CreateAudioMixerMemory(*m_MixerConstant, m_Allocator, GetInitialSnapshotIndex());
    if (m_MixerMemory == nullptr)
        return false;
    FMOD::System* system = GetAudioManager().GetFMODSystem();
    m_MixerGraph = audio::mixer::CreateAudioMixerGraph(*m_MixerConstant, system, m_Allocator, m_EnableSuspend);
    if (m_MixerGraph != nullptr)
    {
        // Every value of the start snapshot reaches the kit now; a mixer that may suspend and hears
        // nothing sleeps at once.
        audio::mixer::PushAudioMixerValues(*m_MixerConstant, *m_MixerMemory, *m_MixerGraph, kImmediateSuspendLevel);
    }
    audio::mixer::CommitAudioMixerValues(*m_MixerMemory);
    OnRuntimeChanged();
    UpdateMuteSolo();
    return true;
}

void AudioMixer::CleanupMemory()
{
    AudioManager* manager = GetAudioManagerPtr();
    audio::mixer::DestroyAudioMixerGraph(
        m_MixerGraph, manager != nullptr ? manager->GetFMODSystem() : nullptr, m_Allocator);
    m_MixerGraph = nullptr;
    audio::mixer::DestroyAudioMixerMemory(m_MixerMemory, m_Allocator);
    m_MixerMemory = nullptr;
}

void AudioMixer::Cleanup()
{
    CleanupMemory();
    DestroyConstant();
}

void AudioMixer::Update(float deltaTime)
{
    if (IsAudioDisabled())
        return;
    if (!EnsureValidRuntime())
    {
        DebugStringToFile(kMixerNotInitialized, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    audio::mixer::EvaluateAudioMixerValues(*m_MixerMemory, deltaTime);
    if (m_MixerGraph != nullptr)
    {
        // The threshold is a power, as the master's loudness is a smoothed square.
        const float threshold = m_EnableSuspend ? std::pow(10.0f, m_SuspendThreshold / 10.0f) : 0.0f;
        audio::mixer::PushAudioMixerValues(*m_MixerConstant, *m_MixerMemory, *m_MixerGraph, threshold);
    }
    audio::mixer::CommitAudioMixerValues(*m_MixerMemory);
}

bool AudioMixer::RequireRuntime()
{
    if (IsAudioDisabled())
        return false;
    if (EnsureValidRuntime())
        return true;
    DebugStringToFile(kMixerNotInitialized, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    return false;
}

int AudioMixer::FindExposedIndex(const char* name)
{
    const int k = audio::mixer::GetExposedPropertyIndex(*m_MixerConstant, name != nullptr ? name : "");
    if (k < 0)
        DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, GetInstanceID(),
            "Exposed name does not exist: %s", name != nullptr ? name : "");
    return k;
}

bool AudioMixer::SetFloat(const char* name, float value)
{
    if (!RequireRuntime())
        return false;
    const int k = FindExposedIndex(name);
    if (k < 0)
        return false;
    audio::mixer::SetExposedProperty(*m_MixerMemory, uint32_t(k), value);
    return true;
}

bool AudioMixer::ClearFloat(const char* name)
{
    if (!RequireRuntime())
        return false;
    const int k = FindExposedIndex(name);
    if (k < 0)
        return false;
    audio::mixer::ClearExposedProperty(*m_MixerMemory, uint32_t(k));
    return true;
}

bool AudioMixer::GetFloat(const char* name, float& value)
{
    if (!RequireRuntime())
        return false;
    const int k = FindExposedIndex(name);
    if (k < 0)
        return false;
    value = audio::mixer::GetExposedPropertyValue(*m_MixerMemory, uint32_t(k));
    return true;
}

void AudioMixer::SetCurrentSnapshot(AudioMixerSnapshot* snapshot)
{
    TransitionToSnapshot(snapshot, 0.0f);
}

void AudioMixer::TransitionToSnapshot(AudioMixerSnapshot* snapshot, float time)
{
    if (!RequireRuntime())
        return;
    audio::mixer::TransitionToSnapshot(*m_MixerMemory, GetSnapshotIndex(snapshot), time);
    UpdateCurrentSnapshot();
}

void AudioMixer::SetWeightedMix(
    const std::vector<AudioMixerSnapshot*>& snapshots, const std::vector<float>& weights, float time)
{
    if (!RequireRuntime())
        return;
    std::vector<int> indices;
    for (AudioMixerSnapshot* snapshot : snapshots)
    {
        const char* name = snapshot != nullptr ? snapshot->GetName() : "";
        const int index = audio::mixer::FindSnapshotIndex(*m_MixerConstant, audio::mixer::MixerNameHash(name));
        if (index < 0)
        {
            DebugStringToFileFormatted(
                kLogModeError, __FILE__, __LINE__, GetInstanceID(), "Snapshot name does not exist: %s", name);
            return;
        }
        indices.push_back(index);
    }
    const uint32_t count = uint32_t(std::min(indices.size(), weights.size()));
    audio::mixer::SetWeightedMix(*m_MixerMemory, indices.data(), weights.data(), count, time);
}

void AudioMixer::UpdateMuteSolo()
{
    if (IsAudioDisabled() || m_MixerMemory == nullptr)
        return;
    audio::mixer::ComputeMuteStates(*m_MixerMemory);
    if (m_MixerGraph != nullptr)
        for (uint32_t g = 0; g < m_MixerMemory->groupCount; ++g)
            audio::mixer::SetResultingMuteState(
                *m_MixerConstant, *m_MixerMemory, *m_MixerGraph, g, m_MixerMemory->muted[g]);
    SetupGroups();
}

void AudioMixer::SetupGroups()
{
    if (IsAudioDisabled() || m_MixerGraph == nullptr)
        return;
    FMOD::ChannelGroup* parent = GetAudioManager().GetChannelGroup_FX_UseVolume();
    if (AudioMixerGroup* output = GetOutputAudioMixerGroup())
    {
        // Loaded data may route in a circle; the kit's group tree must never.
        AudioMixer* mixer = output->GetAudioMixer();
        FMOD::ChannelGroup* group = mixer != nullptr && !OutputChainReaches(output, this)
            ? mixer->GetFMODChannelGroup(output->GetGroupID())
            : nullptr;
        if (group != nullptr)
            parent = group;
        else
            DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, GetInstanceID(),
                "Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.", GetName());
    }
    audio::mixer::AssignOutputGroup(*m_MixerGraph, parent);
}

FMOD::ChannelGroup* AudioMixer::GetFMODChannelGroup(const VeltoGUID& guid)
{
    if (!EnsureValidRuntime() || m_MixerGraph == nullptr)
        return nullptr;
    return audio::mixer::FindChannelGroup(*m_MixerConstant, *m_MixerMemory, *m_MixerGraph, guid);
}

AudioMixerGroup* AudioMixer::GetOutputAudioMixerGroup() const
{
    return ResolveMixerReference(m_OutputGroup);
}

AudioMixerGroup* AudioMixer::GetMasterGroup() const
{
    return ResolveMixerReference(m_MasterGroup);
}

void AudioMixer::SetMasterGroup(AudioMixerGroup* group)
{
    m_MasterGroup = group;
}

AudioMixerSnapshot* AudioMixer::GetStartSnapshot() const
{
    return ResolveMixerReference(m_StartSnapshot);
}

void AudioMixer::SetStartSnapshot(AudioMixerSnapshot* snapshot)
{
    m_StartSnapshot = snapshot;
}

void AudioMixer::SetOutputAudioMixerGroup(AudioMixerGroup* group)
{
    if (IsAudioDisabled() || PPtr<AudioMixerGroup>(group) == m_OutputGroup)
        return;
    if (OutputChainReaches(group, this))
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, GetInstanceID(),
            "Cannot set Output Mixer for AudioMixer: %s, creates curcular routing.", GetName());
        return;
    }
    m_OutputGroup = group;
    SetupGroups();
}

void AudioMixer::ResumeProcessing()
{
    if (IsAudioDisabled())
        return;
    std::vector<const AudioMixer*> visited;
    for (AudioMixer* mixer = this; mixer != nullptr;)
    {
        if (std::find(visited.begin(), visited.end(), mixer) != visited.end())
            break;
        visited.push_back(mixer);
        if (mixer->EnsureValidRuntime() && mixer->m_MixerGraph != nullptr)
            audio::mixer::SetSuspended(*mixer->m_MixerGraph, false);
        AudioMixerGroup* output = mixer->GetOutputAudioMixerGroup();
        mixer = output != nullptr ? output->GetAudioMixer() : nullptr;
    }
}

bool AudioMixer::IsSuspended() const
{
    if (IsAudioDisabled() || m_MixerMemory == nullptr)
        return true;
    // Without the kit graph there is no master chain to suspend.
    return m_MixerGraph != nullptr && audio::mixer::IsSuspended(*m_MixerGraph);
}

int AudioMixer::GetSnapshotIndex(const AudioMixerSnapshot* snapshot) const
{
    if (IsAudioDisabled() || m_MixerConstant == nullptr)
        return 0;
    const char* name = snapshot != nullptr ? snapshot->GetName() : "";
    const int index = audio::mixer::FindSnapshotIndex(*m_MixerConstant, audio::mixer::MixerNameHash(name));
    if (index >= 0)
        return index;
    DebugStringToFileFormatted(
        kLogModeError, __FILE__, __LINE__, GetInstanceID(), "Snapshot name does not exist: %s", name);
    return 0;
}

int AudioMixer::GetInitialSnapshotIndex() const
{
    return GetSnapshotIndex(GetStartSnapshot());
}

AudioMixerSnapshot* AudioMixer::FindSnapshotFromName(const char* name) const
{
    if (IsAudioDisabled() || name == nullptr)
        return nullptr;
    for (const PPtr<AudioMixerSnapshot>& reference : m_Snapshots)
    {
        AudioMixerSnapshot* snapshot = ResolveMixerReference(reference);
        if (snapshot != nullptr && strcmp(snapshot->GetName(), name) == 0)
            return snapshot;
    }
    return nullptr;
}

void AudioMixer::FindGroupsWithPartialPath(const char* text, std::vector<AudioMixerGroup*>& groups)
{
    groups.clear();
    if (IsAudioDisabled() || text == nullptr || !EnsureValidConstant())
        return;
    std::vector<VeltoGUID> matches;
    for (uint32_t i = 0; i < m_MixerConstant->groupCount; ++i)
    {
        if (audio::mixer::GetGroupPath(*m_MixerConstant, i).find(text) != VeltoStr::npos)
            matches.push_back(m_MixerConstant->groupGUIDs[i]);
    }
    if (AudioMixerGroup* master = GetMasterGroup())
        master->GetGroupInGUIDListRecursive(matches, groups);
}

VeltoStr AudioMixer::GetGroupNameFromGUID(const VeltoGUID& guid)
{
    if (IsAudioDisabled() || !EnsureValidConstant())
        return VeltoStr();
    const int index = audio::mixer::FindGroupIndex(*m_MixerConstant, guid);
    return index < 0 ? VeltoStr() : VeltoStr(audio::mixer::GetGroupName(*m_MixerConstant, uint32_t(index)));
}

VeltoStr AudioMixer::GetGroupPathFromGUID(const VeltoGUID& guid)
{
    if (IsAudioDisabled() || !EnsureValidConstant())
        return VeltoStr();
    const int index = audio::mixer::FindGroupIndex(*m_MixerConstant, guid);
    return index < 0 ? VeltoStr() : audio::mixer::GetGroupPath(*m_MixerConstant, uint32_t(index));
}

bool AudioMixer::PatchLiveLinkValue(uint32_t snapshotIndex, uint32_t valueIndex, float value)
{
    if (IsAudioDisabled() || !EnsureValidConstant() || snapshotIndex >= m_MixerConstant->snapshotCount)
        return false;
    audio::mixer::SnapshotConstant& snapshot = m_MixerConstant->snapshots[snapshotIndex];
    if (valueIndex >= snapshot.valueCount)
        return false;
    snapshot.values[valueIndex] = value;
    return true;
}
