#pragma once

#include "Modules/TextRendering/Font.h"
#include "Runtime/Objects/Managers/TimeSource.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Texture2D;

// The font files of the packages the project installs (Tools/setup.sh).
extern const char* const kDejaVuSansPath;
extern const char* const kDejaVuSansBoldPath;
extern const char* const kLiberationSansPath;
extern const char* const kLiberationSansBoldItalicPath;

std::vector<char> ReadFontFileBytes(const char* path);

// A glyph as FreeType itself renders it: what the atlas entries are checked against.
struct ReferenceGlyph
{
    int width = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
    float advance = 0.0f;
    std::vector<uint8_t> pixels; // tight rows, top row first
};
ReferenceGlyph RenderReferenceGlyph(const char* path, unsigned ch, int pixelSize);

// A recording device that also hands the pixels of sub-rectangle uploads to the test.
class UploadCapturingDevice : public RecordingGfxDevice
{
public:
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
        int width, int height, TextureFormat format, TextureColorSpace colorSpace) override
    {
        if (onUpload)
            onUpload(data, x, y, width, height);
        RecordingGfxDevice::UploadTextureSubData2D(
            texture, data, dataSize, mipLevel, x, y, width, height, format, colorSpace);
    }
    std::function<void(const uint8_t*, int, int, int, int)> onUpload;
};

// A frame clock the test moves.
class TextFrameClock : public TimeSource
{
public:
    double GetFixedTime() const override { return 0.0; }
    double GetFrameTime() const override { return 0.0; }
    double GetActiveTime() const override { return 0.0; }
    int GetFrameCount() const override { return frame; }
    int frame = 0;
};

// FreeType started, a recording device, a clock, the caps the atlas reads put back afterwards, and
// the fonts and textures a test makes destroyed.
class FontTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    TextRenderingPrivate::Font& MakeBitmapFont(int fontSize = 16, float lineSpacing = 18.0f);
    // A dynamic font embedding the file, with its own atlas texture.
    TextRenderingPrivate::Font& MakeDynamicFont(const char* path, int fontSize);
    Texture2D& MakeTexture(int width, int height);
    // The atlas pixel under a texture coordinate rectangle's corner, as uploaded so far.
    const std::vector<uint8_t>& UploadedAtlas() const { return m_Uploaded; }

    RecordingGfxDevice& Device() { return *m_Device; }
    TextFrameClock m_Clock;
    std::vector<Object*> m_Objects;

private:
    GfxDevice* m_PreviousDevice = nullptr;
    std::unique_ptr<UploadCapturingDevice> m_Device;
    const TimeSource* m_PreviousClock = nullptr;
    int m_SavedMaxTextureSize = 0;
    std::vector<uint8_t> m_Uploaded;
    int m_UploadedWidth = 0;

    friend class FontTestUploads;
};
