#include "Tools/GameData/Import/AssetImport.h"
#include "Tools/GameData/Import/ImportFile.h"

#include "Platform/AudioKit/KitLimits.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioClipLimits.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// What a clip stores about its sound, found by decoding the file once.
struct SoundDescription
{
    int channels = 0;
    // Wide enough for any rate a header states, so that the refusal names it as stored.
    int64_t rate = 0;
    int bits = 16;
    uint64_t frames = 0;
    int compressionFormat = 0; // 0 PCM, 1 Vorbis, 3 MP3
    int loadType = 0; // 0 decompressed on load, 1 kept compressed in memory
};

const int kCompressionPCM = 0;
const int kCompressionVorbis = 1;
const int kCompressionMP3 = 3;

uint32_t ReadLe(const unsigned char* bytes, int count)
{
    uint32_t value = 0;
    for (int k = count - 1; k >= 0; --k)
        value = (value << 8) | bytes[k];
    return value;
}

// RIFF WAVE with PCM (8, 16, 24, 32 bits) or 32-bit float samples, plain or extensible.
bool DescribeWav(const std::vector<unsigned char>& bytes, SoundDescription& sound, std::string& problem)
{
    if (bytes.size() < 12 || memcmp(bytes.data(), "RIFF", 4) != 0 || memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    {
        problem = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    int blockAlign = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size())
    {
        const unsigned char* chunk = bytes.data() + at;
        const uint32_t size = ReadLe(chunk + 4, 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body)
        {
            problem = "the chunk \"" + std::string(reinterpret_cast<const char*>(chunk), 4) + "\" runs past the end";
            return false;
        }
        if (memcmp(chunk, "fmt ", 4) == 0)
        {
            if (size < 16)
            {
                problem = "the format chunk is too short";
                return false;
            }
            const unsigned char* format = bytes.data() + body;
            uint32_t tag = ReadLe(format, 2);
            if (tag == 0xFFFE && size >= 40)
                tag = ReadLe(format + 24, 2); // the extensible form's sub-format
            sound.channels = static_cast<int>(ReadLe(format + 2, 2));
            sound.rate = static_cast<int64_t>(ReadLe(format + 4, 4));
            blockAlign = static_cast<int>(ReadLe(format + 12, 2));
            sound.bits = static_cast<int>(ReadLe(format + 14, 2));
            const bool pcm = tag == 1 && (sound.bits == 8 || sound.bits == 16 || sound.bits == 24 || sound.bits == 32);
            const bool floats = tag == 3 && sound.bits == 32;
            if (!pcm && !floats)
            {
                problem = "sample format " + std::to_string(tag) + " of " + std::to_string(sound.bits)
                    + " bits is not PCM or 32-bit float";
                return false;
            }
            // The data chunk's frames are counted in blocks of this size.
            if (sound.channels < 1 || blockAlign != sound.channels * sound.bits / 8)
            {
                problem = "the format chunk is inconsistent (channels " + std::to_string(sound.channels) + ", rate "
                    + std::to_string(sound.rate) + ", block size " + std::to_string(blockAlign) + ")";
                return false;
            }
            haveFormat = true;
        }
        else if (memcmp(chunk, "data", 4) == 0)
        {
            if (!haveFormat)
            {
                problem = "the data chunk comes before the format chunk";
                return false;
            }
            sound.frames = size / static_cast<uint32_t>(blockAlign);
            sound.compressionFormat = kCompressionPCM;
            sound.loadType = 0;
            return true;
        }
        at = body + size + (size & 1);
    }
    problem = haveFormat ? "there is no data chunk" : "there is no format chunk";
    return false;
}

struct VorbisMemory
{
    const std::vector<unsigned char>* bytes;
    size_t position;
};

size_t ReadVorbisMemory(void* destination, size_t size, size_t count, void* source)
{
    VorbisMemory& memory = *static_cast<VorbisMemory*>(source);
    const size_t wanted = size * count;
    const size_t available = std::min(wanted, memory.bytes->size() - memory.position);
    memcpy(destination, memory.bytes->data() + memory.position, available);
    memory.position += available;
    return size == 0 ? 0 : available / size;
}

bool DescribeOggVorbis(const std::vector<unsigned char>& bytes, SoundDescription& sound, std::string& problem)
{
    VorbisMemory memory = { &bytes, 0 };
    ov_callbacks callbacks = { ReadVorbisMemory, nullptr, nullptr, nullptr };
    OggVorbis_File file;
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0)
    {
        problem = "not an Ogg Vorbis stream";
        return false;
    }
    const vorbis_info* info = ov_info(&file, -1);
    sound.channels = info->channels;
    sound.rate = static_cast<int64_t>(info->rate);
    char buffer[16384];
    int section = 0;
    bool damaged = false;
    for (;;)
    {
        const long read = ov_read(&file, buffer, sizeof(buffer), 0, 2, 1, &section);
        if (read == 0)
            break;
        // A chained stream whose links differ in channels cannot be one clip's description.
        if (read < 0 || ov_info(&file, -1)->channels != sound.channels)
        {
            damaged = true;
            break;
        }
        sound.frames += static_cast<uint64_t>(read) / (2u * static_cast<unsigned>(sound.channels));
    }
    ov_clear(&file);
    if (damaged)
    {
        problem = "the Vorbis data is damaged";
        return false;
    }
    sound.bits = 16;
    sound.compressionFormat = kCompressionVorbis;
    sound.loadType = 1;
    return true;
}

