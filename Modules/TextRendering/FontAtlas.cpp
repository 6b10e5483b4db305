// The dynamic font's glyph atlas: characters rasterised through FreeType on first need and packed,
// cell by cell, into one Alpha8 texture that is wiped, and grown, when it is full.
#include "Modules/TextRendering/DynamicFontData.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontObjects.h"
#include "Modules/TextRendering/TextFormat.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Objects/Managers/TimeSource.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureSizes.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <bitset>
#include <cmath>
#include <vector>

namespace TextRenderingPrivate
{
namespace
{
const int kMaxAtlasSide = kMaxFontAtlasSide;

// Glyphs FreeType renders in another pixel mode are converted into this one bitmap.
FT_Bitmap s_ConversionBitmap;
bool s_ConversionBitmapMade = false;
// The tight rows of the glyph being stored, kept from glyph to glyph so a new glyph does not
// allocate its own.
std::vector<uint8_t> s_StoredRows;
// Refreshing the text meshes may rebuild an atlas again: the script hears of it once.
int s_ApplyToMeshesNesting = 0;

int LoadFlagsForRenderingMode(int mode)
{
    switch (mode)
    {
    case 0:
    case 3:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        return FT_LOAD_TARGET_MONO;
    default:
        ErrorString("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }
}

// A free rectangle moved one pixel at a time towards 0 along one axis stops before the first
// placed rectangle it would overlap. Only rectangles beside it on the other axis can stop it, and
// only those wholly behind it: the first overlap, one pixel inside the nearest one's far edge, is
// found in one pass rather than by a search per pixel. (Rectangles whose extents along the axis
// add to under 2 never overlap on it, so they do not stop it.) Where it stops on that axis.
// The pass reads the grid's buckets beside the rectangle from its own back towards 0 and ends
// once the stop found lies beyond every rectangle filed only further back. The tests are
// combined without branches: which rectangles stop it follows no pattern a predictor learns.
template<int Along>
int SlideTowardsZero(const std::vector<Font::IntRect>& placed, const PlacedGlyphGrid& grid, const Font::IntRect& rect)
{
    const int kAcross = 1 - Along;
    const int* const r = &rect.x;
    const int along = r[Along];
    const int alongSize = r[Along + 2];
    const int across = r[kAcross];
    const int acrossEnd = across + r[kAcross + 2];
    const int firstAcross = grid.Bucket(across);
    const int lastAcross = grid.Bucket(across + std::max(r[kAcross + 2], 1) - 1);
    int stop = 0;
    for (int bucket = grid.Bucket(along); bucket >= 0; --bucket)
    {
        for (int side = firstAcross; side <= lastAcross; ++side)
            for (int index : Along == 0 ? grid.At(bucket, side) : grid.At(side, bucket))
            {
                const int* const o = &placed[static_cast<size_t>(index)].x;
                const int edge = o[Along] + o[Along + 2];
                const bool stops = (acrossEnd > o[kAcross]) & (o[kAcross] + o[kAcross + 2] > across) & (edge <= along)
                    & (alongSize + o[Along + 2] >= 2);
                stop = std::max(stop, stops ? edge : 0);
            }
        if (stop >= grid.BucketStart(bucket))
            break;
    }
    return std::min(stop, along);
}

bool CPUAtlas()
{
    return GetDynamicFontTexturesOnCPU();
}
} // namespace

void CleanupGlyphConversionBitmap()
{
    if (s_ConversionBitmapMade && GetFreeTypeLibrary() != nullptr)
        FT_Bitmap_Done(GetFreeTypeLibrary(), &s_ConversionBitmap);
    s_ConversionBitmapMade = false;
    std::vector<uint8_t>().swap(s_StoredRows);
}

const uint8_t* Font::GetCharacterBitmap(unsigned& width, unsigned& height, unsigned& pitch, Rectf& vert, float& advance,
    unsigned ch, int size, float rasterScale, unsigned style, RequestFaces* faces)
{
    width = height = pitch = 0;
    vert = Rectf(0, 0, 0, 0);
    advance = 0.0f;
    if (size == 0)
        size = m_FontSize;
    // The whole search starts with the first name's face in the style: a character that face has
    // is found there without it.
    FT_Face face = nullptr;
    FT_UInt glyph = 0;
    if (faces != nullptr && style < 4 && !m_FontNames.empty())
    {
        if (!faces->looked[style])
        {
            faces->faces[style] = m_DynamicData->GetFaceForFontRef(FontRef(m_FontNames[0], style), m_FallbackFonts);
            faces->looked[style] = true;
        }
        face = faces->faces[style];
        glyph = face != nullptr ? FT_Get_Char_Index(face, ch) : 0;
        if (glyph == 0)
            face = nullptr;
    }
    if (face == nullptr)
    {
        face = m_DynamicData->FindFaceForCharacter(m_FontNames, m_FallbackFonts, style, ch);
        if (face == nullptr)
        {
            Font* builtin = GetBuiltinFont();
            if (builtin != nullptr && builtin != this)
                face = builtin->GetDynamicFontData().FindFaceForCharacter(
                    builtin->m_FontNames, builtin->m_FallbackFonts, style, ch);
        }
        if (face == nullptr)
            return nullptr;
        glyph = FT_Get_Char_Index(face, ch);
    }

    // What the face lacks is synthesised: bold widens, italic slants.
    const unsigned faceStyle = EngineStyleFromFreeType(face->style_flags);
    FT_Matrix matrix;
    matrix.xx = (style & 1) != 0 && (faceStyle & 1) == 0 ? 0x14000 : 0x10000;
    matrix.xy = (style & 2) != 0 && (faceStyle & 2) == 0 ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    FT_Set_Transform(face, &matrix, nullptr);
    SetFaceCharSize(face, static_cast<long>(size * rasterScale * 64.0f));
    if (glyph == 0)
        return nullptr;
    const int flags = LoadFlagsForRenderingMode(m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyph, flags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP
        && FT_Render_Glyph(slot, static_cast<FT_Render_Mode>(FT_LOAD_TARGET_MODE(flags))) != 0)
        return nullptr;
    FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!s_ConversionBitmapMade)
        {
            FT_Bitmap_Init(&s_ConversionBitmap);
            s_ConversionBitmapMade = true;
        }
        if (FT_Bitmap_Convert(GetFreeTypeLibrary(), bitmap, &s_ConversionBitmap, 4) != 0)
            return nullptr;
        bitmap = &s_ConversionBitmap;
        if (bitmap->num_grays != 256 && bitmap->num_grays > 1)
        {
            const unsigned levels = bitmap->num_grays - 1;
            const size_t bytes = static_cast<size_t>(std::abs(bitmap->pitch)) * bitmap->rows;
            for (size_t i = 0; i < bytes; ++i)
                bitmap->buffer[i] = static_cast<uint8_t>(bitmap->buffer[i] * 255u / levels);
        }
    }
    width = bitmap->width;
    height = bitmap->rows;
    pitch = static_cast<unsigned>(std::abs(bitmap->pitch));
    vert = Rectf(slot->bitmap_left / rasterScale, slot->bitmap_top / rasterScale, width / rasterScale,
        -static_cast<float>(height) / rasterScale);
    advance = std::floor(0.5f + (slot->metrics.horiAdvance / 64.0f) / rasterScale);
    if (width * height == 0)
        return nullptr;
    return bitmap->buffer;
}

bool Font::IsRectFree(const IntRect& rect) const
{
    if (rect.x < 0 || rect.y < 0 || rect.x + rect.width > m_PixelsPerCell || rect.y + rect.height > m_PixelsPerCell)
        return false;
    const int right = rect.x + rect.width;
    const int bottom = rect.y + rect.height;
    const auto overlaps = [&](const IntRect& other) {
        return right > other.x && other.x + other.width > rect.x && bottom > other.y && other.y + other.height > rect.y;
    };
    if (m_PlacedGrid.CellPixels() != m_PixelsPerCell)
        return std::none_of(m_IntRects.begin(), m_IntRects.end(), overlaps);
    // Only rectangles filed under the buckets it covers can overlap it.
    const int lastRow = m_PlacedGrid.Bucket(rect.y + std::max(rect.height, 1) - 1);
    const int lastColumn = m_PlacedGrid.Bucket(rect.x + std::max(rect.width, 1) - 1);
    for (int row = m_PlacedGrid.Bucket(rect.y); row <= lastRow; ++row)
        for (int column = m_PlacedGrid.Bucket(rect.x); column <= lastColumn; ++column)
            for (int index : m_PlacedGrid.At(column, row))
                if (overlaps(m_IntRects[static_cast<size_t>(index)]))
                    return false;
    return true;
}

void Font::MatchPlacedGridToCell()
{
    if (m_PlacedGrid.CellPixels() == m_PixelsPerCell)
        return;
    m_PlacedGrid.Reset(m_PixelsPerCell);
    for (size_t i = 0; i < m_IntRects.size(); ++i)
        m_PlacedGrid.Add(
            static_cast<int>(i), m_IntRects[i].x, m_IntRects[i].y, m_IntRects[i].width, m_IntRects[i].height);
}

void Font::ResetPackingData()
{
    m_TexturePositions.clear();
    m_IntRects.clear();
    m_PlacedGrid.Reset(m_PixelsPerCell);
    m_TexturePositions.push_back(TexturePosition { 0, 0 });
    m_CurrentTexturePosition = 0;
}

void Font::InsertTexturePosition(const TexturePosition& position, size_t& next)
{
    std::vector<TexturePosition>::iterator at
        = std::lower_bound(m_TexturePositions.begin(), m_TexturePositions.end(), position);
    if (at != m_TexturePositions.end() && !(position < *at))
        return;
    const size_t index = static_cast<size_t>(at - m_TexturePositions.begin());
    m_TexturePositions.insert(at, position);
    if (index <= next)
        ++next;
}

void Font::GrowTexture(int maxSize)
{
    if (m_TexWidth >= m_TexHeight)
        m_TexHeight *= 2;
    else
        m_TexWidth *= 2;
    m_PixelsPerCell = std::min(std::max(NextPowerOfTwo(4 * maxSize), m_PixelsPerCell), m_TexWidth);
}

void Font::WriteGlyph(const uint8_t* pixels, int x, int y, int width, int height)
{
    Texture2D* texture = dynamic_pptr_cast<Texture2D>(static_cast<Texture*>(m_Texture));
    if (texture == nullptr || width <= 0 || height <= 0)
        return;
    if (CPUAtlas())
    {
        ImageReference image;
        if (!texture->GetWriteImageReference(&image, 0, 0))
            return;
        const ImageReference source(width, height, width, kTexFormatAlpha8, const_cast<uint8_t*>(pixels));
        ImageReference target = image.ClipImage(x, y, width, height);
        target.BlitImage(source);
        return;
    }
    if (!IsGfxDevice())
        return;
    const TextureColorSpace colorSpace = GetActiveColorSpace() == 1
        ? static_cast<TextureColorSpace>(texture->GetStoredColorSpace())
        : TextureColorSpace(0);
    GetGfxDevice().UploadTextureSubData2D(
        texture->GetTextureID(), pixels, width * height, 0, x, y, width, height, kTexFormatAlpha8, colorSpace);
}

void Font::FillTexture(Texture2D& texture)
{
    if (CPUAtlas())
    {
        ImageReference image;
        if (texture.GetWriteImageReference(&image, 0, 0))
            image.ClearImage(ColorRGBA32(0, 0, 0, 0));
        texture.UpdateImageData();
        return;
    }
    std::vector<uint8_t> zeros(static_cast<size_t>(m_TexWidth) * m_TexHeight, 0);
    WriteGlyph(zeros.data(), 0, 0, m_TexWidth, m_TexHeight);
}

bool Font::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    CacheRects();
    const int caps = GetGraphicsCaps().maxTextureSize;
    const int limit = caps > 0 ? std::min(caps, kMaxAtlasSide) : kMaxAtlasSide;
    if (m_TexWidth > limit || m_TexHeight > limit)
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, GetInstanceID(),
            "Failed to update dynamic font (%s) texture; all the needed characters do not fit onto a single "
            "texture (max size %i). Try using less text or a smaller font size.",
            GetName(), limit);
        m_TexWidth = m_TexHeight = limit;
        return false;
    }
    Texture2D* texture = dynamic_pptr_cast<Texture2D>(static_cast<Texture*>(m_Texture));
    if (texture == nullptr)
        return false;
    if (CPUAtlas())
        texture->SetIsReadable(true);
    else
        // The font rebuilds the device copy itself (LoadAllFonts): the texture must not upload its
        // own pixels when graphics resources come back.
        texture->MarkNoLongerReadable();
    const GfxDeviceRenderer renderer = IsGfxDevice() ? GetGfxDevice().GetRenderer() : kGfxRendererNull;
    const bool alwaysRecreate = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x
        || renderer == kGfxRendererMetal || renderer == kGfxRendererOpenGLCore;
    if (texture->GetDataWidth() != m_TexWidth || texture->GetDataHeight() != m_TexHeight || !texture->IsUploaded()
        || alwaysRecreate)
    {
        if (!texture->InitTexture(m_TexWidth, m_TexHeight, kTexFormatAlpha8, 0, 1))
            return false;
        texture->UpdateImageData();
    }
    FillTexture(*texture);
    ResetPackingData();
    m_CellsUsed = 0;
    m_PixelsPerCell = std::min(std::max(NextPowerOfTwo(8 * m_FontSize), m_PixelsPerCell), m_TexWidth);
    return true;
}

