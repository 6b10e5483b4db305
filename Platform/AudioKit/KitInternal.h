#pragma once

#include "Platform/AudioKit/KitSystem.h"
#include "Platform/AudioKit/KitTestApi.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// What the kit's own files share. Objects are allocated through the allocator callbacks a caller
// installed (FMOD_Memory_Initialize), by memory type; every public call goes through the call gate,
// which logs it in the recording mode and answers a failure a test scheduled.
namespace audiokit
{
void* Allocate(size_t size, FMOD_MEMORY_TYPE type, const char* source);
void Deallocate(void* pointer, FMOD_MEMORY_TYPE type, const char* source);

template<class T, class... Args>
T* New(Args&&... args)
{
    void* memory = Allocate(sizeof(T), FMOD_MEMORY_NORMAL, "kit object");
    return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template<class T>
void Delete(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    Deallocate(object, FMOD_MEMORY_NORMAL, "kit object");
}

// A float buffer of kit memory of one type.
class KitBuffer
{
public:
    explicit KitBuffer(FMOD_MEMORY_TYPE type = FMOD_MEMORY_DSP_OUTPUTBUFFER)
        : m_Type(type)
    {
    }
    ~KitBuffer();
    KitBuffer(const KitBuffer&) = delete;
    KitBuffer& operator=(const KitBuffer&) = delete;
    // Keeps the first bytes (as many as both sizes hold); new bytes are zeroed.
    bool Resize(size_t bytes);
    // The same, with the new bytes left as they come: for a caller that writes each before it reads it.
    bool ResizeToOverwrite(size_t bytes);
    void* Data() const { return m_Data; }
    float* Floats() const { return static_cast<float*>(m_Data); }
    size_t Size() const { return m_Size; }

private:
    bool Reallocate(size_t bytes, bool clearNewBytes);

    FMOD_MEMORY_TYPE m_Type;
    void* m_Data = nullptr;
    size_t m_Size = 0;
};

// Answers the failure a test scheduled for the operation, else FMOD_OK; logs the call when
// recording. Arguments are printf-style and formatted only when recording.
FMOD_RESULT Gate(const char* operation, const char* format = nullptr, ...) __attribute__((format(printf, 2, 3)));
std::vector<AudioKitTest::Driver>& Drivers();
bool LoadsHeld();

// Bytes of a sound: a file through the system's or the sound's callbacks, a plain file, or memory.
class KitFile
{
public:
    virtual ~KitFile() = default;
    // Bytes read into *got; FMOD_ERR_FILE_EOF when fewer than asked, FMOD_ERR_NOTREADY when the
    // bytes have not arrived yet.
    virtual FMOD_RESULT Read(void* buffer, unsigned int bytes, unsigned int* got) = 0;
    virtual FMOD_RESULT Seek(unsigned int position) = 0;
    unsigned int Size() const { return m_Size; }
    unsigned int Position() const { return m_Position; }

protected:
    unsigned int m_Size = 0;
    unsigned int m_Position = 0;
};

struct FileCallbacks
{
    FMOD_FILE_OPENCALLBACK open = nullptr;
    FMOD_FILE_CLOSECALLBACK close = nullptr;
    FMOD_FILE_READCALLBACK read = nullptr;
    FMOD_FILE_SEEKCALLBACK seek = nullptr;
};

std::unique_ptr<KitFile> OpenMemoryFile(const void* data, unsigned int size);
// A range [offset, offset + length) of the named file; length 0 means to its end.
FMOD_RESULT OpenNamedFile(const char* name, const FileCallbacks& callbacks, void* userData, unsigned int offset,
    unsigned int length, std::unique_ptr<KitFile>* file);

// Decoded frames of a sound, interleaved floats.
class Decoder
{
public:
    virtual ~Decoder() = default;
    // Frames decoded (0 at the end); -1 when the bytes have not arrived yet.
    virtual int Read(float* out, int frames) = 0;
    // The same frames as 16-bit little-endian PCM, each sample as WritePcm16Block writes it;
    // scratch holds frames * channels floats. By default through Read and scratch; a decoder
    // whose own output is not interleaved floats converts straight from it.
    virtual int ReadPcm16(unsigned char* out, int frames, float* scratch);
    virtual bool Seek(uint64_t frame) = 0;

    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    // The format the data is stored in (the PCM formats for WAV and raw data).
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCMFLOAT;
    int bits = 32;
    int channels = 0;
    int rate = 0;
    // 0 when the decoder cannot tell.
    uint64_t length = 0;
    int musicChannels = 0;
};

struct DecoderRequest
{
    FMOD_SOUND_TYPE suggested = FMOD_SOUND_TYPE_UNKNOWN;
    bool raw = false;
    int channels = 0;
    int rate = 0;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
};

// Opens a decoder on the bytes: the suggested type, or the type the bytes show. The decoder owns
// the file. FMOD_ERR_FORMAT when no decoder accepts them.
FMOD_RESULT OpenDecoder(
    std::unique_ptr<KitFile> file, const DecoderRequest& request, std::unique_ptr<Decoder>* decoder);
std::unique_ptr<Decoder> OpenWavDecoder(std::unique_ptr<KitFile>& file);
std::unique_ptr<Decoder> OpenRawDecoder(std::unique_ptr<KitFile>& file, const DecoderRequest& request);
std::unique_ptr<Decoder> OpenVorbisDecoder(std::unique_ptr<KitFile>& file);
std::unique_ptr<Decoder> OpenMpegDecoder(std::unique_ptr<KitFile>& file);
std::unique_ptr<Decoder> OpenTrackerDecoder(std::unique_ptr<KitFile>& file, FMOD_SOUND_TYPE type);
bool LooksLikeWav(const unsigned char* bytes, unsigned int size);
bool LooksLikeVorbis(const unsigned char* bytes, unsigned int size);
bool LooksLikeMpeg(const unsigned char* bytes, unsigned int size);
FMOD_SOUND_TYPE TrackerType(const unsigned char* bytes, unsigned int size);

int BitsOfFormat(FMOD_SOUND_FORMAT format);
// One sample of PCM data in the format as a float, and back (clamped).
float ReadSample(const unsigned char* data, FMOD_SOUND_FORMAT format);
void WriteSample(unsigned char* data, FMOD_SOUND_FORMAT format, float value);
// One sample as 16-bit little-endian PCM, as WriteSample writes it. Adding 1.5 * 2^23 rounds a
// float below 2^22 to the nearest integer, ties to even, as lrint does in the default rounding
// mode, and leaves that integer in the sum's low bits, read without a conversion; the clamps are
// selects (a NaN takes -1), so a loop of these has no library call.
inline void WritePcm16Sample(unsigned char* data, float value)
{
    const float kRoundingBias = 12582912.0f;
    const uint32_t kRoundingBiasBits = 0x4B400000u;
    value = value >= -1.0f ? value : -1.0f;
    value = value > 1.0f ? 1.0f : value;
    const float biased = value * 32767.0f + kRoundingBias;
    uint32_t bits;
    std::memcpy(&bits, &biased, sizeof(bits));
    const uint16_t scaled = static_cast<uint16_t>(bits - kRoundingBiasBits);
    data[0] = static_cast<unsigned char>(scaled & 0xff);
    data[1] = static_cast<unsigned char>(scaled >> 8);
}
// count samples as 16-bit little-endian PCM, each as WriteSample writes it.
void WritePcm16Block(unsigned char* data, const float* values, size_t count);

int SpeakerChannels(FMOD_SPEAKERMODE mode);

class SystemImpl;
class ChannelImpl;
class ChannelGroupImpl;
class SoundImpl;

class ConnectionImpl : public FMOD::DSPConnection
{
public:
    class DSPImpl* input = nullptr;
    class DSPImpl* output = nullptr;
    float mix = 1.0f;
};

class DSPImpl : public FMOD::DSP
{
public:
    enum class Kind
    {
        kEffect,
        kGroup,
        kChannel,
        kSoundCard
    };

    DSPImpl(SystemImpl* system, Kind kind, const char* name);
    ~DSPImpl();

    SystemImpl* m_System;
    Kind m_Kind;
    char m_Name[32] = {};
    FMOD_DSP_DESCRIPTION m_Description = {};
    FMOD_DSP_STATE m_State = {};
    std::vector<FMOD_DSP_PARAMETERDESC> m_Parameters;
    void* m_UserData = nullptr;
    bool m_Bypass = false;
    bool m_Active = true;
    bool m_Created = false;
    // The built-in type a unit was made of; unknown for units of a description.
    FMOD_DSP_TYPE m_BuiltinType = FMOD_DSP_TYPE_UNKNOWN;
    std::vector<ConnectionImpl*> m_Inputs;
    std::vector<ConnectionImpl*> m_Outputs;
    KitBuffer m_Buffer;
    KitBuffer m_Scratch;
    uint64_t m_Stamp = ~0ull;
    FMOD_RESULT m_LastRead = FMOD_OK;
    // Share of the last block's real time its read callback took, in percent; mixer thread writes.
    std::atomic<float> m_CpuPercent { 0.0f };
    ChannelGroupImpl* m_Group = nullptr;
    ChannelImpl* m_Channel = nullptr;

    ConnectionImpl* Connect(DSPImpl* input);
    void Disconnect(ConnectionImpl* connection);
    void DisconnectAll(bool inputs, bool outputs);
    // The unit's output for the block being mixed, frames × channels floats.
    float* Process(unsigned int frames, int channels, uint64_t block);
};

class ChannelGroupImpl : public FMOD::ChannelGroup
{
public:
    ChannelGroupImpl(SystemImpl* system, const char* name);
    ~ChannelGroupImpl();

    SystemImpl* m_System;
    std::string m_Name;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Mute = false;
    bool m_Paused = false;
    void* m_UserData = nullptr;
    ChannelGroupImpl* m_Parent = nullptr;
    std::vector<ChannelGroupImpl*> m_Children;
    std::vector<ChannelImpl*> m_Channels;
    DSPImpl* m_Unit = nullptr;
    // The last frames of the group's output, a ring the mix writes and wave data and spectra read.
    // Every group keeps a short one from its creation, so a first reading already hears what
    // plays; a reading longer than the ring grows it (what came before reads as silence).
    static constexpr size_t kKeptHistoryFrames = 2048;
    std::vector<float> m_History;
    size_t m_HistoryWrite = 0;

    DSPImpl* Head() const;
    void AttachTo(ChannelGroupImpl* parent);
    bool EffectivelyPaused() const;
    bool EffectivelyMuted() const;
    float EffectiveVolume() const;
    float EffectivePitch() const;
    void Record(const float* block, unsigned int frames, int channels);
    // Makes the ring hold at least frames, keeping what it holds as its newest part.
    void KeepHistory(size_t frames);
};

class SoundImpl : public FMOD::Sound
{
public:
    explicit SoundImpl(SystemImpl* system);
    ~SoundImpl();

    SystemImpl* m_System;
    FMOD_MODE m_Mode = 0;
    FMOD_SOUND_TYPE m_Type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT m_Format = FMOD_SOUND_FORMAT_NONE;
    int m_Channels = 0;
    int m_Bits = 0;
    float m_Frequency = 0.0f;
    float m_DefaultVolume = 1.0f;
    float m_DefaultPan = 0.0f;
    int m_DefaultPriority = 128;
    uint64_t m_Length = 0;
    bool m_LengthKnown = true;
    unsigned int m_LoopStart = 0;
    unsigned int m_LoopEnd = 0;
    int m_MusicChannels = 0;
    void* m_UserData = nullptr;
    std::atomic<int> m_OpenState { FMOD_OPENSTATE_READY };
    FMOD_RESULT m_OpenResult = FMOD_OK;

    // A sample: the PCM data in m_Format. A compressed sample: the encoded bytes, decoded by each
    // channel. A stream: one decoder, played by one channel at a time.
    KitBuffer m_Samples { FMOD_MEMORY_SAMPLEDATA };
    KitBuffer m_Encoded { FMOD_MEMORY_SAMPLEDATA };
    std::unique_ptr<Decoder> m_Stream;
    ChannelImpl* m_StreamChannel = nullptr;

    // What a non-blocking open needs on the loader thread.
    std::string m_Name;
    // A name the sound's own file callbacks interpret, passed through untouched.
    const char* m_NamePointer = nullptr;
    std::vector<unsigned char> m_MemoryCopy;
    FMOD_CREATESOUNDEXINFO m_Info = {};
    bool m_HasInfo = false;

    FMOD_RESULT Open(const char* nameOrData);
    const char* OpenName() const
    {
        return (m_Mode & FMOD_OPENMEMORY) != 0 ? nullptr : m_NamePointer != nullptr ? m_NamePointer : m_Name.c_str();
    }
    unsigned int BytesPerFrame() const { return static_cast<unsigned int>(m_Channels * (m_Bits / 8)); }
    bool IsStream() const { return (m_Mode & FMOD_CREATESTREAM) != 0; }
    bool IsCompressed() const { return m_Encoded.Size() != 0; }
    std::unique_ptr<Decoder> OpenEncoded() const;

private:
    FMOD_RESULT OpenUser();
    FMOD_RESULT FillFromDecoder(Decoder& decoder);
};

struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class ChannelImpl : public FMOD::Channel
{
public:
    explicit ChannelImpl(SystemImpl* system);
    ~ChannelImpl();

    SystemImpl* m_System;
    bool m_Live = false;
    SoundImpl* m_Sound = nullptr;
    DSPImpl* m_PlayedDSP = nullptr;
    DSPImpl* m_Node = nullptr;
    ChannelGroupImpl* m_Group = nullptr;
    std::unique_ptr<Decoder> m_Decoder;
    std::vector<float> m_Window;
    uint64_t m_WindowStart = 0;
    int m_WindowFrames = 0;
    bool m_DecoderEnded = false;

    FMOD_MODE m_Mode = 0;
    bool m_Paused = false;
    float m_Volume = 1.0f;
    float m_Frequency = 0.0f;
    float m_Pan = 0.0f;
    bool m_Mute = false;
    int m_Priority = 128;
    int m_LoopCount = -1;
    double m_Position = 0.0;
    uint64_t m_DelayStart = 0;
    uint64_t m_DelayEnd = 0;
    uint64_t m_DelayPause = 0;
    FMOD_CHANNEL_CALLBACK m_Callback = nullptr;
    void* m_UserData = nullptr;
    Vector3 m_Position3D;
    Vector3 m_Velocity3D;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 10000.0f;
    float m_ConeInside = 360.0f;
    float m_ConeOutside = 360.0f;
    float m_ConeOutsideVolume = 1.0f;
    Vector3 m_ConeOrientation { 0.0f, 0.0f, 1.0f };
    float m_Spread = 0.0f;
    float m_PanLevel = 1.0f;
    float m_DopplerLevel = 1.0f;
    FMOD_REVERB_CHANNELPROPERTIES m_Reverb = {};
    bool m_Virtual = false;
    float m_Audibility = 0.0f;
    // Gains of this block: per source channel, per output channel; and the pitch factor.
    std::vector<float> m_Gains;
    float m_Doppler = 1.0f;

    // The callback's attenuation from the last update; negative until there is one.
    float m_Attenuation = -1.0f;

    void Start(SoundImpl* sound, DSPImpl* dsp, bool paused);
    // Ends the playback: the end callback is delivered at the system's next update.
    void End();
    bool EffectivelyPaused() const;
    float Attenuation() const;
    void ComputeGains(int sourceChannels, int outputChannels);
    // Adds this block's frames (from the delay start on) into out; a silent (virtual) playback
    // only advances.
    void Render(float* out, const float* input, unsigned int frames, int channels, uint64_t clock, bool silent);
    void Advance(unsigned int frames, uint64_t clock);

private:
    Decoder* Source() const;
    bool Fetch(uint64_t index, float* frame, bool* starving);
    uint64_t LoopStart() const;
    uint64_t LoopEnd() const;
    bool Looping() const { return (m_Mode & (FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)) != 0 && m_LoopCount != 0; }
    void Seek(uint64_t frame);
    unsigned int DirectRun(unsigned int frames) const;
    void MixDirectRun(float* out, int channels, unsigned int frames);

    // Floats of the run being mixed, converted from the stored samples.
    std::vector<float> m_Converted;

    friend class FMOD::Channel;
};

float InverseRolloff(float distance, float minDistance, float maxDistance, float rolloffScale);
bool ReadStoredPcm(Decoder& decoder, unsigned char* out);

class ReverbImpl : public FMOD::Reverb
{
public:
    explicit ReverbImpl(SystemImpl* system)
        : m_System(system)
    {
    }
    SystemImpl* m_System;
    Vector3 m_Position;
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    FMOD_REVERB_PROPERTIES m_Properties = {};
    bool m_Active = true;
};

// Where a system's mixed blocks go.
class Output
{
public:
    virtual ~Output() = default;
    virtual FMOD_RESULT Start() = 0;
    virtual void Stop() = 0;
    // Offline outputs mix on request; real-time ones answer FMOD_ERR_UNSUPPORTED.
    virtual FMOD_RESULT MixBlocks(int count) = 0;
};
std::unique_ptr<Output> CreateOfflineOutput(SystemImpl* system, bool keep);
std::unique_ptr<Output> CreateTimerOutput(SystemImpl* system);
std::unique_ptr<Output> CreateSdlOutput(SystemImpl* system);

class SystemImpl : public FMOD::System
{
public:
    SystemImpl();
    ~SystemImpl();

    std::recursive_mutex m_Lock;
    bool m_Initialised = false;
    FMOD_OUTPUTTYPE m_OutputType = FMOD_OUTPUTTYPE_AUTODETECT;
    int m_Driver = 0;
    FMOD_SPEAKERMODE m_SpeakerMode = FMOD_SPEAKERMODE_STEREO;
    unsigned int m_BufferLength = AudioKitTest::kBlockFrames;
    int m_BufferCount = 4;
    int m_Rate = 48000;
    FMOD_SOUND_FORMAT m_Format = FMOD_SOUND_FORMAT_PCM16;
    int m_OutputChannels = 0;
    int m_MaxInputChannels = 6;
    FMOD_DSP_RESAMPLER m_Resampler = FMOD_DSP_RESAMPLER_LINEAR;
    int m_SoftwareChannels = 32;
    int m_MaxChannels = 0;
    FileCallbacks m_Files;
    unsigned int m_StreamBufferSize = 16384;
    FMOD_TIMEUNIT m_StreamBufferUnit = FMOD_TIMEUNIT_RAWBYTES;
    FMOD_SYSTEM_CALLBACK m_Callback = nullptr;
    FMOD_3D_ROLLOFFCALLBACK m_Rolloff = nullptr;
    float m_DopplerScale = 1.0f;
    float m_DistanceFactor = 1.0f;
    float m_RolloffScale = 1.0f;
    Vector3 m_ListenerPosition;
    Vector3 m_ListenerVelocity;
    Vector3 m_ListenerForward { 0.0f, 0.0f, 1.0f };
    Vector3 m_ListenerUp { 0.0f, 1.0f, 0.0f };
    void* m_UserData = nullptr;

    DSPImpl* m_SoundCard = nullptr;
    ChannelGroupImpl* m_Master = nullptr;
    std::vector<ChannelGroupImpl*> m_Groups;
    std::vector<SoundImpl*> m_Sounds;
    std::vector<DSPImpl*> m_Units;
    std::vector<ChannelImpl*> m_Channels;
    std::deque<ChannelImpl*> m_Ended;
    std::vector<ReverbImpl*> m_Reverbs;
    std::vector<ChannelImpl*> m_PendingEnds;
    bool m_DevicesChanged = false;
    std::atomic<uint64_t> m_Clock { 0 };
    std::atomic<float> m_CpuPercent { 0.0f };
    uint64_t m_Block = 0;
    std::unique_ptr<Output> m_Output;
    std::vector<float> m_MixBuffer;

    // The 3D reverb: every playback sends into one bus at its room level, and one reverb unit,
    // set from the zones blended by the listener's place, adds the bus's echo to the mix.
    DSPImpl* m_ReverbUnit = nullptr;
    std::vector<float> m_ReverbSend;
    std::vector<float> m_ReverbWet;
    float m_ReverbWeight = 0.0f;
    bool m_ReverbSending = false;

    // Recording into a sound.
    SoundImpl* m_RecordSound = nullptr;
    bool m_RecordLoop = false;
    unsigned int m_RecordPosition = 0;

    int OutputChannels() const;
    // Mixes one block of m_BufferLength frames into out (frames × output channels floats).
    void MixBlock(float* out);
    ChannelImpl* NewChannel();
    void FreeChannel(ChannelImpl* channel);
    bool Owns(const SoundImpl* sound) const;
    void QueueLoad(SoundImpl* sound);
    void AwaitLoad(SoundImpl* sound);
    void FinishLoads();
    void StopLoader();
    void ReleaseObjects();
    // Makes the reverb bus's unit, on the calling (main) thread.
    void EnsureReverbUnit();
    // Before a block: weighs the zones and clears the bus; after it: runs the reverb into out.
    void BeginReverbSend(size_t count);
    void SendToReverb(const ChannelImpl& channel, const float* rendered, size_t count);
    void FinishReverb(float* out, unsigned int frames, int channels);

private:
    void SelectVoices();
    void RecordBlock();
    void LoaderMain();

    std::thread m_Loader;
    std::mutex m_LoaderLock;
    std::condition_variable m_LoaderWake;
    std::condition_variable m_LoaderDone;
    std::deque<SoundImpl*> m_LoadQueue;
    SoundImpl* m_Loading = nullptr;
    bool m_LoaderStop = false;
};

SystemImpl* AsImpl(FMOD::System* system);
SystemImpl* FirstSystem();
} // namespace audiokit

#define AUDIOKIT_GATE(...)                                                                                             \
    do                                                                                                                 \
    {                                                                                                                  \
        FMOD_RESULT gateResult = ::audiokit::Gate(__VA_ARGS__);                                                        \
        if (gateResult != FMOD_OK)                                                                                     \
            return gateResult;                                                                                         \
    } while (false)
