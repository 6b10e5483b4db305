#include "Modules/Networking/BitstreamPacker.h"
#include "Modules/Networking/NetworkViewID.h"
#include "Modules/Networking/ObservedTransformState.h"
#include "Platform/RakNet/BitStream.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Packs the transform against the stored state the way a view in delta mode does, and keeps the
// new state as the stored one.
struct DeltaSender
{
    std::vector<uint8_t> stored;
    bool hasStored = false;

    bool Pack(Velto::Transform& transform, RakNet::BitStream& stream)
    {
        std::vector<uint8_t> next;
        BitstreamPacker packer(
            stream, &next, hasStored ? stored.data() : nullptr, hasStored ? static_cast<int>(stored.size()) : 0, false);
        const bool changed = PackTransform(transform, packer);
        stored = next;
        hasStored = true;
        return changed;
    }
};

std::vector<bool> BitsOf(const RakNet::BitStream& stream)
{
    std::vector<bool> bits;
    for (size_t index = 0; index < stream.GetNumberOfBitsUsed(); ++index)
        bits.push_back((stream.GetData()[index / 8] >> (7 - index % 8) & 1) != 0);
    return bits;
}
} // namespace

TEST(BitstreamPackerTest, ATransformSendsOnlyWhatMovedBeyondItsTolerance)
{
    SceneNodeFactory nodes;
    TestSceneNode node = nodes.Make("Synchronised");
    node.transform->SetLocalPosition(Vector3f(1, 2, 3));
    DeltaSender sender;
    RakNet::BitStream initial;
    ASSERT_TRUE(sender.Pack(*node.transform, initial));

    RakNet::BitStream unchanged;
    EXPECT_FALSE(sender.Pack(*node.transform, unchanged));
    EXPECT_EQ(unchanged.GetNumberOfBitsUsed(), 10u); // ten flags, all 0

    node.transform->SetLocalPosition(Vector3f(1 + 1e-6f, 2, 3));
    RakNet::BitStream tiny;
    EXPECT_FALSE(sender.Pack(*node.transform, tiny));
    EXPECT_EQ(tiny.GetNumberOfBitsUsed(), 10u);

    const float movedX = 1 + 2e-5f;
    node.transform->SetLocalPosition(Vector3f(movedX, 2, 3));
    RakNet::BitStream moved;
    ASSERT_TRUE(sender.Pack(*node.transform, moved));
    ASSERT_EQ(moved.GetNumberOfBitsUsed(), 42u);
    bool flag = false;
    float x = 0;
    ASSERT_TRUE(moved.Read(flag));
    ASSERT_TRUE(moved.Read(x));
    EXPECT_TRUE(flag);
    EXPECT_EQ(x, movedX);
    for (int index = 0; index < 9; ++index)
    {
        ASSERT_TRUE(moved.Read(flag));
        EXPECT_FALSE(flag) << index;
    }
}

TEST(BitstreamPackerTest, AnInitialStateComparesWithZero)
{
    SceneNodeFactory nodes;
    TestSceneNode node = nodes.Make("AtTheOrigin");
    DeltaSender sender;
    RakNet::BitStream stream;
    ASSERT_TRUE(sender.Pack(*node.transform, stream));
    // Position 0, 0, 0 and rotation x, y, z cost a 0 flag; w and the scale a 1 flag and a float.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 6u + 4u * 33u);
    const std::vector<bool> bits = BitsOf(stream);
    for (size_t index = 0; index < 6; ++index)
        EXPECT_FALSE(bits[index]) << index;
    EXPECT_TRUE(bits[6]);
    EXPECT_EQ(sender.stored.size(), 40u);
}

TEST(BitstreamPackerTest, DeltaReadsRebuildTheSendersValues)
{
    SceneNodeFactory nodes;
    TestSceneNode source = nodes.Make("Source");
    TestSceneNode copy = nodes.Make("Copy");
    DeltaSender sender;
    std::vector<uint8_t> received;
    const Vector3f positions[] = { Vector3f(0, 0, 0), Vector3f(4, 5, 6), Vector3f(4, 5, 6.5f) };
    for (const Vector3f& position : positions)
    {
        source.transform->SetLocalPosition(position);
        source.transform->SetLocalScale(Vector3f(2, 2, 2));
        RakNet::BitStream stream;
        sender.Pack(*source.transform, stream);
        std::vector<uint8_t> next;
        BitstreamPacker reader(
            stream, &next, received.empty() ? nullptr : received.data(), static_cast<int>(received.size()), true);
        UnpackTransform(*copy.transform, reader);
        EXPECT_TRUE(reader.IsValid());
        received = next;
        EXPECT_EQ(copy.transform->GetLocalPosition(), position);
        EXPECT_EQ(copy.transform->GetLocalScale(), Vector3f(2, 2, 2));
        EXPECT_EQ(received, sender.stored);
    }
    // Cut short, the copy keeps what it had.
    RakNet::BitStream cut;
    cut.Write(true);
    BitstreamPacker reader(cut, true);
    UnpackTransform(*copy.transform, reader);
    EXPECT_FALSE(reader.IsValid());
    EXPECT_EQ(copy.transform->GetLocalPosition(), Vector3f(4, 5, 6.5f));
}