void Font::AddCharacterInfoEntry(
    const Rectf& uv, const Rectf& vert, float advance, unsigned ch, bool flipped, int size, unsigned style)
{
    CharacterInfo info;
    info.index = ch - static_cast<unsigned>(m_AsciiStartOffset);
    info.uv = uv;
    info.vert = vert;
    info.advance = advance;
    info.flipped = flipped;
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedInFrame = GetTimeSource().GetFrameCount();
    m_CharacterRects.push_back(info);
    AddRectToCache(m_CharacterRects.back());
}

bool Font::AddCharacterToTexture(unsigned ch, int size, float rasterScale, unsigned style, RequestFaces* faces)
{
    unsigned width = 0, height = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    const uint8_t* bitmap
        = GetCharacterBitmap(width, height, pitch, vert, advance, ch, size, rasterScale, style | m_DefaultStyle, faces);
    if (bitmap == nullptr && width * height != 0)
        width = height = 0, advance = 0.0f;

    // Stored rows are tight; a glyph wider than tall is stored transposed.
    std::vector<uint8_t>& stored = s_StoredRows;
    stored.clear();
    bool flipped = false;
    int storedWidth = static_cast<int>(width);
    int storedHeight = static_cast<int>(height);
    if (bitmap != nullptr)
    {
        if (width > height)
        {
            stored.resize(static_cast<size_t>(width) * height);
            for (unsigned y = 0; y < height; ++y)
                for (unsigned x = 0; x < width; ++x)
                    stored[static_cast<size_t>(height) * (width - 1 - x) + (height - 1 - y)] = bitmap[y * pitch + x];
            storedWidth = static_cast<int>(height);
            storedHeight = static_cast<int>(width);
            flipped = true;
        }
        else
        {
            stored.resize(static_cast<size_t>(width) * height);
            for (unsigned y = 0; y < height; ++y)
                std::copy(bitmap + y * pitch, bitmap + y * pitch + width, stored.begin() + y * width);
        }
    }

    const int padding = m_CharacterPadding;
    vert.x -= padding;
    vert.y += padding;
    vert.width += 2 * padding;
    vert.height -= 2 * padding;
    IntRect rect { 0, 0, storedWidth + m_CharacterSpacing + 2 * padding,
        storedHeight + m_CharacterSpacing + 2 * padding };

    bool placed = false;
    while (!placed)
    {
        MatchPlacedGridToCell();
        const bool fromFirst = m_CurrentTexturePosition == 0;
        for (size_t at = m_CurrentTexturePosition; at < m_TexturePositions.size(); ++at)
        {
            rect.x = m_TexturePositions[at].x;
            rect.y = m_TexturePositions[at].y;
            if (!IsRectFree(rect))
                continue;
            rect.x = SlideTowardsZero<0>(m_IntRects, m_PlacedGrid, rect);
            rect.y = SlideTowardsZero<1>(m_IntRects, m_PlacedGrid, rect);
            m_PlacedGrid.Add(static_cast<int>(m_IntRects.size()), rect.x, rect.y, rect.width, rect.height);
            m_IntRects.push_back(rect);
            // The used position goes; the next search starts at the one after it, which new
            // positions ordered before it push along.
            m_TexturePositions.erase(m_TexturePositions.begin() + static_cast<std::ptrdiff_t>(at));
            size_t next = at;
            InsertTexturePosition(TexturePosition { rect.x + rect.width, rect.y }, next);
            InsertTexturePosition(TexturePosition { rect.x, rect.y + rect.height }, next);
            m_CurrentTexturePosition = next;
            placed = true;
            break;
        }
        if (placed)
            break;
        if (!fromFirst)
        {
            m_CurrentTexturePosition = 0;
            continue;
        }
        const int cells = (m_TexHeight / m_PixelsPerCell) * (m_TexWidth / m_PixelsPerCell);
        if (m_CellsUsed + 1 >= cells)
            return false;
        ++m_CellsUsed;
        ResetPackingData();
    }

    // Cells fill the atlas row by row.
    const int offset = m_CellsUsed * m_PixelsPerCell;
    const int x = rect.x + offset % m_TexWidth;
    const int y = rect.y + m_PixelsPerCell * (offset / m_TexWidth);
    if (!stored.empty())
        WriteGlyph(stored.data(), x + padding, y + padding, storedWidth, storedHeight);
    const Rectf uv(static_cast<float>(x) / m_TexWidth, static_cast<float>(y + storedHeight + 2 * padding) / m_TexHeight,
        static_cast<float>(storedWidth + 2 * padding) / m_TexWidth,
        -static_cast<float>(storedHeight + 2 * padding) / m_TexHeight);
    AddCharacterInfoEntry(uv, vert, advance, ch, flipped, size, style);
    return true;
}

