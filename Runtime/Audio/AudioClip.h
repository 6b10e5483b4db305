#pragma once

#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <vector>

class WWW;

// A sound asset; beside the encoded clips of its base it makes the sounds of a download and of a
// script (its own samples or callbacks that produce them) at run time.
class AudioClip : public SampleClip
{
    DECLARE_OBJECT_CLASS(AudioClip, SampleClip)

    AudioClip(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioClip() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    void AwakeFromLoadThreaded() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    // What a run-time clip keeps: how its sound is made and where its samples come from.
    struct LegacyData
    {
        FMOD_SOUND_TYPE soundType = FMOD_SOUND_TYPE_UNKNOWN;
        FMOD_SOUND_FORMAT sampleFormat = FMOD_SOUND_FORMAT_NONE;
        bool userGenerated = false;
        unsigned int lengthSamples = 0;
        bool stream = true;
        WWW* download = nullptr;
        bool external = false;
        int state = 3;
        // The domain the clip's script lives in, which kit threads attach to before calling it.
        MonoDomain* domain = nullptr;
        ScriptingMethodMono pcmReader;
        ScriptingMethodMono pcmSetPosition;
        bool downloadStream = false;
        bool downloadCompressed = false;
    };

    bool LoadSound();
    SoundHandle CreateSound();
    void Cleanup();
    // Leaves the modified clips and reads the clip again, so its sound is made anew.
    void Reload();
    bool ReadyToPlay();

    int GetFrequency() const;
    int GetChannelCount() const;
    int GetBitsPerSample() const;
    int GetBitRate() const;
    unsigned int GetSampleCount() const;
    unsigned int GetLength() const;
    float GetLengthSec() const;
    unsigned int GetSoundSize() const;

    bool GetData(float* data, unsigned int samples, unsigned int offset) const;
    bool SetData(const float* data, unsigned int samples, unsigned int offset);

    bool CreateUserSound(const char* name, unsigned int lengthSamples, short channels, int frequency, bool stream);
    void CreateScriptCallback();
    bool InitStream(WWW* download, bool stream, bool compressed, FMOD_SOUND_TYPE type);

    LegacyData* GetLegacyData() const { return m_Legacy; }
    bool GetReadAccess() const { return m_ReadAccess; }
    void SetReadAccess(bool allowed) { m_ReadAccess = allowed; }

    static FMOD_SOUND_TYPE GetFormatFromExtension(const char* extension);
    static bool IsFormatSupportedByPlatform(const char* extension);

    // The kit's calls for a script clip's samples; the first fills the buffer with silence when the
    // script cannot give them.
    static FMOD_RESULT PCMReadCallback(FMOD_SOUND* sound, void* data, unsigned int bytes);
    static FMOD_RESULT PCMSetPositionCallback(
        FMOD_SOUND* sound, int subsound, unsigned int position, FMOD_TIMEUNIT unit);

private:
    LegacyData& EnsureLegacyData();
    FMOD::Sound* CreateSoundFromDownload();

    SoundHandle::Instance* m_Prepared;
    LegacyData* m_Legacy;
    bool m_ReadAccess;
};

// Makes a clip for a download; null when its sound cannot be set up.
AudioClip* CreateAudioClipFromWWW(WWW& download, bool stream, bool compressed, FMOD_SOUND_TYPE type);

// The kit file callbacks that read a download while it arrives; the request is the file's name.
FMOD_RESULT AudioClipDownloadOpen(const char* name, int unicode, unsigned int* size, void** handle, void** userData);
FMOD_RESULT AudioClipDownloadClose(void* handle, void* userData);
FMOD_RESULT AudioClipDownloadRead(void* handle, void* buffer, unsigned int bytes, unsigned int* read, void* userData);
FMOD_RESULT AudioClipDownloadSeek(void* handle, unsigned int position, void* userData);

void RegisterClass_AudioClip();
