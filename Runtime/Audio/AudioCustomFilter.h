#pragma once

#include "Platform/AudioKit/KitTypes.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <atomic>

class AudioListener;
class AudioScriptBufferManager;
class AudioSource;
class MonoBehaviour;
namespace FMOD
{
class DSP;
}

// Logged when a source and a listener on one game object both want its script filter.
extern const char* const kScriptFilterSharedWarning;

// The native side of a script filter: one kit unit whose read, on the mixer thread, hands each
// block to the behaviour's "OnAudioFilterRead" through the shared filter array and takes the
// result back. A block the script cannot take (it throws, cannot run, or the block is larger than
// the array) passes through as it came.
class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(MonoBehaviour* behaviour);
    ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Makes the unit (bypassed) unless audio is disabled; remembers the current scripting domain.
    void Init();
    FMOD::DSP* GetOrCreateDSP();
    FMOD::DSP* GetDSP() const { return m_DSP; }
    // Stops a source playing the unit, then releases the unit; the kit lets the release finish
    // only once the mixer thread is out of the unit's read.
    void Cleanup();
    // Sleeps in 10 ms steps while the mixer thread is inside the read.
    void WaitForScriptCallback() const;
    bool IsInCallback() const { return m_InCallback.load(std::memory_order_relaxed); }

    MonoBehaviour* GetBehaviour() const { return m_Behaviour; }
    AudioSource* GetPlayingSource() const { return m_PlayingSource; }
    void SetPlayingSource(AudioSource* source) { m_PlayingSource = source; }
    AudioListener* GetListener() const { return m_Listener; }
    void SetListener(AudioListener* listener) { m_Listener = listener; }
    bool GetSavedBypass() const { return m_SavedBypass; }
    void SetSavedBypass(bool bypass) { m_SavedBypass = bypass; }

    // The filter of a unit made by a script filter; null for any other unit.
    static AudioCustomFilter* FromDSP(FMOD::DSP* dsp);
    static FMOD_RESULT ReadCallback(
        FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels, int outChannels);

private:
    // Runs the script over the frames that fit the filter array; false when it did not write out.
    bool RunScript(const float* in, float* out, unsigned int frames, int channels);

    MonoDomain* m_Domain;
    AudioScriptBufferManager* m_Buffers;
    FMOD::DSP* m_DSP;
    MonoBehaviour* m_Behaviour;
    std::atomic<bool> m_InCallback;
    bool m_SavedBypass;
    AudioSource* m_PlayingSource;
    AudioListener* m_Listener;
};
