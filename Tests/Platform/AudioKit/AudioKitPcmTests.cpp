#include "Platform/AudioKit/KitInternal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// Decoded sound is stored a block at a time; each sample must come out as the one-sample writer,
// with its clamping and its rounding of ties to even, writes it.
TEST(AudioKitPcmTest, ABlockOf16BitSamplesMatchesTheSampleWriter)
{
    std::vector<float> values = { 0.0f, -0.0f, 1.0f, -1.0f, 1.5f, -1.5f, 0.25f, -0.75f, 1e-6f, -1e-6f,
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity() };
    // Products that fall half way between two integers, and their neighbours.
    for (int k : { 0, 1, 2, 3, 100, 16383, 32766 })
        for (float offset : { 0.5f, 0.49999f, 0.50001f })
        {
            values.push_back((static_cast<float>(k) + offset) / 32767.0f);
            values.push_back(-(static_cast<float>(k) + offset) / 32767.0f);
        }
    for (int i = 0; i < 2000; ++i)
        values.push_back(std::sin(static_cast<float>(i) * 0.37f) * 1.1f);

    std::vector<unsigned char> block(values.size() * 2), single(values.size() * 2);
    audiokit::WritePcm16Block(block.data(), values.data(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        audiokit::WriteSample(single.data() + 2 * i, FMOD_SOUND_FORMAT_PCM16, values[i]);
    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ(single[2 * i], block[2 * i]) << "value " << values[i];
        EXPECT_EQ(single[2 * i + 1], block[2 * i + 1]) << "value " << values[i];
    }
}
