#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Half.h"
#include "Runtime/Core/Math/HtmlColor.h"
#include "Tests/Runtime/Core/Math/RecordingTransfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ColorRGBA32, ByteConversions)
{
    EXPECT_EQ(0u, NormalizedToByte(-3.0f));
    EXPECT_EQ(128u, NormalizedToByte(0.5f)); // 0.5 + 127.5 truncates to 128
    EXPECT_EQ(255u, NormalizedToByte(7.0f));
    EXPECT_EQ(32768u, NormalizedToWord(0.5f));
    EXPECT_EQ(-127, NormalizedToSignedByte(-1.0f));
    EXPECT_EQ(-1, NormalizedToSignedByte(-0.01f)); // negative values round towards -infinity
    EXPECT_EQ(127, NormalizedToSignedByte(2.0f));
    EXPECT_EQ(0, NormalizedToSignedByte(0.0f));

    ColorRGBAf f = ColorRGBA32(255, 0, 51, 255);
    EXPECT_EQ(ColorRGBAf(1.0f, 0.0f, 0.2f, 1.0f), f);
}

// A colour from data or a script may hold NaN or infinities: each converts to a byte in range.
TEST(ColorRGBA32, NonFiniteChannelsConvertToBytesInRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(0u, NormalizedToByte(nan));
    EXPECT_EQ(0u, NormalizedToByte(-nan));
    EXPECT_EQ(255u, NormalizedToByte(infinity));
    EXPECT_EQ(0u, NormalizedToByte(-infinity));
    EXPECT_EQ(0u, NormalizedToWord(nan));
    EXPECT_EQ(0, NormalizedToSignedByte(nan));
    EXPECT_EQ(-127, NormalizedToSignedByte(-infinity));
    const ColorRGBA32 bytes(ColorRGBAf(nan, infinity, -nan, 0.5f));
    EXPECT_EQ(0, bytes.r);
    EXPECT_EQ(255, bytes.g);
    EXPECT_EQ(0, bytes.b);
    EXPECT_EQ(128, bytes.a);
}

TEST(ColorRGBA32, LerpAndProductPerChannel)
{
    ColorRGBA32 a(0, 255, 10, 200), b(255, 0, 10, 100);
    // floor, not truncation: 255 + floor(-127.5) is 127.
    EXPECT_EQ(ColorRGBA32(127, 127, 10, 150), Lerp(a, b, 128));
    EXPECT_EQ(a, Lerp(a, b, 0));
    EXPECT_EQ(b, Lerp(a, b, 256));
    // (a * (b + 1)) >> 8
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 100), ColorRGBA32(255, 255, 10, 100) * ColorRGBA32(255, 0, 24, 255));
}

// Every channel pair a step apart in both directions at the weights that matter: the blend is
// a + floor((b - a) * f / 256), also where the difference is negative.
TEST(ColorRGBA32, LerpRoundsEveryChannelDown)
{
    for (int a = 0; a < 256; a += 15)
        for (int b = 0; b < 256; b += 17)
            for (int f : { 0, 1, 2, 127, 128, 129, 255, 256 })
            {
                const ColorRGBA32 x(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
                    static_cast<std::uint8_t>(255 - a), static_cast<std::uint8_t>(255 - b));
                const ColorRGBA32 y(static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a),
                    static_cast<std::uint8_t>(255 - b), static_cast<std::uint8_t>(255 - a));
                const ColorRGBA32 blended = Lerp(x, y, f);
                for (int c = 0; c < 4; ++c)
                {
                    const int expected = x[c] + static_cast<int>(std::floor((y[c] - x[c]) * f / 256.0));
                    EXPECT_EQ(expected, blended[c]) << a << " " << b << " " << f << " " << c;
                }
            }
}

TEST(ColorRGBA32, SerializedAsOneWordWithVersion2)
{
    struct WordTransfer
    {
        std::vector<std::string> names;
        int version = 0;
        bool reading = false;
        bool swap = false;
        std::uint32_t stream = 0;
        void SetVersion(int v) { version = v; }
        bool IsReading() const { return reading; }
        bool ConvertEndianess() const { return swap; }
        void Transfer(std::uint32_t& word, const char* name)
        {
            names.push_back(name);
            // The stream stores the word byte-swapped when swap is set, as the swapping classes do.
            auto swapped
                = [](std::uint32_t w) { return (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24); };
            if (reading)
                word = swap ? swapped(stream) : stream;
            else
                stream = swap ? swapped(word) : word;
        }
    };

    for (bool swap : { false, true })
    {
        ColorRGBA32 c(1, 2, 3, 4);
        WordTransfer writer;
        writer.swap = swap;
        c.Transfer(writer);
        EXPECT_EQ(std::vector<std::string> { "rgba" }, writer.names);
        EXPECT_EQ(2, writer.version);
        // In the stream the bytes are r, g, b, a in order either way.
        unsigned char bytes[4];
        std::memcpy(bytes, &writer.stream, 4);
        EXPECT_EQ(1, bytes[0]) << swap;
        EXPECT_EQ(4, bytes[3]) << swap;

        WordTransfer reader;
        reader.reading = true;
        reader.swap = swap;
        reader.stream = writer.stream;
        ColorRGBA32 back(0, 0, 0, 0);
        back.Transfer(reader);
        EXPECT_EQ(c, back) << swap;
    }
}