void Font::UploadAddedCharacters()
{
    if (!CPUAtlas())
        return;
    if (Texture2D* texture = dynamic_pptr_cast<Texture2D>(static_cast<Texture*>(m_Texture)))
        texture->UpdateImageData();
}

void Font::CollectAllUsedCharacters(
    std::vector<unsigned>& chars, std::vector<int>& sizes, std::vector<unsigned>& styles)
{
    const int frame = GetTimeSource().GetFrameCount();
    sizes.assign(chars.size(), -1);
    styles.assign(chars.size(), 0);
    for (const CharacterInfo& info : m_AsciiCharacterCache)
        if (info.index != 0xFFFFFFFFu && info.lastUsedInFrame == frame)
        {
            chars.push_back(info.index + static_cast<unsigned>(m_AsciiStartOffset));
            sizes.push_back(info.size);
            styles.push_back(info.style);
        }
    for (const CharacterInfo& info : m_UnicodeCharacterCache)
        if (info.lastUsedInFrame == frame)
        {
            chars.push_back(info.index + static_cast<unsigned>(m_AsciiStartOffset));
            sizes.push_back(info.size);
            styles.push_back(info.style);
        }
}

bool Font::CacheFontForText(const uint16_t* text, int count, int size, float rasterScale, unsigned style)
{
    static const std::vector<TextFormatChange> kNoChanges;
    return CacheFontForText(text, count, size, rasterScale, style, kNoChanges);
}

