// The remapper's look-up index must agree with its ordered maps for every identity, including the
// ones it cannot index itself.
#include "Runtime/Loading/Remapper.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
struct RemapperIdentityCase
{
    const char* what;
    SerializedObjectIdentifier identifier;
};

const RemapperIdentityCase kRemapperIdentities[] = {
    { "a small local id", SerializedObjectIdentifier(0, 1) },
    { "a local id that is a large hash", SerializedObjectIdentifier(3, 0x7F3A9C21D4E5B6A7ll) },
    { "a negative local id", SerializedObjectIdentifier(1, -5) },
    { "the lowest local id", SerializedObjectIdentifier(2, INT64_MIN) },
    { "the local id after the lowest", SerializedObjectIdentifier(2, INT64_MIN + 1) },
    { "a row past the indexed rows", SerializedObjectIdentifier(1 << 20, 9) },
    { "a row below -1", SerializedObjectIdentifier(-2, 8) },
    { "the lowest row and local id", SerializedObjectIdentifier(INT_MIN, INT64_MIN) },
};
} // namespace

TEST(RemapperTests, EveryIdentityIsFoundMappedBackAndForgottenOnRemoval)
{
    for (const RemapperIdentityCase& c : kRemapperIdentities)
    {
        Remapper remapper;
        const int id = remapper.GetOrGenerateMemoryID(c.identifier);
        ASSERT_EQ(id, 2) << c.what;
        EXPECT_EQ(remapper.GetOrGenerateMemoryID(c.identifier), id) << c.what;
        EXPECT_EQ(remapper.FindInstanceID(c.identifier), id) << c.what;
        SerializedObjectIdentifier back;
        ASSERT_TRUE(remapper.InstanceIDToSerializedObjectIdentifier(id, back)) << c.what;
        EXPECT_EQ(back, c.identifier) << c.what;

        remapper.Remove(id);
        EXPECT_EQ(remapper.FindInstanceID(c.identifier), 0) << c.what;
        EXPECT_EQ(remapper.GetIdentityCount(), 0u) << c.what;
        // Asked again, the identity is new and gets the next id.
        EXPECT_EQ(remapper.GetOrGenerateMemoryID(c.identifier), 4) << c.what;
    }
}

TEST(RemapperTests, RemovingAFileForgetsItsIdentitiesAndKeepsTheOtherFiles)
{
    Remapper remapper;
    // Ids spaced by a power of two, as a file of hashed ids may hold, and plain consecutive ids.
    for (long long localID = 1; localID <= 2000; ++localID)
    {
        remapper.GetOrGenerateMemoryID(SerializedObjectIdentifier(0, localID * 1024));
        remapper.GetOrGenerateMemoryID(SerializedObjectIdentifier(1, localID));
    }
    remapper.RemoveFile(0);
    for (long long localID = 1; localID <= 2000; ++localID)
    {
        ASSERT_EQ(remapper.FindInstanceID(SerializedObjectIdentifier(0, localID * 1024)), 0) << localID;
        ASSERT_EQ(remapper.FindInstanceID(SerializedObjectIdentifier(1, localID)), static_cast<int>(4 * localID))
            << localID;
    }
    EXPECT_EQ(remapper.GetIdentityCount(), 2000u);
}

TEST(RemapperTests, AnIdentityWithoutAFileRowIsOneOfRow0)
{
    Remapper remapper;
    const int id = remapper.GetOrGenerateMemoryID(SerializedObjectIdentifier(-1, 8));
    EXPECT_EQ(remapper.GetOrGenerateMemoryID(SerializedObjectIdentifier(0, 8)), id);
    EXPECT_EQ(remapper.FindInstanceID(SerializedObjectIdentifier(0, 8)), id);
    EXPECT_EQ(remapper.GetIdentityCount(), 1u);
}
