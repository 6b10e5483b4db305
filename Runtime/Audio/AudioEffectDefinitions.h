#pragma once

#include "Platform/AudioKit/KitTypes.h"
#include "Runtime/Audio/AudioPluginInterface.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <atomic>
#include <stdint.h>

// What the audio manager's master unit shares with every effect it runs: frames mixed so far
// (advanced on the mixer thread), bit 0 set while the system runs and bit 1 while the player is
// paused, the output rate and the configured DSP buffer length.
struct AudioMasterDSPState
{
    std::atomic<uint64_t> frames { 0 };
    std::atomic<uint32_t> flags { 0 };
    std::atomic<int32_t> sampleRate { 0 };
    std::atomic<int32_t> dspBufferSize { 0 };
};

// The kit description built from one definition record, shared by all units of the definition.
class AudioEffectInternalDescription
{
public:
    explicit AudioEffectInternalDescription(const VeltoAudioEffectDefinition& definition);
    ~AudioEffectInternalDescription();
    AudioEffectInternalDescription(const AudioEffectInternalDescription&) = delete;
    AudioEffectInternalDescription& operator=(const AudioEffectInternalDescription&) = delete;

    FMOD_DSP_DESCRIPTION& GetKitDescription() { return m_Kit; }
    // The copied record; its parameter pointer names the description's own copy.
    const VeltoAudioEffectDefinition& GetDefinition() const { return m_Definition; }

    void AddReference() { m_References.fetch_add(1); }
    // Deletes the description when the last reference goes.
    void Release();

private:
    FMOD_DSP_DESCRIPTION m_Kit;
    FMOD_DSP_PARAMETERDESC* m_KitParameters;
    char** m_Texts;
    VeltoAudioEffectDefinition m_Definition;
    AudioEffectParameterDefinition* m_Parameters;
    std::atomic<int> m_References;
};

// A counted handle to a description.
class AudioEffectInternalDescriptionPtr
{
public:
    AudioEffectInternalDescriptionPtr() = default;
    AudioEffectInternalDescriptionPtr(const AudioEffectInternalDescriptionPtr& other) { *this = other; }
    ~AudioEffectInternalDescriptionPtr() { Release(); }
    AudioEffectInternalDescriptionPtr& operator=(AudioEffectInternalDescription* description);
    AudioEffectInternalDescriptionPtr& operator=(const AudioEffectInternalDescriptionPtr& other)
    {
        return *this = other.m_Description;
    }
    void Release();
    AudioEffectInternalDescription* Get() const { return m_Description; }
    AudioEffectInternalDescription* operator->() const { return m_Description; }

private:
    AudioEffectInternalDescription* m_Description = nullptr;
};

// One created unit: the state the plug-in sees, then the engine's own links. It is the unit's kit
// user data.
struct AudioEffectInternalInstance
{
    VeltoAudioEffectState state;
    AudioEffectInternalInstance* previous;
    AudioEffectInternalInstance* next;
    AudioEffectInternalDescriptionPtr description;
    FMOD::DSP* dsp;
};

// A registered effect: a record-based definition (kit type 0) or one of the kit's own unit types.
class AudioEffectInternalDefinition
{
public:
    AudioEffectInternalDefinition(const VeltoAudioEffectDefinition& definition, bool trackUnits);
    // A definition of one of the kit's own unit types, its record read off a unit made and
    // released for the purpose; a unit the kit cannot make logs and marks the creation failed.
    AudioEffectInternalDefinition(FMOD::System* system, FMOD_DSP_TYPE kitType);
    ~AudioEffectInternalDefinition();
    AudioEffectInternalDefinition(const AudioEffectInternalDefinition&) = delete;
    AudioEffectInternalDefinition& operator=(const AudioEffectInternalDefinition&) = delete;

    // A new unit whose callbacks reach the definition's; null on failure. A spatializer's data is
    // handed out through spatializerData when asked.
    FMOD::DSP* CreateDSP(FMOD::System* system, void* effectData, float* sideChainBuffer,
        VeltoAudioSpatializerData** spatializerData = nullptr);

    const VeltoAudioEffectDefinition& GetDefinition() const { return m_Description->GetDefinition(); }
    const char* GetName() const { return GetDefinition().name; }
    bool IsSpatializer() const { return (GetDefinition().flags & VeltoAudioEffectDefinitionFlags_IsSpatializer) != 0; }
    bool CreationFailed() const { return m_CreationFailed; }
    FMOD_DSP_TYPE GetKitType() const { return m_KitType; }
    bool m_Present;

private:
    AudioEffectInternalDescriptionPtr m_Description;
    bool m_CreationFailed;
    FMOD_DSP_TYPE m_KitType;
    // Sentinel of the list of units made from a definition that tracks them; null otherwise.
    AudioEffectInternalInstance* m_Instances;
};

typedef dynamic_array<AudioEffectInternalDefinition*> AudioEffectDefinitionRegistry;

// The instance behind a unit made from a definition's record; null for the kit's own unit types.
AudioEffectInternalInstance* GetAudioEffectInstance(FMOD::DSP* unit);
// Sets or clears state flags the host owns. The mixer thread refreshes the playing and paused
// flags of the same word, so both sides change it with atomic operations on the word.
void SetAudioEffectStateFlag(VeltoAudioEffectState& state, uint32_t flag, bool set);

// Where the loaded native plug-ins are read from; the plug-in layer installs it.
struct AudioEffectPluginSource
{
    int (*getCount)();
    int (*getDefinitions)(int index, VeltoAudioEffectDefinition*** definitions);
};
void SetAudioEffectPluginSource(const AudioEffectPluginSource* source);

// The master unit state the effect units of the run read; the audio manager sets it.
void SetAudioMasterDSPState(AudioMasterDSPState* state);
AudioMasterDSPState* GetAudioMasterDSPState();

// Brings the registry up to the loaded plug-ins: new names join (the first of a name wins),
// definitions no plug-in reports any more are destroyed. Answers the registry's array and size.
AudioEffectInternalDefinition** RefreshAudioEffectDefinitions(AudioEffectDefinitionRegistry& registry, int& count);
void DestroyAudioEffectDefinitions(AudioEffectDefinitionRegistry& registry);

// The audio manager's registry, refreshed; null and 0 when audio is disabled or nothing registers.
AudioEffectInternalDefinition** GetAudioEffectDefinitions(int& count);
void GetAudioSpatializerDefinitions(dynamic_array<AudioEffectInternalDefinition*>& list);
// The first definition of exactly that name; a null array or count 0 refreshes the registry.
AudioEffectInternalDefinition* GetAudioEffectDefinition(
    const char* name, AudioEffectInternalDefinition** definitions, int count);