bool Font::CacheFontForText(const uint16_t* text, int count, int size, float rasterScale, unsigned style,
    const std::vector<TextFormatChange>& formatChanges)
{
    if (!IsDynamic())
        return true;
    if (GetTexture() == nullptr && !ResetCachedTexture())
        return false;

    std::vector<unsigned> chars(text, text + std::max(count, 0));
    std::vector<int> sizes;
    std::vector<unsigned> styles;
    RequestFaces faces;
    bool collected = false;
    bool added = false;
    bool rebuilt = false;
    for (;;)
    {
        TextFormat bottom;
        bottom.style = style;
        bottom.size = size;
        FormatStack stack(bottom);
        int largest = 0;
        size_t nextChange = 0;
        bool overflow = false;
        // ASCII characters of the font's own size and style already found in the atlas in this
        // pass: a text repeats few letters many times, and a second look (or mark of the frame)
        // finds the same. Any change to the atlas forgets them.
        std::bitset<128> present;
        for (int d = 0; d < static_cast<int>(chars.size()); ++d)
        {
            while (nextChange < formatChanges.size() && formatChanges[nextChange].startPosition <= d)
            {
                stack.PushFormat(formatChanges[nextChange]);
                d += formatChanges[nextChange].skipLength;
                ++nextChange;
            }
            if (d >= static_cast<int>(chars.size()))
                break;
            int charSize = stack.Current().size;
            unsigned charStyle = stack.Current().style;
            if (collected && sizes[d] != -1)
            {
                charSize = sizes[d];
                charStyle = styles[d];
            }
            charSize = charSize == m_FontSize ? 0 : std::min(charSize, kMaxFontSize);
            largest = std::max(largest, charSize);
            const unsigned ch = chars[d];
            const bool plainAscii = ch < 128 && charSize == 0 && charStyle == 0;
            if (ch <= 31 || (plainAscii && present[ch]))
                continue;
            if (HasCharacterInTexture(ch, charSize, charStyle))
            {
                if (plainAscii)
                    present.set(ch);
                continue;
            }
            present.reset();
            if (AddCharacterToTexture(ch, charSize, rasterScale, charStyle, &faces))
            {
                added = true;
                continue;
            }
            if (collected)
                GrowTexture(largest);
            else
            {
                const size_t entries = m_CharacterRects.size();
                chars.resize(static_cast<size_t>(std::max(count, 0)));
                CollectAllUsedCharacters(chars, sizes, styles);
                collected = true;
                if (chars.size() > 0.8 * entries)
                    GrowTexture(largest);
            }
            if (!ResetCachedTexture())
                return false;
            rebuilt = true;
            overflow = true;
            break;
        }
        if (!overflow)
            break;
    }
    if (added)
        UploadAddedCharacters();
    if (rebuilt)
    {
        ++s_ApplyToMeshesNesting;
        ApplyToMeshes();
        --s_ApplyToMeshesNesting;
        if (s_ApplyToMeshesNesting == 0)
            InvokeFontTextureRebuiltCallback();
    }
    return true;
}
} // namespace TextRenderingPrivate
