#include "Modules/TextRendering/TextMeshGenerator.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontObjects.h"
#include "Modules/TextRendering/NativeTextGenerator.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/Managers/TimeSource.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace TextRenderingPrivate
{
namespace
{
typedef std::vector<TextMeshGenerator*> GeneratorCache;
GeneratorCache* s_Generators = nullptr;

GeneratorCache& Generators()
{
    if (s_Generators == nullptr)
        s_Generators = VELTO_NEW(GeneratorCache, kMemFont)();
    return *s_Generators;
}

const unsigned kTextMeshChannels
    = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
const int kMaxMeshVertices = 65532;

// The cache's generators by the hash of every matched setting but anchor and alignment (a request
// for any anchor matches them all). Each bucket keeps the cache's order, so its first match is the
// cache's first match; the list stays the cache's order for collection.
typedef std::unordered_map<size_t, std::vector<TextMeshGenerator*>> GeneratorIndex;
GeneratorIndex* s_Index = nullptr;

GeneratorIndex& Index()
{
    if (s_Index == nullptr)
        s_Index = VELTO_NEW(GeneratorIndex, kMemFont)();
    return *s_Index;
}

size_t Mix(size_t hash, size_t value)
{
    return hash ^ (value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2));
}

// Equal floats hash alike: 0 and -0 compare equal, so both hash as 0.
size_t FloatBits(float value)
{
    if (value == 0.0f)
        return 0;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

size_t SettingsHash(const UTF16String& text, int fontID, float wrapWidth, float tabSize, float lineSpacing,
    bool richText, bool pixelCorrect, ColorRGBA32 color, float rasterScale, int fontSize, int fontStyle)
{
    size_t hash = static_cast<size_t>(text.GetLength());
    for (int i = 0; i < text.GetLength() && text.GetText() != nullptr; ++i)
        hash = hash * 31 + text.GetText()[i];
    hash = Mix(hash, static_cast<size_t>(static_cast<unsigned>(fontID)));
    hash = Mix(hash, FloatBits(wrapWidth));
    hash = Mix(hash, FloatBits(tabSize));
    hash = Mix(hash, FloatBits(lineSpacing));
    hash = Mix(hash, FloatBits(rasterScale));
    hash = Mix(hash, static_cast<size_t>(static_cast<unsigned>(fontSize)));
    hash = Mix(hash, static_cast<size_t>(static_cast<unsigned>(fontStyle)));
    hash = Mix(hash, static_cast<size_t>(richText) | static_cast<size_t>(pixelCorrect) << 1);
    return Mix(hash, static_cast<size_t>(color.AsUInt32()));
}

void Unindex(TextMeshGenerator* generator, size_t hash)
{
    GeneratorIndex::iterator bucket = Index().find(hash);
    if (bucket == Index().end())
        return;
    std::vector<TextMeshGenerator*>& list = bucket->second;
    list.erase(std::remove(list.begin(), list.end(), generator), list.end());
    if (list.empty())
        Index().erase(bucket);
}

bool SameText(const UTF16String& a, const UTF16String& b)
{
    if (a.GetLength() != b.GetLength())
        return false;
    if (a.GetText() == nullptr || b.GetText() == nullptr)
        return a.GetLength() == 0;
    return std::equal(a.GetText(), a.GetText() + a.GetLength(), b.GetText());
}

TextAlignment AlignmentForAnchor(TextAnchor anchor, TextAlignment alignment)
{
    if (alignment != kAuto || anchor < 0 || anchor > 8)
        return alignment;
    return static_cast<TextAlignment>(anchor % 3);
}
} // namespace

TextMeshGenerator::~TextMeshGenerator()
{
    // Only a mesh that still exists: one the world's destruction took first is not freed again.
    if (m_Mesh != nullptr && Object::IDToPointer(m_MeshID) == m_Mesh)
        DestroySingleObject(m_Mesh);
}

TextMeshGenerator* TextMeshGenerator::Get(const UTF16String& text, Font* font, TextAnchor anchor,
    TextAlignment alignment, float wrapWidth, float tabSize, float lineSpacing, bool richText, bool pixelCorrect,
    ColorRGBA32 color, float rasterScale, int fontSize, int fontStyle)
{
    if (font == nullptr)
        font = GetBuiltinFont();
    bool warn = false;
    if (font != nullptr && font->IsDynamic())
        fontSize = std::min(fontSize, kMaxFontSize);
    else
    {
        warn = fontSize != 0 || fontStyle != 0;
        fontSize = 0;
        fontStyle = 0;
    }
    alignment = AlignmentForAnchor(anchor, alignment);
    const int instanceID = font != nullptr ? font->GetInstanceID() : 0;
    const int frame = GetTimeSource().GetFrameCount();
    const size_t hash = SettingsHash(text, instanceID, wrapWidth, tabSize, lineSpacing, richText, pixelCorrect, color,
        rasterScale, fontSize, fontStyle);
    GeneratorIndex::const_iterator bucket = Index().find(hash);
    static const std::vector<TextMeshGenerator*> kNone;
    for (TextMeshGenerator* generator : bucket != Index().end() ? bucket->second : kNone)
    {
        if (generator->m_Font.GetInstanceID() != instanceID)
            continue;
        if (anchor != kDontCareAnchor && (generator->m_Anchor != anchor || generator->m_Alignment != alignment))
            continue;
        if (generator->m_WrapWidth != wrapWidth || generator->m_TabSize != tabSize
            || generator->m_LineSpacing != lineSpacing)
            continue;
        if (!SameText(generator->m_Text, text))
            continue;
        if (generator->m_FontSize != fontSize || generator->m_RasterScale != rasterScale
            || generator->m_FontStyle != fontStyle || generator->m_RichText != richText
            || generator->m_PixelCorrect != pixelCorrect || !(generator->m_Color == color))
            continue;
        generator->m_LastUsedFrame = frame;
        return generator;
    }
    if (warn)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    TextMeshGenerator* generator = VELTO_NEW(TextMeshGenerator, kMemFont)();
    generator->m_Font = font;
    generator->m_Anchor = anchor == kDontCareAnchor ? kUpperLeft : anchor;
    generator->m_Alignment = alignment;
    generator->m_WrapWidth = wrapWidth;
    generator->m_TabSize = tabSize;
    generator->m_LineSpacing = lineSpacing;
    generator->m_RichText = richText;
    generator->m_PixelCorrect = pixelCorrect;
    generator->m_Color = color;
    generator->m_RasterScale = rasterScale;
    generator->m_FontSize = fontSize;
    generator->m_FontStyle = fontStyle;
    generator->m_Text.CopyString(text);
    generator->Generate();
    generator->m_LastUsedFrame = frame;
    generator->m_Hash = hash;
    Generators().push_back(generator);
    Index()[hash].push_back(generator);
    return generator;
}

void TextMeshGenerator::Generate()
{
    Font* font = m_Font;
    if (font == nullptr)
        return;
    dynamic_array<UI::UIVertex> vertices(kMemTempAlloc);
    vertices.resize_initialized(static_cast<size_t>(m_Text.GetLength() + 1) * 4, UI::UIVertex());
    NativeTextGenerator layout(m_Text, *font, m_Color, m_FontSize, 1.0f, Vector2f(m_WrapWidth, FLT_MAX), m_RichText,
        m_FontStyle, m_LineSpacing, m_Alignment, TruncateToInt32(m_TabSize), m_PixelCorrect, m_RasterScale, 1.0f, true,
        false, false, vertices);
    InternalStringGenerator(layout, false);
    m_Bounds = layout.GetBounds();
    layout.SetMeshData(*this);
}

size_t TextMeshGenerator::GetCacheSize()
{
    return Generators().size();
}

void TextMeshGenerator::GarbageCollect()
{
    const int frame = GetTimeSource().GetFrameCount();
    GeneratorCache& cache = Generators();
    for (size_t i = cache.size(); i-- > 0;)
    {
        if (frame - cache[i]->m_LastUsedFrame <= kFramesKept)
            continue;
        Unindex(cache[i], cache[i]->m_Hash);
        VELTO_DELETE(cache[i], kMemFont);
        cache.erase(cache.begin() + static_cast<ptrdiff_t>(i));
    }
}

void TextMeshGenerator::Flush()
{
    if (s_Generators == nullptr)
        return;
    GeneratorCache& cache = *s_Generators;
    if (s_Index != nullptr)
        s_Index->clear();
    while (!cache.empty())
    {
        VELTO_DELETE(cache.back(), kMemFont);
        cache.pop_back();
    }
}

Vector2f TextMeshGenerator::GetCursorPosition(const Rectf& rect, int index) const
{
    if (m_CursorPositions.empty())
        return GetTextOffset(rect);
    index = std::max(0, std::min(index, m_Text.GetLength()));
    if ((index + 1) * 4 > 65535)
        index = NativeTextGenerator::kMaxCharacters;
    index = std::min(index, static_cast<int>(m_CursorPositions.size()) - 1);
    const Vector2f offset = GetTextOffset(rect);
    const Vector2f& cursor = m_CursorPositions[static_cast<size_t>(index)];
    return Vector2f(cursor.x + offset.x, cursor.y + offset.y);
}

int TextMeshGenerator::GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const
{
    const Vector2f offset = GetTextOffset(rect);
    const Vector2f p(point.x - offset.x, point.y - offset.y);
    Font* font = m_Font;
    float lineHeight = 0.0f;
    if (font != nullptr)
        lineHeight = m_FontSize != 0 && font->GetFontSize() != 0
            ? std::min(m_FontSize, kMaxFontSize) * font->GetLineSpacingField() / font->GetFontSize()
            : font->GetLineSpacingField();
    lineHeight = Roundf(lineHeight);
    const int count = static_cast<int>(m_CursorPositions.size());
    int low = 0;
    int high = count - 1;
    while (low <= high)
    {
        const int mid = (low + high) / 2;
        const Vector2f& c = m_CursorPositions[static_cast<size_t>(mid)];
        if (c.y <= p.y - lineHeight)
            low = mid + 1;
        else if (c.y > p.y)
            high = mid - 1;
        else
        {
            const bool nextOnLine = mid + 1 >= count || m_CursorPositions[static_cast<size_t>(mid + 1)].y == c.y;
            const float nextX = mid + 1 >= count ? c.x
                : nextOnLine                     ? m_CursorPositions[static_cast<size_t>(mid + 1)].x
                                                 : 10000.0f;
            if ((nextX + c.x) / 2.0f < p.x)
            {
                low = mid + 1;
                continue;
            }
            const bool previousOnLine = mid == 0 || m_CursorPositions[static_cast<size_t>(mid - 1)].y == c.y;
            const float previousX = mid == 0 ? c.x
                : previousOnLine             ? m_CursorPositions[static_cast<size_t>(mid - 1)].x
                                             : -10000.0f;
            if ((previousX + c.x) / 2.0f <= p.x)
                return mid;
            high = mid - 1;
        }
    }
    return std::max(high, 0);
}

void NativeTextGenerator::SetMeshData(TextMeshGenerator& generator)
{
    if (generator.m_Mesh == nullptr)
    {
        generator.m_Mesh = CreateFontObject<Mesh>(61);
        generator.m_MeshID = generator.m_Mesh->GetInstanceID();
    }
    else
        generator.m_Mesh->Clear(true);
    Mesh& mesh = *generator.m_Mesh;
    const unsigned count = static_cast<unsigned>(std::min(m_VertexWrite, kMaxMeshVertices));
    mesh.ResizeVertices(count, kTextMeshChannels);
    std::vector<Vector3f> positions(count);
    std::vector<ColorRGBA32> colors(count);
    std::vector<Vector2f> uvs(count);
    for (unsigned i = 0; i < count; ++i)
    {
        positions[i] = m_Vertices[i].position;
        colors[i] = m_Vertices[i].color;
        uvs[i] = m_Vertices[i].uv0;
    }
    if (count > 0)
    {
        mesh.SetVertices(positions.data(), count);
        mesh.SetColors(colors.data(), count);
        mesh.SetUv(0, uvs.data(), count);
    }
    mesh.SetSubMeshCount(static_cast<unsigned>(m_MaterialsUsed), false);
    for (int material = 0; material < m_MaterialsUsed; ++material)
        if (!m_Indices[material].empty())
            mesh.SetIndices(m_Indices[material].data(), static_cast<unsigned>(m_Indices[material].size()), material, 0);
    const Rectf& r = generator.m_Bounds;
    mesh.SetBounds(AABB(
        Vector3f(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f), Vector3f(r.width * 0.5f, r.height * 0.5f, 0.0f)));
    mesh.SetChannelsDirty(kTextMeshChannels, true);
    generator.m_CursorPositions = m_CursorPositions;
}
} // namespace TextRenderingPrivate

namespace TextRendering
{
float TextMeshGenerator::Roundf(float v) const
{
    return m_PixelCorrect ? std::floor(v + 0.5f) : v;
}

Vector2f TextMeshGenerator::GetTextOffset(const Rectf& rect) const
{
    const float h = m_Bounds.height;
    float x, y;
    switch (m_Anchor)
    {
    case kUpperLeft:
    case kMiddleLeft:
    case kLowerLeft:
        x = rect.x;
        break;
    case kUpperCenter:
    case kMiddleCenter:
        x = rect.x + rect.width * 0.5f;
        break;
    case kLowerCenter:
        x = (rect.x + (rect.x + rect.width)) * 0.5f;
        break;
    case kUpperRight:
    case kMiddleRight:
    case kLowerRight:
        x = rect.x + rect.width;
        break;
    default:
        return Vector2f(0.0f, 0.0f);
    }
    if (m_Anchor <= kUpperRight)
        y = rect.y;
    else if (m_Anchor <= kMiddleRight)
        y = (rect.y + rect.height + rect.y - h) * 0.5f;
    else
        y = rect.y + rect.height - h;
    return Vector2f(Roundf(x), Roundf(y));
}
} // namespace TextRendering
