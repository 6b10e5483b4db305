// The stored forms of Canvas and CanvasGroup read back as written, in either byte order, and a
// loaded value out of range is brought back by the consistency check.
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"
#include "Tests/Modules/UI/CanvasTestSupport.h"

#include <cstring>

namespace
{
template<bool kSwap>
dynamic_array<uint8_t> Write(Object& object)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter memory(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(kSwap ? kSwapEndianess : 0, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    object.VirtualRedirectTransfer(writer);
    EXPECT_TRUE(writer.GetCachedWriter().CompleteWriting());
    return bytes;
}

template<bool kSwap>
void Read(Object& object, dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader memory(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.Init(kSwap ? kSwapEndianess : 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    EXPECT_EQ(bytes.size(), reader.GetCachedReader().End());
}

template<bool kSwap>
void ExpectCanvasRoundTrip()
{
    UI::Canvas source(kMemBaseObject, kCreateObjectDefault);
    source.SetRenderMode(UI::Canvas::kScreenSpaceCamera);
    source.SetPlaneDistance(42.0f);
    source.SetPixelPerfect(true);
    source.SetOverridePixelPerfect(true);
    source.SetSortingOrder(-300);
    source.SetSortingBucketNormalizedSize(0.5f);
    dynamic_array<uint8_t> bytes = Write<kSwap>(source);

    UI::Canvas target(kMemBaseObject, kCreateObjectDefault);
    Read<kSwap>(target, bytes);
    // Without a camera the camera mode reads as overlay; the stored mode is what comes back.
    target.SetCamera(nullptr);
    EXPECT_EQ(42.0f, target.GetPlaneDistance());
    EXPECT_TRUE(target.GetPixelPerfect());
    EXPECT_TRUE(target.GetOverridePixelPerfect());
    EXPECT_EQ(-300, target.GetSortingOrder());
    EXPECT_EQ(0.5f, target.GetSortingBucketNormalizedSize());
    dynamic_array<uint8_t> again = Write<kSwap>(target);
    ASSERT_EQ(bytes.size(), again.size());
    EXPECT_EQ(0, std::memcmp(bytes.data(), again.data(), bytes.size()));
}
} // namespace

TEST_F(CanvasTest, ACanvasReadsBackItsStoredFormInEitherByteOrder)
{
    ExpectCanvasRoundTrip<false>();
    ExpectCanvasRoundTrip<true>();
}

TEST_F(CanvasTest, ALoadedGroupAlphaAboveOneReadsAsOneAfterTheConsistencyCheck)
{
    UI::CanvasGroup source(kMemBaseObject, kCreateObjectDefault);
    source.SetAlpha(0.5f);
    source.SetIgnoreParentGroups(true);
    dynamic_array<uint8_t> bytes = Write<false>(source);
    // The stored alpha is the only 0.5 of the record: make it 3, as a damaged file might.
    const float half = 0.5f;
    const float three = 3.0f;
    uint8_t* found = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(&half),
        reinterpret_cast<const uint8_t*>(&half) + sizeof(half));
    ASSERT_NE(bytes.end(), found);
    std::memcpy(found, &three, sizeof(three));

    UI::CanvasGroup target(kMemBaseObject, kCreateObjectDefault);
    Read<false>(target, bytes);
    EXPECT_EQ(3.0f, target.GetAlpha());
    EXPECT_TRUE(target.GetIgnoreParentGroups());
    target.CheckConsistency();
    EXPECT_EQ(1.0f, target.GetAlpha());
}

TEST_F(CanvasTest, AStoredRenderModeOutsideTheEnumerationLoadsAsWorldSpace)
{
    // The two records differ only in the mode: that is where it is stored.
    UI::Canvas overlay(kMemBaseObject, kCreateObjectDefault);
    overlay.SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    UI::Canvas world(kMemBaseObject, kCreateObjectDefault);
    const dynamic_array<uint8_t> overlayBytes = Write<false>(overlay);
    const dynamic_array<uint8_t> worldBytes = Write<false>(world);
    ASSERT_EQ(overlayBytes.size(), worldBytes.size());
    size_t at = 0;
    while (at < worldBytes.size() && worldBytes[at] == overlayBytes[at])
        ++at;
    ASSERT_LT(at + 4, worldBytes.size());
    for (int32_t stored : { 3, 512, -1 })
    {
        dynamic_array<uint8_t> bytes = worldBytes;
        std::memcpy(bytes.data() + at, &stored, 4);
        UI::Canvas target(kMemBaseObject, kCreateObjectDefault);
        target.SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
        Read<false>(target, bytes);
        EXPECT_EQ(UI::Canvas::kWorldSpace, target.GetRenderMode()) << stored;
    }
}
