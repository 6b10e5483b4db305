#pragma once

#include "Platform/AudioKit/KitTypes.h"
#include "Runtime/Audio/SoundHandle.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Files/StreamedResource.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"

#include <atomic>

class SoundManager;

// A sound asset the build encoded into a resource file, loaded through the sound layer when the
// clip loads (preloaded) or on demand.
class SampleClip : public NamedObject
{
    DECLARE_OBJECT_CLASS(SampleClip, NamedObject)

    SampleClip(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SampleClip() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    enum LoadType
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreaming = 2
    };

    int GetLoadState() const;
    FMOD_MODE CalculateFMODMode() const;
    unsigned int CalculateFlags() const;
    void LoadBaseSound();
    bool LoadAudioData();
    bool UnloadAudioData();
    // A playback of the clip, paused or not, started at a DSP clock when it is not 0.
    SoundChannel AllocateChannel(bool paused, uint64_t startClock);

    bool GetPreloadAudioData() const { return m_PreloadAudioData; }
    bool GetLoadInBackground() const { return m_LoadInBackground; }
    const StreamedResource& GetResource() const { return m_Resource; }
    int GetCompressionFormat() const { return m_CompressionFormat; }
    int GetLoadTypeValue() const { return m_LoadType; }
    int GetSerializedFrequency() const { return m_Frequency; }
    float GetSerializedLength() const { return m_Length; }
    int GetSerializedChannels() const { return m_Channels; }
    bool IsLegacy3D() const { return m_Legacy3D; }
    const SoundHandle& GetSoundHandle() const { return m_Sound; }
    bool IsAudioDataLoaded() const { return m_AudioDataLoaded; }
    void IncrementPlayCount() { m_PlayCount.fetch_add(1); }
    int GetPlayCount() const { return m_PlayCount.load(); }

    // The fields as the importer set them; tests and the builder fill clips through these.
    void SetDescription(int loadType, int channels, int frequency, int bitsPerSample, float length,
        bool isTrackerFormat, int compressionFormat);
    void SetLoading(bool preload, bool inBackground)
    {
        m_PreloadAudioData = preload, m_LoadInBackground = inBackground;
    }
    void SetResource(const StreamedResource& resource) { m_Resource = resource; }
    void SetSubsoundIndex(int index) { m_SubsoundIndex = index; }

    ListNode<SampleClip> m_ModifiedNode;

protected:
    // A stored description whose numbers would not convert: a frequency or sample size outside
    // what any sound has, or a length that is not a number, negative, or so long that its sample
    // count or milliseconds leave 32 bits. Each is an error and reads as 0.
    void KeepRepresentableDescription();

    int m_LoadType;
    int m_Channels;
    int m_Frequency;
    int m_BitsPerSample;
    float m_Length;
    bool m_IsTrackerFormat;
    int m_SubsoundIndex;
    bool m_PreloadAudioData;
    bool m_LoadInBackground;
    bool m_Legacy3D;
    StreamedResource m_Resource;
    int m_CompressionFormat;

    SoundHandle m_Sound;
    std::atomic<int> m_PlayCount;
    bool m_AudioDataLoaded;
};

void RegisterClass_SampleClip();

template<class TransferFunction>
void SampleClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
    transfer.Align();
    if (transfer.IsReading())
        KeepRepresentableDescription();
}
