#include "Runtime/Serialization/BlobWrite.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct IntArray
{
    uint32_t count = 0;
    OffsetPtr<int> values;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(count, "count");
        OffsetPtrArrayTransfer<int> array(values, &count);
        transfer.Transfer(array, "values");
    }
};

struct TwoArrays
{
    IntArray first;
    IntArray second;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

template<typename T>
dynamic_array<uint8_t, 16> Blob(T& root, BuildTargetPlatform platform = -2, bool reduce = false)
{
    dynamic_array<uint8_t, 16> data;
    BlobWrite writer(data, 0, platform);
    writer.SetReduceCopy(reduce);
    writer.Transfer(root, "Base");
    return data;
}

int32_t WordAt(const dynamic_array<uint8_t, 16>& data, size_t at)
{
    int32_t value;
    memcpy(&value, &data[at], 4);
    return value;
}
} // namespace

TEST(BlobWrite, ArrayBlockFollowsTheRootAndThePointerHoldsTheDistance)
{
    int storage[3] = { 10, 20, 30 };
    IntArray root;
    root.count = 3;
    root.values.Set(storage);
    dynamic_array<uint8_t, 16> data = Blob(root);
    ASSERT_EQ(data.size(), 20u);
    EXPECT_EQ(WordAt(data, 0), 3);
    EXPECT_EQ(WordAt(data, 4), 4); // from offset 4 to the elements at offset 8
    EXPECT_EQ(WordAt(data, 8), 10);
    EXPECT_EQ(WordAt(data, 16), 30);

    // The blob is valid wherever it is copied to.
    dynamic_array<uint8_t, 16> moved = data;
    const IntArray* view = reinterpret_cast<const IntArray*>(moved.data());
    EXPECT_EQ(view->values[2], 30);

    IntArray empty;
    dynamic_array<uint8_t, 16> none = Blob(empty);
    ASSERT_EQ(none.size(), 8u);
    EXPECT_EQ(WordAt(none, 4), 0);

    // A count without its array (a half-built record) copies no elements.
    IntArray dangling;
    dangling.count = 3;
    dynamic_array<uint8_t, 16> halfBuilt = Blob(dangling);
    ASSERT_EQ(halfBuilt.size(), 8u);
    EXPECT_EQ(WordAt(halfBuilt, 4), 0);
}

TEST(BlobWrite, SixtyFourBitTargetsUseEightBytePointers)
{
    EXPECT_TRUE(IsBuildTarget64BitBlob(24));
    EXPECT_FALSE(IsBuildTarget64BitBlob(-2));
    EXPECT_FALSE(IsBuildTarget64BitBlob(34));
    int storage[1] = { 5 };
    IntArray root;
    root.count = 1;
    root.values.Set(storage);
    dynamic_array<uint8_t, 16> data = Blob(root, 24);
    ASSERT_EQ(data.size(), 16u); // 4-byte count, 8-byte pointer at offset 4, the element at 12
    long long pointer;
    memcpy(&pointer, &data[4], 8);
    EXPECT_EQ(pointer, 8);
    EXPECT_EQ(WordAt(data, 12), 5);
}

TEST(BlobWrite, ReduceCopySharesIdenticalBlocks)
{
    int a[2] = { 1, 2 }, b[2] = { 1, 2 };
    TwoArrays root;
    root.first.count = 2;
    root.first.values.Set(a);
    root.second.count = 2;
    root.second.values.Set(b);
    dynamic_array<uint8_t, 16> plain = Blob(root);
    dynamic_array<uint8_t, 16> reduced = Blob(root, -2, true);
    EXPECT_EQ(plain.size(), 32u);
    EXPECT_EQ(reduced.size(), 24u);
    const TwoArrays* view = reinterpret_cast<const TwoArrays*>(reduced.data());
    EXPECT_EQ(view->second.values.Get(), view->first.values.Get());
    EXPECT_EQ(view->second.values[1], 2);
    EXPECT_TRUE(DoesBuildTargetSupportBlobification(34, kSerializeForBlobification));
    EXPECT_FALSE(DoesBuildTargetSupportBlobification(34, 0));
}
