#include "Tests/Modules/TextRendering/FontTestSupport.h"

#include "Modules/TextRendering/DynamicFontData.h"
#include "Modules/TextRendering/FontObjects.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <fstream>
#include <iterator>

const char* const kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuSansBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kLiberationSansPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const kLiberationSansBoldItalicPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf";

std::vector<char> ReadFontFileBytes(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

ReferenceGlyph RenderReferenceGlyph(const char* path, unsigned ch, int pixelSize)
{
    ReferenceGlyph glyph;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return glyph;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face) == 0)
    {
        FT_Set_Char_Size(face, 0, pixelSize * 64, 72, 72);
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, ch), FT_LOAD_NO_HINTING) == 0
            && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0)
        {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            glyph.width = static_cast<int>(bitmap.width);
            glyph.rows = static_cast<int>(bitmap.rows);
            glyph.left = face->glyph->bitmap_left;
            glyph.top = face->glyph->bitmap_top;
            glyph.advance = std::floor(0.5f + face->glyph->metrics.horiAdvance / 64.0f);
            for (int y = 0; y < glyph.rows; ++y)
                for (int x = 0; x < glyph.width; ++x)
                    glyph.pixels.push_back(bitmap.buffer[y * bitmap.pitch + x]);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return glyph;
}

void FontTest::SetUp()
{
    // Texture and font pointers are checked by class; the font folders are listed through the file
    // system.
    RegisterClassTableForTests();
    if (!FileSystemIsMounted())
        FileSystem::Start();
    m_PreviousDevice = GetUncheckedGfxDevice();
    m_Device.reset(new UploadCapturingDevice());
    SetGfxDevice(m_Device.get());
    m_Device->onUpload = [this](const uint8_t* data, int x, int y, int width, int height)
    {
        // The atlas is the only texture written in pieces here; its width is the first full upload's.
        if (x == 0 && y == 0 && width * height > static_cast<int>(m_Uploaded.size()))
        {
            m_Uploaded.assign(static_cast<size_t>(width) * height, 0);
            m_UploadedWidth = width;
        }
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
            {
                const size_t at = static_cast<size_t>(y + row) * m_UploadedWidth + x + column;
                if (at < m_Uploaded.size())
                    m_Uploaded[at] = data[row * width + column];
            }
    };
    m_PreviousClock = &GetTimeSource();
    SetTimeSource(&m_Clock);
    m_SavedMaxTextureSize = GetGraphicsCaps().maxTextureSize;
    GetGraphicsCaps().maxTextureSize = 4096;
    TextRenderingPrivate::Font::InitializeClass();
}

void FontTest::TearDown()
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        DestroySingleObject(*it);
    m_Objects.clear();
    TextRenderingPrivate::SetBuiltinFontForTests(nullptr);
    TextRenderingPrivate::Font::CleanupClass();
    TextRenderingPrivate::SetFontFolders(TextRenderingPrivate::DefaultFontFolders());
    TextRenderingPrivate::SetFallbackFamilies(TextRenderingPrivate::DefaultFallbackFamilies());
    GetGraphicsCaps().maxTextureSize = m_SavedMaxTextureSize;
    TextRenderingPrivate::SetDynamicFontTexturesOnCPU(false);
    SetTimeSource(const_cast<TimeSource*>(m_PreviousClock));
    SetGfxDevice(m_PreviousDevice);
}

TextRenderingPrivate::Font& FontTest::MakeBitmapFont(int fontSize, float lineSpacing)
{
    TextRenderingPrivate::Font* font = TextRenderingPrivate::CreateFontObject<TextRenderingPrivate::Font>();
    m_Objects.push_back(font);
    font->SetFontSize(fontSize);
    font->SetLineSpacing(lineSpacing);
    return *font;
}

Texture2D& FontTest::MakeTexture(int width, int height)
{
    Texture2D* texture = TextRenderingPrivate::CreateFontObject<Texture2D>();
    m_Objects.push_back(texture);
    if (width > 0 && height > 0)
        texture->InitTexture(width, height, kTexFormatAlpha8, 0, 1);
    return *texture;
}

TextRenderingPrivate::Font& FontTest::MakeDynamicFont(const char* path, int fontSize)
{
    Texture2D& texture = MakeTexture(0, 0);
    TextRenderingPrivate::Font* font = TextRenderingPrivate::CreateFontObject<TextRenderingPrivate::Font>();
    m_Objects.push_back(font);
    font->SetConvertCase(TextRenderingPrivate::Font::kDynamicFont);
    font->GetFontData() = ReadFontFileBytes(path);
    font->SetFontSize(fontSize);
    font->SetTexture(PPtr<Texture>(&texture));
    // As loading does: faces, then an empty atlas.
    font->SetupDynamicFont();
    font->ResetCachedTexture();
    return *font;
}
