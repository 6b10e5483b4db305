#include "Runtime/Textures/BaseVideoTexture.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Textures/TextureKindTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace
{
// The least concrete kind: it counts its frames and the device round trips.
class CountingVideoTexture : public BaseVideoTexture
{
public:
    CountingVideoTexture(MemLabelIdentifier label, ObjectCreationMode mode)
        : BaseVideoTexture(label, mode)
    {
    }
    void UpdateVideoFrame() override { ++frames; }
    void UnloadFromGfxDevice(bool) override { ++unloads; }
    void UploadToGfxDevice() override { ++uploads; }
    void Suspend() override { ++suspends; }
    void Resume() override { ++resumes; }

    int frames = 0, unloads = 0, uploads = 0, suspends = 0, resumes = 0;
};

class BaseVideoTextureTest : public TextureKindTest
{
protected:
    CountingVideoTexture& MakeVideo(int width, int height)
    {
        CountingVideoTexture& video = Make<CountingVideoTexture>();
        video.AwakeFromLoad(kDefaultAwakeFromLoad);
        video.InitVideoMemory(width, height);
        return video;
    }

    static const uint8_t* Pixel(const BaseVideoTexture& video, int x, int y)
    {
        return reinterpret_cast<const uint8_t*>(video.GetImageBuffer() + y * video.GetDataWidth() + x);
    }
};
} // namespace

TEST_F(BaseVideoTextureTest, AFreshFrameIsOpaqueBlackAndUploadsAsAClampedTexture)
{
    CountingVideoTexture& video = MakeVideo(16, 16);
    ASSERT_NE(nullptr, video.GetImageBuffer());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const uint8_t black[4] = { 255, 0, 0, 0 };
            ASSERT_EQ(0, memcmp(black, Pixel(video, x, y), 4)) << x << ", " << y;
        }
    EXPECT_EQ(1024u, video.GetRuntimeMemorySize());
    EXPECT_TRUE(video.IsImageReady());
    const unsigned id = video.GetTextureID();
    char upload[100], params[100];
    snprintf(upload, sizeof upload, "UploadTexture2D(%u, 2, 1024, 16, 16, 5, 1, 2, 0, 0)", id);
    snprintf(params, sizeof params, "SetTextureParams(%u, 2, 1, 1, 1, 0, 0, 0, 2)", id);
    EXPECT_EQ(std::vector<std::string> { upload }, Calls("UploadTexture2D("));
    EXPECT_EQ(std::vector<std::string> { params }, Calls("SetTextureParams("));
    EXPECT_EQ(&video, Texture::TextureIDMapFind(id));

    Device().ClearCalls();
    video.UploadTextureData();
    char sub[100];
    snprintf(sub, sizeof sub, "UploadTextureSubData2D(%u, 1024, 0, 0, 0, 16, 16, 5, 0)", id);
    EXPECT_EQ(std::vector<std::string> { sub }, Calls("UploadTextureSubData2D("));
    EXPECT_TRUE(video.IsImageReady());
}

TEST_F(BaseVideoTextureTest, SizesTheDeviceCannotTakeWarnAndSizesThatOverflowAreRefused)
{
    GetGraphicsCaps().npot = 0;
    {
        ConsoleCapture console;
        CountingVideoTexture& video = MakeVideo(320, 240);
        EXPECT_TRUE(console.Contains("Warning! Video texture requires non-power-of-two-textures support in hardware."));
        EXPECT_NE(nullptr, video.GetImageBuffer());
        EXPECT_EQ(1u, Calls("UploadTexture2D(").size());
    }
    struct Case
    {
        int width, height;
        const char* error;
    };
    const Case cases[] = {
        { 4, INT_MAX, "integer overflow in addition" },
        { 65536, 65536, "integer overflow in multiplication" },
        { 32768, 32768, "integer overflow in multiplication" },
        { -4, 4, "integer overflow in multiplication" },
    };
    GetGraphicsCaps().npot = 2;
    for (const Case& c : cases)
    {
        CountingVideoTexture& video = MakeVideo(16, 16);
        const uint32_t* before = video.GetImageBuffer();
        ConsoleCapture console;
        video.InitVideoMemory(c.width, c.height);
        EXPECT_TRUE(console.Contains(c.error)) << c.width << " x " << c.height;
        EXPECT_EQ(before, video.GetImageBuffer());
        EXPECT_EQ(16, video.GetDataWidth());
    }
}

