// The splash image drawn by the OpenGL ES device on the system's driver, read back.
#include "Platform/TV/Player/SplashImageDrawing.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"

#include <vector>

namespace
{
const int kWidth = 1280;
const int kHeight = 720;

class SplashImageDrawingTest : public GLESDeviceTest
{
protected:
    // An image whose bottom half is red and top half green, rows bottom first as decoded.
    static void TwoBands(Image& image, int width, int height)
    {
        image.SetImage(width, height, kTexFormatRGBA32, true);
        for (int y = 0; y < height; ++y)
        {
            uint8_t* row = image.GetRowPtr(y);
            for (int x = 0; x < width; ++x)
            {
                const bool top = y >= height / 2;
                row[x * 4 + 0] = top ? 0 : 255;
                row[x * 4 + 1] = top ? 255 : 0;
                row[x * 4 + 2] = 0;
                row[x * 4 + 3] = 255;
            }
        }
    }

    std::vector<uint8_t> ReadPixel(int x, int y)
    {
        std::vector<uint8_t> pixel(4, 0);
        EXPECT_TRUE(device->CaptureScreenshot(x, y, 1, 1, pixel.data()));
        return pixel;
    }

    void ClearFrame()
    {
        device->BeginFrame();
        device->SetViewport(RectT<int>(0, 0, kWidth, kHeight));
        device->Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    }
};

TEST_F(SplashImageDrawingTest, AnImageFitToTheScreenHeightIsDrawnUprightInsideItsPlacement)
{
    StartDevice();
    ASSERT_NE(nullptr, device);
    ClearFrame();
    // A 1000x1000 image on 1280x720, fit: 720x720 at x = 280, hanging from the top edge.
    const SplashScreen::Placement placement
        = SplashScreen::CalculatePlacement(SplashScreen::kScaleModeFit, kWidth, kHeight, 1000, 1000);
    Image bands;
    TwoBands(bands, 64, 64);
    DrawSplashImageThroughDevice(bands, placement);

    const std::vector<uint8_t> red { 255, 0, 0, 255 };
    const std::vector<uint8_t> green { 0, 255, 0, 255 };
    const std::vector<uint8_t> black { 0, 0, 0, 255 };
    EXPECT_EQ(green, ReadPixel(kWidth / 2, kHeight - 10));
    EXPECT_EQ(red, ReadPixel(kWidth / 2, 10));
    EXPECT_EQ(black, ReadPixel(270, kHeight / 2)) << "left of the image";
    EXPECT_EQ(black, ReadPixel(1010, kHeight / 2)) << "right of the image";
    EXPECT_EQ(red, ReadPixel(290, kHeight / 4));
    EXPECT_EQ(kWidth, device->GetViewport().width);
}

TEST_F(SplashImageDrawingTest, AnImageWithoutPixelsOrOfAnotherPixelSizeDrawsNothing)
{
    StartDevice();
    ASSERT_NE(nullptr, device);
    ClearFrame();
    Image rgb;
    TwoBands(rgb, 8, 8);
    rgb.ReformatImage(8, 8, kTexFormatRGB24);
    const SplashScreen::Placement whole { 0, kHeight, kWidth, -kHeight };
    DrawSplashImageThroughDevice(rgb, whole);
    DrawSplashImageThroughDevice(Image(), whole);
    EXPECT_EQ((std::vector<uint8_t> { 0, 0, 0, 255 }), ReadPixel(kWidth / 2, kHeight / 2));
}
} // namespace
