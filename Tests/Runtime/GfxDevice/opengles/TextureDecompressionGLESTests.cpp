#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/GfxDevice/opengles/BlitFramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"

#include <vector>

namespace
{
class TextureDecompressionGLESTest : public GLESDeviceTest
{
};

TEST_F(TextureDecompressionGLESTest, APVRTCTextureUploadsAsItsCPUDecode)
{
    StartDevice();
    ASSERT_NE(nullptr, device);
    ASSERT_TRUE(NeedToDecompressTextureFormat(kTexFormatPVRTC_RGB4)) << "the driver samples PVRTC itself";
    const int kSize = 16;
    std::vector<uint8_t> blocks(static_cast<size_t>(CalculateImageSize(kSize, kSize, kTexFormatPVRTC_RGB4)));
    uint32_t state = 12345;
    for (uint8_t& byte : blocks)
    {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    // Opaque colours everywhere: the back buffer's alpha is then irrelevant.
    for (size_t b = 0; b < blocks.size(); b += 8)
    {
        blocks[b + 5] |= 0x80;
        blocks[b + 7] |= 0x80;
    }
    std::vector<uint32_t> expected(kSize * kSize);
    ASSERT_TRUE(DecompressTextureFormatChecked(
        kTexFormatPVRTC_RGB4, kSize, kSize, blocks.data(), blocks.size(), kSize, kSize, expected.data()));

    const TextureID texture = device->CreateTextureID();
    console.Clear();
    device->UploadTexture2D(texture, kTexDim2D, blocks.data(), static_cast<int>(blocks.size()), kSize, kSize,
        kTexFormatPVRTC_RGB4, 1, 0, kTexUsageNone, kTexColorSpaceLinear);
    EXPECT_EQ(1, console.Count("WARNING: PVRTC texture format is not supported, decompressing texture\n"));
    device->SetTextureParams(
        texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, 0, false, kTexColorSpaceLinear, kShadowSamplingNone);
    device->BeginFrame();
    device->SetViewport(RectT<int>(0, 0, kSize, kSize));
    device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    gles::BlitFramebufferDrawQuad& quad = device->GetFramebuffer().BlitQuad();
    ASSERT_NE(0u, quad.program);
    gles::BlitFramebuffer(quad, *device, kSize, kSize, texture, 0, 0, kSize, kSize, 0, 0, kSize, kSize);
    std::vector<uint8_t> screen(kSize * kSize * 4);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, kSize, kSize, screen.data()));
    for (int i = 0; i < kSize * kSize; ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(static_cast<int>((expected[i] >> (8 * c)) & 0xFF), screen[i * 4 + c])
                << "pixel " << i % kSize << "," << i / kSize << " channel " << c;
    device->DeleteTexture(texture);
}
} // namespace