TEST_F(BaseVideoTextureTest, YuyvRowsConvertBottomUpWithEachTermRoundedDown)
{
    CountingVideoTexture& video = MakeVideo(5, 2);
    // Row 0 (the top of the picture): white then black; row 1: a red-ish pair. The odd fifth
    // column is left as it was.
    const uint8_t groups[2][12] = {
        { 235, 128, 235, 128, 16, 128, 16, 128, 0, 0, 0, 0 },
        { 81, 90, 81, 240, 81, 90, 81, 240, 0, 0, 0, 0 },
    };
    video.YUYVToRGBA(reinterpret_cast<const uint16_t*>(groups), 6);
    struct Case
    {
        int x, y;
        uint8_t a, r, g, b;
    };
    const Case cases[] = {
        { 0, 1, 255, 254, 254, 254 },
        { 1, 1, 255, 254, 254, 254 },
        { 2, 1, 255, 0, 0, 0 },
        { 3, 1, 255, 0, 0, 0 },
        { 4, 1, 255, 0, 0, 0 },
        { 0, 0, 255, 254, 0, 0 },
    };
    for (const Case& c : cases)
    {
        const uint8_t* pixel = Pixel(video, c.x, c.y);
        EXPECT_EQ(c.a, pixel[0]) << c.x << ", " << c.y;
        EXPECT_EQ(c.r, pixel[1]) << c.x << ", " << c.y;
        EXPECT_EQ(c.g, pixel[2]) << c.x << ", " << c.y;
        EXPECT_EQ(c.b, pixel[3]) << c.x << ", " << c.y;
    }
}

TEST_F(BaseVideoTextureTest, PlanarFramesShareOneChromaSampleAmongFourLumaSamplesAndKeepAlpha)
{
    CountingVideoTexture& video = MakeVideo(4, 2);
    reinterpret_cast<uint8_t*>(video.GetImageBuffer())[0] = 77;
    // A 4 x 2 picture at (1, 0) of 6 x 2 planes; the chroma planes hold 3 samples a row.
    const uint8_t y[12] = { 0, 235, 235, 16, 16, 0, 0, 235, 235, 16, 16, 0 };
    const uint8_t u[3] = { 128, 128, 128 };
    const uint8_t v[3] = { 7, 128, 128 };
    YuvFrame frame;
    frame.y = y;
    frame.u = u;
    frame.v = v;
    frame.width = 4;
    frame.height = 2;
    frame.yStride = 6;
    frame.uvStride = 3;
    frame.offsetX = 1;
    frame.uvStep = 1;
    video.YuvToRgb(&frame);
    // offsetX / 2 = 0: the first block takes chroma 0 (a low V, so less red), the second chroma 1.
    uint8_t expected[3];
    ConvertYuvToRgb(235, 128, 7, expected);
    EXPECT_EQ(0, memcmp(expected, Pixel(video, 0, 0) + 1, 3));
    EXPECT_EQ(0, memcmp(expected, Pixel(video, 1, 1) + 1, 3));
    EXPECT_EQ(77, Pixel(video, 0, 0)[0]);
    EXPECT_EQ(255, Pixel(video, 1, 1)[0]);
    EXPECT_EQ(0, Pixel(video, 2, 0)[1]);
    EXPECT_EQ(0, Pixel(video, 3, 1)[3]);
    // Without a chroma plane nothing happens.
    frame.u = nullptr;
    reinterpret_cast<uint8_t*>(video.GetImageBuffer())[1] = 99;
    video.YuvToRgb(&frame);
    EXPECT_EQ(99, Pixel(video, 0, 0)[1]);
}

TEST_F(BaseVideoTextureTest, TheListOfVideoTexturesFollowsAudioAndForgetsDestroyedTextures)
{
    CountingVideoTexture& playing = MakeVideo(2, 2);
    CountingVideoTexture& still = MakeVideo(2, 2);
    playing.AwakeFromLoad(kDefaultAwakeFromLoad);
    playing.Play();
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_EQ(1, playing.frames);
    EXPECT_EQ(0, still.frames);
    EXPECT_FALSE(playing.IsImageReady());
    BaseVideoTexture::SuspendVideoTextures();
    BaseVideoTexture::ResumeVideoTextures();
    EXPECT_EQ(1, still.suspends);
    EXPECT_EQ(1, playing.resumes);
    BaseVideoTexture::PauseVideoTextures();
    EXPECT_FALSE(playing.IsPlaying());
    playing.Play();
    BaseVideoTexture::StopVideoTextures();
    EXPECT_FALSE(playing.IsPlaying());
    EXPECT_EQ(1, playing.unloads);
    EXPECT_EQ(1, still.uploads);

    m_Textures.erase(std::find(m_Textures.begin(), m_Textures.end(), &playing));
    DestroySingleObject(&playing);
    still.Play();
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_EQ(1, still.frames);
}

TEST_F(BaseVideoTextureTest, TheFrameIsExtractedAsAnImage)
{
    CountingVideoTexture& video = MakeVideo(2, 2);
    video.GetImageBuffer()[3] = 0x40302010;
    Image image(2, 2, kTexFormatRGBA32);
    ASSERT_TRUE(video.ExtractImageImpl(&image, ImageReference::kBlitCopy, false, 0));
    const uint8_t expected[4] = { 0x20, 0x30, 0x40, 0x10 };
    EXPECT_EQ(0, memcmp(expected, image.GetImageData() + 12, 4));
    video.ReleaseVideoMemory();
    EXPECT_FALSE(video.ExtractImageImpl(&image, ImageReference::kBlitCopy, false, 0));
}