TEST(ColorRGBAf, SerializedFieldNames)
{
    RecordingTransfer transfer;
    ColorRGBAf c(1, 0, 0, 1);
    c.Transfer(transfer);
    EXPECT_EQ((std::vector<std::string> { "r:float", "g:float", "b:float", "a:float" }), transfer.fields);
    EXPECT_EQ(0, transfer.version);
}

TEST(ColorRGBAf, GreyScaleAndLerp)
{
    EXPECT_FLOAT_EQ(0.59f, ColorRGBAf(0, 1, 0, 1).GreyScaleValue());
    EXPECT_EQ(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), Lerp(ColorRGBAf(0, 0, 0, 1), ColorRGBAf(1, 1, 1, 1), 0.5f));
}

TEST(ColorSpace, GammaCurvesAndEndpoints)
{
    EXPECT_EQ(1.0f, GammaToLinearSpace(1.0f));
    EXPECT_EQ(std::pow(2.0f, 2.2f), GammaToLinearSpace(2.0f));
    EXPECT_EQ(0.04f / 12.92f, GammaToLinearSpace(0.04f));
    EXPECT_EQ(0.0f, LinearToGammaSpace(-1.0f));
    EXPECT_EQ(1.0f, LinearToGammaSpace(1.0f));
    EXPECT_EQ(std::pow(4.0f, 0.45454547f), LinearToGammaSpace(4.0f));

    EXPECT_EQ(0.0625f, GammaToLinearSpaceXenon(0.25f));
    EXPECT_EQ(0.25f, LinearToGammaSpaceXenon(0.0625f));
    EXPECT_EQ(0.5f, GammaToLinearSpaceXenon(0.75f));
    EXPECT_EQ(0.75f, LinearToGammaSpaceXenon(0.5f));

    ColorRGBAf c = GammaToLinearSpace(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(0.5f, c.a);
    EXPECT_NEAR(0.214f, c.r, 1e-3f);
}

TEST(ColorSpace, LinearAndGammaRoundTripWithinOneEightBitStep)
{
    for (int i = 0; i <= 255; ++i)
    {
        float gamma = i / 255.0f;
        EXPECT_EQ(static_cast<unsigned>(i), NormalizedToByte(LinearToGammaSpace(GammaToLinearSpace(gamma)))) << i;
        float linear = i / 255.0f;
        int back = static_cast<int>(NormalizedToByte(GammaToLinearSpace(LinearToGammaSpace(linear))));
        EXPECT_LE(std::abs(back - i), 1) << i;
        int xenon = static_cast<int>(NormalizedToByte(LinearToGammaSpaceXenon(GammaToLinearSpaceXenon(gamma))));
        EXPECT_LE(std::abs(xenon - i), 1) << i;
    }
}

static int s_QueriedSpace = kUninitializedColorSpace;
static bool QueryForTest(int& colorSpace)
{
    if (s_QueriedSpace == kUninitializedColorSpace)
        return false;
    colorSpace = s_QueriedSpace;
    return true;
}

TEST(ColorSpace, ActiveColorSpaceCachesOnlyWhenPlayerSettingsExist)
{
    SetActiveColorSpaceForTests(kGammaColorSpace);
    SetValidatedColorSpaceQuery(nullptr);
    EXPECT_EQ(kUninitializedColorSpace, GetActiveColorSpace());

    SetValidatedColorSpaceQuery(QueryForTest);
    s_QueriedSpace = kUninitializedColorSpace; // settings not loaded yet
    EXPECT_EQ(kUninitializedColorSpace, GetActiveColorSpace());
    EXPECT_EQ(kGammaColorSpace, GetCachedActiveColorSpace());

    s_QueriedSpace = kLinearColorSpace;
    EXPECT_EQ(kLinearColorSpace, GetActiveColorSpace());
    EXPECT_EQ(kLinearColorSpace, GetCachedActiveColorSpace());
    EXPECT_EQ(GammaToLinearSpace(0.5f), GammaToActiveColorSpace(0.5f));

    s_QueriedSpace = kGammaColorSpace;
    EXPECT_EQ(0.5f, GammaToActiveColorSpace(0.5f));
    SetValidatedColorSpaceQuery(nullptr);
    SetActiveColorSpaceForTests(kUninitializedColorSpace);
}

TEST(ColorRGBM, EncodeDecode)
{
    ColorRGBA32 encoded = EncodeRGBM(ColorRGBAf(4.0f, 2.0f, 1.0f, 1.0f), 8.0f);
    EXPECT_EQ(254, encoded.r); // 0.5 / (128 / 255)
    EXPECT_EQ(128, encoded.a); // ceil(0.5 * 255) / 255
    ColorRGBAf decoded = DecodeRGBM(encoded, 8.0f);
    EXPECT_NEAR(4.0f, decoded.r, 0.02f);
    EXPECT_NEAR(2.0f, decoded.g, 0.02f);
    EXPECT_NEAR(1.0f, decoded.b, 0.02f);
    EXPECT_EQ(1.0f, decoded.a);

    // Dark colours keep a multiplier of at least 0.02 so the channels keep precision.
    EXPECT_EQ(NormalizedToByte(std::ceil(0.02f * 255.0f) / 255.0f), EncodeRGBM(ColorRGBAf(0, 0, 0, 1), 8.0f).a);

    EXPECT_EQ(0xFFu << 8, DecodeRGBMChannel(0xFF00u, 1000, 0xFF00u, 8)); // clamped to 255
    EXPECT_EQ(100u << 8, DecodeRGBMChannel(0x6400u, 510, 0xFF00u, 8));
}

TEST(HtmlColor, Parsing)
{
    struct Case
    {
        const char* text;
        bool ok;
        ColorRGBA32 expected;
    };
    const ColorRGBA32 white(255, 255, 255, 255);
    const Case cases[] = {
        { "#F0A", true, ColorRGBA32(255, 0, 170, 255) },
        { "#F0A8", true, ColorRGBA32(255, 0, 170, 136) },
        { "#FF00AA", true, ColorRGBA32(255, 0, 170, 255) },
        { "#ff00aa", true, ColorRGBA32(255, 0, 170, 255) },
        { "#FF00AA80", true, ColorRGBA32(255, 0, 170, 128) },
        { "#12345", false, white },
        { "#GGGGGG", false, white },
        { "#", false, white },
        { "#12", false, white },
        { "#1234567", false, white },
        { "#FF00AA801", false, white },
        { "Red", true, ColorRGBA32(255, 0, 0, 255) },
        { "MAGENTA", true, ColorRGBA32(255, 0, 255, 255) },
        { "lightblue", true, ColorRGBA32(173, 216, 230, 255) },
        { "grey", true, ColorRGBA32(128, 128, 128, 255) },
        { "gray", false, white },
        { "", false, white },
    };
    for (const Case& c : cases)
    {
        ColorRGBA32 out(1, 2, 3, 4);
        EXPECT_EQ(c.ok, TryParseHtmlColor(c.text, out)) << c.text;
        EXPECT_EQ(c.expected, out) << c.text;
    }
}

TEST(Half, FloatToHalfTruncates)
{
    struct Case
    {
        float value;
        std::uint16_t half;
    };
    const Case cases[] = {
        { 1.0f, 0x3C00 },
        { -2.0f, 0xC000 },
        { 65504.0f, 0x7BFF },
        { 65520.0f, 0x7BFF }, // would round up to infinity; truncation keeps the largest half
        { 65536.0f, 0x7C00 },
        { 1e-8f, 0x0000 },
        { -1e-8f, 0x8000 },
        { std::ldexp(1.0f, -24), 0x0001 }, // smallest half subnormal
        { std::ldexp(1.0f, -15), 0x0200 },
        { std::numeric_limits<float>::infinity(), 0x7C00 },
        { 0.0f, 0x0000 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.half, FloatToHalf(c.value)) << c.value;
    EXPECT_TRUE(FloatToHalfConverter::IsBuilt());
    EXPECT_EQ(0x7E00, FloatToHalf(std::numeric_limits<float>::quiet_NaN()) & 0x7E00);
}

TEST(Half, HalfToFloatRoundTripsEveryHalf)
{
    for (std::uint32_t h = 0; h <= 0xFFFF; ++h)
    {
        float f;
        HalfToFloat(static_cast<std::uint16_t>(h), f);
        std::uint16_t back = FloatToHalf(f);
        if ((h & 0x7C00) == 0x7C00 && (h & 0x03FF) != 0)
            EXPECT_TRUE(f != f) << h; // NaN stays NaN
        else
            EXPECT_EQ(h, back) << h;
    }
    float f;
    HalfToFloat(0x8000, f);
    EXPECT_TRUE(std::signbit(f));
    EXPECT_EQ(0.0f, f);
}
