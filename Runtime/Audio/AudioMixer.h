#pragma once

#include "Runtime/Audio/AudioMixerReferences.h"
#include "Runtime/Audio/Mixer/AudioMixerConstant.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"

#include <vector>

class AudioMixerGroup;
class AudioMixerSnapshot;
namespace audio
{
namespace mixer
{
struct AudioMixerMemory;
struct AudioMixerGraph;
} // namespace mixer
} // namespace audio
namespace FMOD
{
class ChannelGroup;
}

// A mixer asset: the group tree, effects, snapshots and exposed parameters in its constant, the
// group and snapshot objects scripts and sources name, and where its master group plays into.
// Main thread only.
class AudioMixer : public NamedObject
{
    DECLARE_OBJECT_CLASS(AudioMixer, NamedObject)

    AudioMixer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioMixer() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void CheckConsistency() override;
    void Reset() override;

    virtual void UpdateCurrentSnapshot() { }
    virtual bool AllowSnapshotTransitionsFromAPI() const { return true; }
    virtual void OnEditingInPlayModeChanged() { }
    virtual int GetInitialSnapshotIndex() const;
    virtual void OnRuntimeChanged() { }
    // A player cannot build a constant, it only loads one.
    virtual audio::mixer::AudioMixerConstant* BuildMixerConstant() { return nullptr; }

    bool EnsureValidConstant();
    // The runtime memory, made on first need from the constant; false (after the log line) while
    // there is none.
    bool EnsureValidRuntime();
    void CleanupMemory();
    void Cleanup();

    // Refuses (with a log line) an output whose chain of mixers leads back to this one.
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);
    AudioMixerGroup* GetOutputAudioMixerGroup() const;
    // Wakes this mixer and every mixer down its output chain, each once.
    void ResumeProcessing();
    bool IsSuspended() const;
    // Puts the master group's channel group under its output: the output group's channel group in
    // its own mixer, or the audio manager's listener-effects group.
    void SetupGroups();
    // The channel group sources routed to the group with that GUID play into (the mute group while
    // the group is muted); null without the kit graph or such a group.
    FMOD::ChannelGroup* GetFMODChannelGroup(const VeltoGUID& guid);

    int GetSnapshotIndex(const AudioMixerSnapshot* snapshot) const;
    AudioMixerSnapshot* FindSnapshotFromName(const char* name) const;

    // The groups whose path holds text, in the object tree's order from the master down.
    void FindGroupsWithPartialPath(const char* text, std::vector<AudioMixerGroup*>& groups);
    VeltoStr GetGroupNameFromGUID(const VeltoGUID& guid);
    VeltoStr GetGroupPathFromGUID(const VeltoGUID& guid);
    // Writes one value of one snapshot; false when either index is outside the constant.
    bool PatchLiveLinkValue(uint32_t snapshotIndex, uint32_t valueIndex, float value);

    // Called once per frame by the audio manager.
    void Update(float deltaTime);

    // Overrides an exposed parameter until ClearFloat; GetFloat gives its live value. Each logs a
    // warning and answers false for a name that is not exposed.
    virtual bool SetFloat(const char* name, float value);
    virtual bool ClearFloat(const char* name);
    bool GetFloat(const char* name, float& value);
    void SetCurrentSnapshot(AudioMixerSnapshot* snapshot);
    void TransitionToSnapshot(AudioMixerSnapshot* snapshot, float time);
    // Changes nothing (after the log line) when one of the snapshots is not found by name.
    void SetWeightedMix(
        const std::vector<AudioMixerSnapshot*>& snapshots, const std::vector<float>& weights, float time);
    // Each group's effective mute from the mute and solo flags.
    void UpdateMuteSolo();
    const audio::mixer::AudioMixerMemory* GetMixerMemory() const { return m_MixerMemory; }
    // The kit side of the runtime; null before the runtime exists or while audio is off.
    const audio::mixer::AudioMixerGraph* GetMixerGraph() const { return m_MixerGraph; }

    const audio::mixer::AudioMixerConstant* GetMixerConstant() const { return m_MixerConstant; }
    // Takes a constant built through this mixer's allocator in place of the current one (and its
    // runtime); one that does not hold together is freed and the mixer is left without.
    void SetMixerConstant(audio::mixer::AudioMixerConstant* constant);
    kelvora::memory::Allocator& GetAllocator() { return m_Allocator; }
    AudioMixerGroup* GetMasterGroup() const;
    void SetMasterGroup(AudioMixerGroup* group);
    const std::vector<PPtr<AudioMixerSnapshot>>& GetSnapshots() const { return m_Snapshots; }
    void SetSnapshots(const std::vector<PPtr<AudioMixerSnapshot>>& snapshots) { m_Snapshots = snapshots; }
    AudioMixerSnapshot* GetStartSnapshot() const;
    void SetStartSnapshot(AudioMixerSnapshot* snapshot);
    float GetSuspendThreshold() const { return m_SuspendThreshold; }
    bool GetEnableSuspend() const { return m_EnableSuspend; }

    ListNode<AudioMixer> m_ManagerNode;

private:
    void DestroyConstant();
    // EnsureValidRuntime, logging when it fails (nothing with audio disabled).
    bool RequireRuntime();
    // The index among the exposed names, or -1 after the warning.
    int FindExposedIndex(const char* name);

    PPtr<AudioMixerGroup> m_OutputGroup;
    PPtr<AudioMixerGroup> m_MasterGroup;
    std::vector<PPtr<AudioMixerSnapshot>> m_Snapshots;
    PPtr<AudioMixerSnapshot> m_StartSnapshot;
    float m_SuspendThreshold;
    bool m_EnableSuspend;

    kelvora::memory::KelvoraAllocator m_Allocator;
    audio::mixer::AudioMixerConstant* m_MixerConstant;
    audio::mixer::AudioMixerMemory* m_MixerMemory;
    // The kit side of the runtime; null while audio runs without a kit.
    audio::mixer::AudioMixerGraph* m_MixerGraph;
};

void RegisterClass_AudioMixer();
