#include "Runtime/Core/Hash/SpookyHash.h"

#include "Tests/Runtime/Core/Hash/HashTestData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct Hash128Words
{
    uint64_t first;
    uint64_t second;
    bool operator==(const Hash128Words& other) const { return first == other.first && second == other.second; }
};

Hash128Words OneShot(const unsigned char* message, size_t length, uint64_t seed1, uint64_t seed2)
{
    Hash128Words hash = { seed1, seed2 };
    SpookyHash::Hash128(message, length, &hash.first, &hash.second);
    return hash;
}

// Streams the message in pieces of the given size (the last piece may be shorter).
Hash128Words Streamed(const unsigned char* message, size_t length, size_t pieceSize, uint64_t seed1, uint64_t seed2)
{
    SpookyHash state;
    state.Init(seed1, seed2);
    for (size_t done = 0; done < length; done += pieceSize)
        state.Update(message + done, std::min(pieceSize, length - done));
    Hash128Words hash;
    state.Final(&hash.first, &hash.second);
    return hash;
}
} // namespace

// The reference's own self-test: bytes i + 128, message length i, both seeds 0, low 32 bits of
// the first word. Values from the published V2 test table.
TEST(SpookyHash, ShortMessagesMatchThePublishedTestTable)
{
    const uint32_t expected[]
        = { 0x6bf50919, 0x70de1d26, 0xa2b37298, 0x35bc5fbf, 0x8223b279, 0x5bcb315e, 0x53fe88a1, 0xf9f1a233 };
    unsigned char message[8];
    for (size_t i = 0; i < sizeof(message); ++i)
        message[i] = static_cast<unsigned char>(i + 128);
    for (size_t length = 0; length < 8; ++length)
        EXPECT_EQ(expected[length], uint32_t(OneShot(message, length, 0, 0).first)) << "length " << length;
}

// 191 bytes is the last length of the short path and 192 the first of the long one; the streaming
// form must agree with the one-shot form on both sides of that boundary however the bytes arrive.
TEST(SpookyHash, StreamingEqualsOneShotAcrossTheShortAndLongPaths)
{
    const std::vector<unsigned char> bytes = MakeRandomBytes(1000);
    const size_t lengths[] = { 0, 1, 95, 96, 97, 191, 192, 193, 287, 288, 383, 384, 385, 1000 };
    const size_t pieces[] = { 1, 7, 96, 100, 191, 192, 500, 1000 };
    for (size_t length : lengths)
    {
        const Hash128Words expected = OneShot(bytes.data(), length, 0x0123456789ABCDEFull, 42);
        for (size_t piece : pieces)
            EXPECT_TRUE(expected == Streamed(bytes.data(), length, piece, 0x0123456789ABCDEFull, 42))
                << "length " << length << " piece " << piece;
    }
}

TEST(SpookyHash, ShortAndLongPathsAreDistinctAndSeedDependent)
{
    const std::vector<unsigned char> bytes = MakeRandomBytes(192);
    EXPECT_FALSE(OneShot(bytes.data(), 191, 0, 0) == OneShot(bytes.data(), 192, 0, 0));
    EXPECT_FALSE(OneShot(bytes.data(), 192, 0, 0) == OneShot(bytes.data(), 192, 1, 0));
    EXPECT_FALSE(OneShot(bytes.data(), 191, 0, 0) == OneShot(bytes.data(), 191, 0, 1));
}

TEST(SpookyHash, MessagesAtUnalignedAddressesHashTheSame)
{
    const std::vector<unsigned char> bytes = MakeRandomBytes(600);
    std::vector<unsigned char> shiftedStorage(600 + 8);
    for (size_t length : { size_t(13), size_t(191), size_t(192), size_t(500) })
    {
        const Hash128Words expected = OneShot(bytes.data(), length, 5, 6);
        for (size_t offset = 1; offset < 8; ++offset)
        {
            memcpy(shiftedStorage.data() + offset, bytes.data(), length);
            const unsigned char* shifted = shiftedStorage.data() + offset;
            EXPECT_TRUE(expected == OneShot(shifted, length, 5, 6)) << length << " at +" << offset;
            EXPECT_TRUE(expected == Streamed(shifted, length, 97, 5, 6)) << length << " at +" << offset;
        }
    }
}
