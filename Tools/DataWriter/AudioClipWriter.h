#pragma once

#include <string>
#include <vector>

// Encoded sound files for clips, tests, fuzz seeds and benchmarks: WAV of 8, 16, 24 or 32-bit float
// samples, Ogg Vorbis, MP3 and a small four-channel MOD. Samples are interleaved floats in -1..1.
namespace audioclips
{
enum class WavSamples
{
    kPcm8,
    kPcm16,
    kPcm24,
    kFloat32
};

std::vector<unsigned char> WriteWav(const std::vector<float>& samples, int channels, int rate, WavSamples format);
// quality in 0..1 (Vorbis quality 0..10 scaled down).
std::vector<unsigned char> WriteOggVorbis(
    const std::vector<float>& samples, int channels, int rate, float quality = 0.4f);
std::vector<unsigned char> WriteMp3(const std::vector<float>& samples, int channels, int rate);
// A MOD of one pattern: a square-wave sample on channel 1, note C-3, for rows rows.
std::vector<unsigned char> WriteMod(int rows = 16);

// Test signals.
std::vector<float> Constant(float value, int frames, int channels = 1);
std::vector<float> Sine(float frequency, int rate, int frames, int channels = 1, float amplitude = 0.5f);
// A 440 Hz tone of the given length as a file of the extension: "wav" (16-bit PCM), "ogg" or "mp3";
// empty for any other extension.
std::vector<unsigned char> WriteToneFile(const std::string& extension, int channels, int rate, float seconds);
} // namespace audioclips
