#include "Tools/DataWriter/AudioClipWriter.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace audioclips
{
namespace
{
void PutLe(std::vector<unsigned char>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xff));
}

void PutText(std::vector<unsigned char>& out, const char* text)
{
    out.insert(out.end(), text, text + std::strlen(text));
}

float Clamped(float value)
{
    return value < -1.0f ? -1.0f : value > 1.0f ? 1.0f : value;
}
} // namespace

std::vector<unsigned char> WriteWav(const std::vector<float>& samples, int channels, int rate, WavSamples format)
{
    int bits = format == WavSamples::kPcm8 ? 8
        : format == WavSamples::kPcm16     ? 16
        : format == WavSamples::kPcm24     ? 24
                                           : 32;
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * static_cast<size_t>(bits / 8));
    std::vector<unsigned char> out;
    PutText(out, "RIFF");
    PutLe(out, 36 + dataBytes, 4);
    PutText(out, "WAVEfmt ");
    PutLe(out, 16, 4);
    PutLe(out, format == WavSamples::kFloat32 ? 3 : 1, 2);
    PutLe(out, static_cast<uint32_t>(channels), 2);
    PutLe(out, static_cast<uint32_t>(rate), 4);
    PutLe(out, static_cast<uint32_t>(rate * channels * bits / 8), 4);
    PutLe(out, static_cast<uint32_t>(channels * bits / 8), 2);
    PutLe(out, static_cast<uint32_t>(bits), 2);
    PutText(out, "data");
    PutLe(out, dataBytes, 4);
    for (float sample : samples)
    {
        float value = Clamped(sample);
        switch (format)
        {
        case WavSamples::kPcm8:
            out.push_back(static_cast<unsigned char>(std::lrint(value * 127.0f) + 128));
            break;
        case WavSamples::kPcm16:
            PutLe(out, static_cast<uint32_t>(std::lrint(value * 32767.0f)), 2);
            break;
        case WavSamples::kPcm24:
            PutLe(out, static_cast<uint32_t>(std::lrint(value * 8388607.0f)), 3);
            break;
        case WavSamples::kFloat32:
        {
            uint32_t word;
            std::memcpy(&word, &value, 4);
            PutLe(out, word, 4);
            break;
        }
        }
    }
    return out;
}

std::vector<unsigned char> WriteOggVorbis(const std::vector<float>& samples, int channels, int rate, float quality)
{
    std::vector<unsigned char> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0)
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x56454c54);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    auto emit = [&out](const ogg_page& written)
    {
        out.insert(out.end(), written.header, written.header + written.header_len);
        out.insert(out.end(), written.body, written.body + written.body_len);
    };
    while (ogg_stream_flush(&stream, &page) != 0)
        emit(page);
    size_t frames = samples.size() / static_cast<size_t>(channels);
    const size_t kChunk = 1024;
    // The last pass writes no samples: that marks the end of the stream, which makes the encoder
    // give out the samples it still holds back.
    for (size_t start = 0;; start += kChunk)
    {
        size_t count = start >= frames ? 0 : start + kChunk <= frames ? kChunk : frames - start;
        if (count > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(start + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    emit(page);
            }
        }
        if (count == 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        emit(page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<unsigned char> WriteMp3(const std::vector<float>& samples, int channels, int rate)
{
    std::vector<unsigned char> out;
    lame_global_flags* lame = lame_init();
    if (lame == nullptr)
        return out;
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 0);
    if (lame_init_params(lame) < 0)
    {
        lame_close(lame);
        return out;
    }
    int frames = static_cast<int>(samples.size() / static_cast<size_t>(channels));
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        left[static_cast<size_t>(i)] = samples[static_cast<size_t>(i * channels)];
        right[static_cast<size_t>(i)] = samples[static_cast<size_t>(i * channels + channels - 1)];
    }
    std::vector<unsigned char> buffer(static_cast<size_t>(frames) * 5 / 4 + 7200 + 16384);
    int written = lame_encode_buffer_ieee_float(
        lame, left.data(), right.data(), frames, buffer.data(), static_cast<int>(buffer.size()));
    if (written > 0)
        out.insert(out.end(), buffer.begin(), buffer.begin() + written);
    written = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    if (written > 0)
        out.insert(out.end(), buffer.begin(), buffer.begin() + written);
    lame_close(lame);
    return out;
}

// The classic 31-sample layout: title, sample records, the order table, "M.K.", one pattern of
// 64 rows × 4 channels, then the sample data.
std::vector<unsigned char> WriteMod(int rows)
{
    const int kSampleWords = 32;
    std::vector<unsigned char> out(20, 0);
    std::memcpy(out.data(), "velto clip", 10);
    for (int sample = 0; sample < 31; ++sample)
    {
        std::vector<unsigned char> record(30, 0);
        if (sample == 0)
        {
            std::memcpy(record.data(), "square", 6);
            record[22] = 0;
            record[23] = kSampleWords;
            record[24] = 0;
            record[25] = 64;
            record[28] = 0;
            record[29] = kSampleWords;
        }
        out.insert(out.end(), record.begin(), record.end());
    }
    out.push_back(1);
    out.push_back(127);
    std::vector<unsigned char> orders(128, 0);
    out.insert(out.end(), orders.begin(), orders.end());
    PutText(out, "M.K.");
    for (int row = 0; row < 64; ++row)
        for (int channel = 0; channel < 4; ++channel)
        {
            bool note = channel == 0 && row == 0;
            bool end = channel == 1 && row == (rows > 0 && rows <= 64 ? rows - 1 : 63);
            unsigned int period = note ? 428 : 0;
            out.push_back(static_cast<unsigned char>(note ? ((period >> 8) & 0x0f) : 0));
            out.push_back(static_cast<unsigned char>(period & 0xff));
            out.push_back(static_cast<unsigned char>(note ? 0x10 : end ? 0x0d : 0x00));
            out.push_back(0);
        }
    for (int i = 0; i < kSampleWords * 2; ++i)
        out.push_back(static_cast<unsigned char>(i < kSampleWords ? 0x60 : 0xa0));
    return out;
}

std::vector<float> Constant(float value, int frames, int channels)
{
    return std::vector<float>(static_cast<size_t>(frames) * static_cast<size_t>(channels), value);
}

std::vector<float> Sine(float frequency, int rate, int frames, int channels, float amplitude)
{
    std::vector<float> out(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[static_cast<size_t>(i * channels + c)]
                = amplitude * std::sin(6.28318530718f * frequency * static_cast<float>(i) / static_cast<float>(rate));
    return out;
}

std::vector<unsigned char> WriteToneFile(const std::string& extension, int channels, int rate, float seconds)
{
    const std::vector<float> tone = Sine(440.0f, rate, static_cast<int>(seconds * static_cast<float>(rate)), channels);
    if (extension == "wav")
        return WriteWav(tone, channels, rate, WavSamples::kPcm16);
    if (extension == "ogg")
        return WriteOggVorbis(tone, channels, rate);
    if (extension == "mp3")
        return WriteMp3(tone, channels, rate);
    return {};
}
} // namespace audioclips
