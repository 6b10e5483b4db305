// Imported textures on a device without their compressed format: the builder stored them as asked,
// and the device's upload decodes them on the CPU with its warning, showing the pixels the CPU
// decode of the stored data gives.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BlitFramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"
#include "Tools/DataWriter/ImageFileWriter.h"
#include "Tools/GameData/Import/AssetImport.h"

#include <fstream>
#include <string>
#include <vector>

namespace
{
class ImportedTextureUploadGLESTest : public GLESDeviceTest
{
};

TEST_F(ImportedTextureUploadGLESTest, AStoredFormatTheDeviceLacksUploadsAsItsCPUDecodeWithTheWarning)
{
    StartDevice();
    ASSERT_NE(nullptr, device);
    TemporaryFolder folder("upload");
    const std::string path = folder.Path("pattern.png");
    {
        const std::vector<unsigned char> png = imagefiles::WritePng(imagefiles::TestPattern(64, 64, false));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    struct Case
    {
        ImportedTextureStorage storage;
        TextureFormat format;
        const char* warning;
    };
    const Case cases[] = {
        { ImportedTextureStorage::kDXT, kTexFormatDXT1,
            "WARNING: DXT texture format is not supported, decompressing texture\n" },
        { ImportedTextureStorage::kETC, kTexFormatETC_RGB4,
            "WARNING: ETC texture format is not supported, decompressing texture\n" },
    };
    const int kSize = 64;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        AssetImportSettings settings;
        settings.textureStorage = c.storage;
        ImportedAsset asset;
        std::string error;
        ASSERT_TRUE(ImportTexture(path, settings, asset, error)) << error;
        Texture2D* texture = static_cast<Texture2D*>(asset.objects.at(0));
        ASSERT_EQ(c.format, texture->GetTextureFormat());
        std::vector<ColorRGBA32> expected(kSize * kSize);
        ASSERT_TRUE(texture->GetPixels32(0, expected.data(), static_cast<int>(expected.size())));

        // Whatever this driver samples, the device is told it lacks the format.
        GetGraphicsCaps().supportsTextureFormat[c.format] = false;
        console.Clear();
        texture->UploadTexture(true);
        EXPECT_EQ(1, console.Count(c.warning));
        device->SetTextureParams(texture->GetTextureID(), kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, 0, false,
            kTexColorSpaceLinear, kShadowSamplingNone);
        device->BeginFrame();
        device->SetViewport(RectT<int>(0, 0, kSize, kSize));
        device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        gles::BlitFramebufferDrawQuad& quad = device->GetFramebuffer().BlitQuad();
        ASSERT_NE(0u, quad.program);
        gles::BlitFramebuffer(
            quad, *device, kSize, kSize, texture->GetTextureID(), 0, 0, kSize, kSize, 0, 0, kSize, kSize);
        std::vector<uint8_t> screen(kSize * kSize * 4);
        ASSERT_TRUE(device->CaptureScreenshot(0, 0, kSize, kSize, screen.data()));
        int differing = 0;
        for (int i = 0; i < kSize * kSize; ++i)
            differing += expected[i].r != screen[i * 4] || expected[i].g != screen[i * 4 + 1]
                || expected[i].b != screen[i * 4 + 2];
        EXPECT_EQ(0, differing) << "pixels differing from the CPU decode";
        device->EndFrame();
        DestroySingleObject(texture);
    }
}
} // namespace
