// The math types' transfer functions through the real transfer classes: streamed write and read in
// both byte orders, the generated type tree, and the safe reader over that tree.
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/SphericalHarmonics.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/TransferUtility.h"

#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

#include <cstring>
#include <functional>

namespace
{
struct Case
{
    const char* typeName;
    int bytes; // stream size
    int treeBytes; // the type tree root's size: padding is not counted, -1 where the size varies
    std::function<void(const Case&)> run;
};

bool SameBytes(const dynamic_array<uint8_t>& a, const dynamic_array<uint8_t>& b)
{
    return a.size() == b.size() && (a.size() == 0 || memcmp(a.data(), b.data(), a.size()) == 0);
}

template<bool kSwap, typename T>
dynamic_array<uint8_t> Write(T& value)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter memory(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(kSwap ? kSwapEndianess : 0, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    writer.Transfer(value, "Base");
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

template<bool kSwap, typename T>
void Read(T& value, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader memory(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.Init(kSwap ? kSwapEndianess : 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    reader.Transfer(value, "Base");
    EXPECT_EQ(reader.GetCachedReader().End(), bytes.size());
    EXPECT_FALSE(reader.GetCachedReader().IsOutOfBounds());
}

// value must differ from a default-constructed T in its stored bytes, so that every check below
// shows that the data was really read.
template<typename T>
void ExpectRoundTrip(const Case& c, T value)
{
    SCOPED_TRACE(c.typeName);
    const dynamic_array<uint8_t> stored = Write<false>(value);
    EXPECT_EQ(static_cast<int>(stored.size()), c.bytes);
    T blank {};
    ASSERT_FALSE(SameBytes(Write<false>(blank), stored));

    T fresh {};
    Read<false>(fresh, stored);
    EXPECT_TRUE(SameBytes(Write<false>(fresh), stored)) << "little-endian read";

    T swapped {};
    Read<true>(swapped, Write<true>(value));
    EXPECT_TRUE(SameBytes(Write<false>(swapped), stored)) << "big-endian read";

    TypeTree tree(kMemTypeTree);
    GenerateTypeTreeForValue(value, c.typeName, &tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_ByteSize, c.treeBytes);

    T safe {};
    MemoryCacheReader memory(stored);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, stored.size(), 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, stored.size());
    reader.TransferWithTypeString(safe, "Base", c.typeName);
    EXPECT_TRUE(SameBytes(Write<false>(safe), stored)) << "safe read over the generated tree";
}

AnimationCurve MakeCurve()
{
    AnimationCurve curve;
    curve.AddKey(AnimationCurve::Keyframe(0.0f, 1.0f));
    curve.AddKey(AnimationCurve::Keyframe(2.0f, -3.0f));
    curve.SetPreInfinity(2);
    curve.SetRotationOrder(math::kOrderXYZ);
    return curve;
}

template<typename Curve, typename Value>
Curve MakeCurveOf(const Value& first, const Value& second)
{
    Curve curve;
    curve.AddKey(typename Curve::Keyframe(0.5f, first));
    curve.AddKey(typename Curve::Keyframe(1.5f, second));
    return curve;
}

GradientNEW MakeGradient()
{
    GradientNEW gradient;
    const GradientNEW::ColorKey colors[]
        = { { ColorRGBAf(1, 0, 0, 1), 0.0f }, { ColorRGBAf(0, 0, 1, 1), 1.0f }, { ColorRGBAf(0, 1, 0, 1), 0.5f } };
    const GradientNEW::AlphaKey alphas[] = { { 0.25f, 0.0f }, { 1.0f, 1.0f } };
    gradient.SetKeys(colors, 3, alphas, 2);
    return gradient;
}

Matrix4x4f MakeMatrix()
{
    float data[16];
    for (int i = 0; i < 16; ++i)
        data[i] = static_cast<float>(i) * 0.5f - 3.0f;
    return Matrix4x4f(data);
}

SphericalHarmonicsL2 MakeHarmonics()
{
    SphericalHarmonicsL2 sh {};
    for (int i = 0; i < 27; ++i)
        sh.sh[i] = static_cast<float>(i) + 0.125f;
    return sh;
}
} // namespace

TEST(MathTransfer, EveryMathTypeRoundTripsThroughTheTransferClasses)
{
    EnsureSerializationStatics();
    const Case cases[] = {
        { "Vector2f", 8, 8, [](const Case& c) { ExpectRoundTrip(c, Vector2f(1.5f, -2.0f)); } },
        { "Vector3f", 12, 12, [](const Case& c) { ExpectRoundTrip(c, Vector3f(1, -2, 3.5f)); } },
        { "Vector4f", 16, 16, [](const Case& c) { ExpectRoundTrip(c, Vector4f(1, 2, 3, -4)); } },
        { "Quaternionf", 16, 16, [](const Case& c) { ExpectRoundTrip(c, Quaternionf(0.5f, -0.5f, 0.5f, 0.5f)); } },
        { "Matrix4x4f", 64, 64, [](const Case& c) { ExpectRoundTrip(c, MakeMatrix()); } },
        { "AABB", 24, 24, [](const Case& c) { ExpectRoundTrip(c, AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6))); } },
        { "Rectf", 16, 16, [](const Case& c) { ExpectRoundTrip(c, Rectf(1, 2, 30, 40)); } },
        { "RectInt", 16, 16, [](const Case& c) { ExpectRoundTrip(c, RectT<int>(-1, 2, 300, 400)); } },
        { "ColorRGBAf", 16, 16, [](const Case& c) { ExpectRoundTrip(c, ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f)); } },
        // Four single bytes in one word: the word is kept in channel order in either byte order.
        { "ColorRGBA32", 4, 4, [](const Case& c) { ExpectRoundTrip(c, ColorRGBA32(1, 2, 3, 4)); } },
        { "SphericalHarmonicsL2", 108, 108, [](const Case& c) { ExpectRoundTrip(c, MakeHarmonics()); } },
        // 8 colour words, 8 + 8 16-bit times, two 8-bit counts, padding to 4.
        { "Gradient", 68, 66, [](const Case& c) { ExpectRoundTrip(c, MakeGradient()); } },
        // A count, 16 bytes per key, pre and post wrap modes and the rotation order.
        { "AnimationCurve", 4 + 2 * 16 + 12, -1, [](const Case& c) { ExpectRoundTrip(c, MakeCurve()); } },
        { "AnimationCurveVec3", 4 + 2 * 40 + 12, -1,
            [](const Case& c)
            { ExpectRoundTrip(c, MakeCurveOf<AnimationCurveVec3>(Vector3f(1, 2, 3), Vector3f(-1, 0, 9))); } },
        { "AnimationCurveQuat", 4 + 2 * 52 + 12, -1,
            [](const Case& c)
            {
                ExpectRoundTrip(
                    c, MakeCurveOf<AnimationCurveQuat>(Quaternionf(0, 0, 0, 1), Quaternionf(0.5f, 0.5f, 0.5f, 0.5f)));
            } },
    };
    for (const Case& c : cases)
        c.run(c);
}

TEST(MathTransfer, BigEndianStreamsHoldTheSameValuesSwapped)
{
    EnsureSerializationStatics();
    Vector3f value(1.0f, -2.0f, 3.5f);
    const dynamic_array<uint8_t> little = Write<false>(value);
    const dynamic_array<uint8_t> big = Write<true>(value);
    ASSERT_EQ(little.size(), big.size());
    for (size_t word = 0; word < little.size(); word += 4)
    {
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(little[word + i], big[word + 3 - i]);
    }
    // A colour's bytes are channels, stored in channel order whatever the byte order.
    ColorRGBA32 color(1, 2, 3, 4);
    const dynamic_array<uint8_t> colorBig = Write<true>(color);
    EXPECT_TRUE(SameBytes(colorBig, BytesOf({ 1, 2, 3, 4 })));
}