// A clip holds the sound and a player plays it: the channels and rate within what the audio kit opens,
// the rate and sample size within what the clip's description stores.
bool FitsAClip(const SoundDescription& sound, std::string& problem)
{
    const int highestRate = std::min(kMaxClipFrequency, kKitMaxDecodedSampleRate);
    if (sound.channels < 1 || sound.channels > kKitMaxSoundChannels)
        problem = "its " + std::to_string(sound.channels) + " channels are out of range (1 to "
            + std::to_string(kKitMaxSoundChannels) + ")";
    else if (sound.rate < 1 || sound.rate > highestRate)
        problem = "its sample rate of " + std::to_string(sound.rate) + " Hz is out of range (1 to "
            + std::to_string(highestRate) + " Hz)";
    else if (sound.bits < 1 || sound.bits > kMaxClipBitsPerSample)
        problem = "its sample size of " + std::to_string(sound.bits) + " bits is out of range (1 to "
            + std::to_string(kMaxClipBitsPerSample) + ")";
    else if (sound.frames == 0)
        problem = "it holds no sound (0 frames)";
    else
        return true;
    return false;
}

bool DescribeMp3(const std::vector<unsigned char>& bytes, SoundDescription& sound, std::string& problem)
{
    int result = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &result);
    if (decoder == nullptr)
    {
        problem = "the MP3 decoder cannot start";
        return false;
    }
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    bool failed
        = mpg123_open_feed(decoder) != MPG123_OK || mpg123_feed(decoder, bytes.data(), bytes.size()) != MPG123_OK;
    std::vector<unsigned char> buffer(65536);
    long rate = 0;
    int channels = 0, encoding = 0;
    bool changed = false;
    while (!failed && !changed)
    {
        size_t done = 0;
        result = mpg123_read(decoder, buffer.data(), buffer.size(), &done);
        if (result == MPG123_NEW_FORMAT)
        {
            long newRate = 0;
            int newChannels = 0;
            mpg123_getformat(decoder, &newRate, &newChannels, &encoding);
            // Frames of another rate or channel count later on cannot be one clip's description.
            changed = channels != 0 && (newRate != rate || newChannels != channels);
            rate = newRate;
            channels = newChannels;
            continue;
        }
        if (channels > 0)
            sound.frames += done / (static_cast<size_t>(mpg123_encsize(encoding)) * static_cast<size_t>(channels));
        if (result == MPG123_NEED_MORE || result == MPG123_DONE)
            break;
        if (result != MPG123_OK)
            failed = true;
    }
    mpg123_delete(decoder);
    if (changed)
    {
        problem = "the MPEG audio changes its rate or channels";
        return false;
    }
    if (failed || channels == 0 || sound.frames == 0)
    {
        problem = "no MPEG audio frames decode from it";
        return false;
    }
    sound.channels = channels;
    sound.rate = static_cast<int64_t>(rate);
    sound.bits = 16;
    sound.compressionFormat = kCompressionMP3;
    sound.loadType = 1;
    return true;
}
} // namespace

bool ImportSound(const std::string& path, const AssetImportSettings&, ImportedAsset& asset, std::string& error)
{
    std::vector<unsigned char> bytes;
    if (!ReadImportFile(path, bytes, error))
        return false;
    const std::string extension = ImportFileExtension(path);
    SoundDescription sound;
    std::string problem;
    bool described = false;
    if (extension == "wav")
        described = DescribeWav(bytes, sound, problem);
    else if (extension == "ogg")
        described = DescribeOggVorbis(bytes, sound, problem);
    else if (extension == "mp3")
        described = DescribeMp3(bytes, sound, problem);
    else
        problem = "no sound reader takes the extension \"" + extension + "\"";
    described = described && FitsAClip(sound, problem);
    if (!described)
    {
        error = path + ": " + problem;
        return false;
    }

    AudioClip* clip = MakeImportedObject<AudioClip>();
    clip->SetName(ImportObjectName(path).c_str());
    // FitsAClip held the rate to a clip's range.
    clip->SetDescription(sound.loadType, sound.channels, static_cast<int>(sound.rate), sound.bits,
        static_cast<float>(static_cast<double>(sound.frames) / sound.rate), false, sound.compressionFormat);
    clip->SetLoading(true, false);
    asset.objects.push_back(clip);
    ImportedCompanionData companion;
    companion.owner = clip;
    companion.bytes = std::move(bytes);
    asset.companionData.push_back(std::move(companion));
    return true;
}