TEST(BitstreamPackerTest, BoolsAndStringsCostWhatTheySay)
{
    std::vector<uint8_t> stored;
    for (int round = 0; round < 2; ++round)
    {
        RakNet::BitStream stream;
        std::vector<uint8_t> next;
        BitstreamPacker packer(
            stream, &next, stored.empty() ? nullptr : stored.data(), static_cast<int>(stored.size()), false);
        bool flag = true;
        std::string name = "player one";
        packer.Serialize(flag);
        packer.Serialize(name);
        if (round == 0)
            EXPECT_GT(stream.GetNumberOfBitsUsed(), 2u + 32u);
        else
        {
            // The bool is one bit and did not change; the same string is one 0 flag.
            EXPECT_EQ(stream.GetNumberOfBitsUsed(), 2u);
            EXPECT_FALSE(packer.HasChanged());
        }
        EXPECT_EQ(next.size(), 1u + 4u + name.size());
        stored = next;
    }

    RakNet::BitStream plain;
    BitstreamPacker writer(plain, false);
    bool on = false;
    writer.Serialize(on);
    EXPECT_EQ(plain.GetNumberOfBitsUsed(), 1u);
    EXPECT_TRUE(writer.HasChanged());
}

TEST(BitstreamPackerTest, EveryTypeRoundTripsWithoutDelta)
{
    RakNet::BitStream stream;
    bool flag = true;
    uint8_t byte = 200;
    short small = -1234;
    uint32_t whole = 0xDEADBEEF;
    float real = 3.25f;
    Vector3f vector(1, -2, 3);
    Quaternionf rotation(0, 0, 0.5f, 0.75f);
    NetworkViewID id;
    id.SetAllocatedID(77);
    std::string text = "hello";
    char raw[3] = { 'a', 'b', 'c' };
    int rawSize = 3;
    {
        BitstreamPacker writer(stream, false);
        writer.Serialize(flag);
        writer.Serialize(byte);
        writer.Serialize(small);
        writer.Serialize(whole);
        writer.Serialize(real, 0);
        writer.Serialize(vector, 0);
        writer.Serialize(rotation, 0);
        writer.Serialize(id);
        writer.Serialize(text);
        writer.Serialize(raw, rawSize);
        EXPECT_TRUE(writer.IsValid());
    }
    bool flagBack = false;
    uint8_t byteBack = 0;
    short smallBack = 0;
    uint32_t wholeBack = 0;
    float realBack = 0;
    Vector3f vectorBack;
    Quaternionf rotationBack;
    NetworkViewID idBack;
    std::string textBack;
    char rawBack[8] = {};
    int rawBackSize = 8;
    BitstreamPacker reader(stream, true);
    reader.Serialize(flagBack);
    reader.Serialize(byteBack);
    reader.Serialize(smallBack);
    reader.Serialize(wholeBack);
    reader.Serialize(realBack, 0);
    reader.Serialize(vectorBack, 0);
    reader.Serialize(rotationBack, 0);
    reader.Serialize(idBack);
    reader.Serialize(textBack);
    EXPECT_TRUE(reader.IsValid());
    reader.Serialize(rawBack, rawBackSize);
    EXPECT_EQ(flagBack, flag);
    EXPECT_EQ(byteBack, byte);
    EXPECT_EQ(smallBack, small);
    EXPECT_EQ(wholeBack, whole);
    EXPECT_EQ(realBack, real);
    EXPECT_EQ(vectorBack, vector);
    EXPECT_EQ(rotationBack.z, 0.5f);
    EXPECT_EQ(idBack, id);
    EXPECT_EQ(textBack, text);
    // Fewer bytes were there than asked for.
    EXPECT_EQ(rawBackSize, 3);
    EXPECT_FALSE(reader.IsValid());
    EXPECT_EQ(std::string(rawBack, 3), "abc");
}

TEST(BitstreamPackerTest, AViewIdWithoutAWireFormMakesThePackInvalid)
{
    NetworkViewID tooLarge;
    tooLarge.SetSceneID(20000);
    RakNet::BitStream stream;
    BitstreamPacker writer(stream, false);
    writer.Serialize(tooLarge);
    EXPECT_FALSE(writer.IsValid());
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
}
