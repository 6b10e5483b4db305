#include "Runtime/Core/Math/Gradient.h"
#include "Tests/Runtime/Core/Math/RecordingTransfer.h"

#include <gtest/gtest.h>

static GradientNEW BlackToWhite()
{
    GradientNEW g;
    GradientNEW::ColorKey keys[2] = { { ColorRGBAf(0, 0, 0, 1), 0.0f }, { ColorRGBAf(1, 1, 1, 1), 1.0f } };
    g.SetColorKeys(keys, 2);
    return g;
}

TEST(GradientNEW, EvaluateBlends)
{
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), GradientNEW().Evaluate(0.5f));
    GradientNEW g = BlackToWhite();
    EXPECT_EQ(ColorRGBA32(127, 127, 127, 255), g.Evaluate(0.5f));
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 255), g.Evaluate(-1.0f));
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), g.Evaluate(2.0f));

    GradientNEW::AlphaKey alphas[2] = { { 1.0f, 0.25f }, { 0.0f, 0.75f } };
    g.SetAlphaKeys(alphas, 2);
    EXPECT_EQ(255, g.Evaluate(0.1f).a); // before the first alpha key: clamped
    EXPECT_EQ(127, g.Evaluate(0.5f).a); // 255 + floor(-255 * 128 / 256)
    EXPECT_EQ(0, g.Evaluate(0.9f).a);
}

TEST(GradientNEW, SetColorKeysSortsAndValidates)
{
    GradientNEW g;
    GradientNEW::ColorKey one = { ColorRGBAf(1, 0, 0, 1), 0.3f };
    g.SetColorKeys(&one, 1);
    EXPECT_EQ(2, g.m_NumColorKeys);
    EXPECT_EQ(0, g.m_ColorTimes[0]);
    EXPECT_EQ(65535, g.m_ColorTimes[1]);
    EXPECT_EQ(255, g.m_Keys[1].r);
    EXPECT_EQ(0, g.m_Keys[1].g);

    GradientNEW::ColorKey ten[10];
    for (int i = 0; i < 10; ++i)
        ten[i] = { ColorRGBAf(i / 10.0f, 0, 0, 1), 1.0f - i / 10.0f };
    g.SetColorKeys(ten, 10);
    EXPECT_EQ(8, g.m_NumColorKeys);
    // The first eight keys, sorted by time: the key of i = 7 (time 0.3) comes first.
    EXPECT_EQ(NormalizedToWord(0.3f), g.m_ColorTimes[0]);
    EXPECT_EQ(NormalizedToByte(0.7f), g.m_Keys[0].r);
    EXPECT_EQ(NormalizedToByte(0.0f), g.m_Keys[7].r);
    for (int i = 1; i < 8; ++i)
        EXPECT_LT(g.m_ColorTimes[i - 1], g.m_ColorTimes[i]);
}

TEST(GradientNEW, SortKeepsAlphaSeparateFromColour)
{
    GradientNEW g;
    GradientNEW::AlphaKey alphas[3] = { { 0.2f, 0.9f }, { 0.4f, 0.1f }, { 0.6f, 0.5f } };
    g.SetAlphaKeys(alphas, 3);
    EXPECT_EQ(NormalizedToByte(0.4f), g.m_Keys[0].a);
    EXPECT_EQ(NormalizedToByte(0.6f), g.m_Keys[1].a);
    EXPECT_EQ(NormalizedToByte(0.2f), g.m_Keys[2].a);
    EXPECT_EQ(255, g.m_Keys[0].r); // colour keys untouched
    EXPECT_EQ(65535, g.m_ColorTimes[1]);
}

TEST(GradientNEW, ConstantColourIsLeftUnvalidated)
{
    GradientNEW g;
    g.SetConstantColor(ColorRGBA32(10, 20, 30, 40));
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), g.Evaluate(0.5f));
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), g.GetConstantColor());
}

TEST(GradientNEW, InitializeOptimizedMergesKeyTimes)
{
    GradientNEW g = BlackToWhite();
    GradientNEW::AlphaKey alphas[3] = { { 1.0f, 0.0f }, { 0.5f, 0.5f }, { 1.0f, 1.0f } };
    g.SetAlphaKeys(alphas, 3);
    OptimizedGradient out;
    g.InitializeOptimized(out);
    ASSERT_EQ(3, out.count); // 0 and 1 shared, 0.5 added
    EXPECT_EQ(0u, out.times[0]);
    EXPECT_EQ(32768u, out.times[1]);
    EXPECT_EQ(65535u, out.times[2]);
    EXPECT_EQ(g.Evaluate(32768 / 65535.0f), out.colors[1]);
    EXPECT_EQ(16777216u / 32768u + 1u, out.factors[1]);
    EXPECT_EQ(16777216u / 32767u + 1u, out.factors[2]);
}

// Reads corrupt key counts and records the names.
struct ReadingRecorder : RecordingTransfer
{
    bool IsReading() const { return true; }
    bool ConvertEndianess() const { return false; }
    template<class T>
    void Transfer(T& value, const char* name)
    {
        fields.push_back(name);
        if constexpr (std::is_same<T, ColorRGBA32>::value)
            value.Transfer(*this);
        else if constexpr (std::is_same<T, std::uint8_t>::value)
            value = 200; // corrupt key counts
    }
};

TEST(GradientNEW, TransferNamesAndValidationAfterRead)
{
    ReadingRecorder transfer;
    GradientNEW g;
    g.Transfer(transfer);
    ASSERT_EQ(8u * 2 + 8 + 8 + 2 + 1, transfer.fields.size());
    EXPECT_EQ("key0", transfer.fields[0]);
    EXPECT_EQ("rgba", transfer.fields[1]);
    EXPECT_EQ("ctime0", transfer.fields[16]);
    EXPECT_EQ("atime7", transfer.fields[31]);
    EXPECT_EQ("m_NumColorKeys", transfer.fields[32]);
    EXPECT_EQ("m_NumAlphaKeys", transfer.fields[33]);
    EXPECT_EQ("<align>", transfer.fields[34]);
    // Counts beyond the eight stored keys are limited, so evaluation stays inside the arrays.
    EXPECT_EQ(8, g.m_NumColorKeys);
    EXPECT_EQ(8, g.m_NumAlphaKeys);
    g.Evaluate(0.7f);
}
