// Text layout, the text mesh cache and the glyph atlas beside honest references:
// - a 2,000-character paragraph through the layout generator, beside the least the layout's design
//   does written plainly (bound 1.5), and beside a loop placing the same quads from the same
//   advances and line breaks;
// - 1,000 cached text mesh lookups, each a hit, beside an std::unordered_map lookup of the same
//   keys (bound 1.5);
// - 500 glyphs new to the atlas (rasterised, packed, written), beside FreeType loading and
//   rendering the same glyphs at the same size (bound 1.3);
// - 10,000 characters of 26 or of 500 distinct glyphs laid out into an empty atlas, beside FreeType
//   rendering each glyph once and a plain word wrap of the text (bound 1.5), and beside the same
//   rendering followed by the layout's floor;
// - the GUI's size of 1,000 labels whose text meshes are cached, beside asking the text module
//   for the same cached meshes alone (bound 1.3), and beside the least the style's design does
//   for each (a floor).
// The font is Liberation Sans of the fonts-liberation2 package, embedded as a game's font is.
#include "Modules/TextRendering/NativeTextGenerator.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Interfaces/ITextRendering.h"
#include "Runtime/Core/Interfaces/TextEnums.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Objects/ObjectModel/InstanceIDMap.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include "Benchmarks/AllClassesSetup.h"
#include "Benchmarks/BenchmarkFont.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

using TextRenderingPrivate::Font;

namespace
{
const int kFontSize = 16;
const int kParagraphLength = 2000;
const float kWrapWidth = 400.0f;
const int kCachedTexts = 1000;
const int kNewGlyphs = 500;
const int kLongTextLength = 10000;

// A recording device, FreeType and one dynamic font embedding the file, with its own atlas.
struct TextScene
{
    RecordingGfxDevice device;
    Font* font = nullptr;
    std::vector<char> bytes;

    TextScene()
    {
        StartAllClassesForBenchmarks();
        SetGfxDevice(&device);
        GetGraphicsCaps().maxTextureSize = 4096;
        bytes = ReadBenchmarkFontFile();
        font = MakeBenchmarkFont(bytes, kFontSize);
        // The GUI reaches the mesh cache through the module's interface.
        TextRenderingPrivate::InitializeTextRenderingModule();
    }
};

TextScene& TheTextScene()
{
    static TextScene* s_Scene = new TextScene();
    return *s_Scene;
}

// Words of 1 to 9 letters separated by spaces, kParagraphLength characters in all.
UTF16String MakeParagraph()
{
    std::string text;
    for (int i = 0; static_cast<int>(text.size()) < kParagraphLength; ++i)
    {
        const int letters = 1 + (i * 7) % 9;
        for (int k = 0; k < letters; ++k)
            text += static_cast<char>('a' + (i * 5 + k * 3) % 26);
        text += ' ';
    }
    text.resize(kParagraphLength);
    return UTF16String(text.c_str());
}

void LayOut(Font& font, const UTF16String& text, dynamic_array<UI::UIVertex>& vertices,
    TextRenderingPrivate::NativeTextGenerator*& out)
{
    vertices.resize_initialized(static_cast<size_t>(text.GetLength() + 1) * 4, UI::UIVertex());
    out = new TextRenderingPrivate::NativeTextGenerator(text, font, ColorRGBA32(255, 255, 255, 255), 0, 1.0f,
        Vector2f(kWrapWidth, FLT_MAX), false, 0, 1.0f, 0, 4, true, 1.0f, 1.0f, false, false, false, vertices);
    TextRenderingPrivate::InternalStringGenerator(*out, true);
}

// One measured layout: laid out, its vertex count kept from the optimiser, the generator freed.
void LayOutOnce(Font& font, const UTF16String& text, dynamic_array<UI::UIVertex>& vertices)
{
    TextRenderingPrivate::NativeTextGenerator* layout = nullptr;
    LayOut(font, text, vertices, layout);
    benchmark::DoNotOptimize(layout->GetVertexCount());
    delete layout;
}

void BM_Text_LayoutParagraph(benchmark::State& state)
{
    TextScene& scene = TheTextScene();
    const UTF16String text = MakeParagraph();
    scene.font->CacheFontForText(text.GetText(), text.GetLength());
    dynamic_array<UI::UIVertex> vertices(kMemTempAlloc);
    for (auto _ : state)
    {
        LayOutOnce(*scene.font, text, vertices);
    }
}

// Reference: the quads of the same characters placed from the layout's own advances and line
// starts, with the glyph rectangles the font hands out.
void BM_Text_PlaceQuads(benchmark::State& state)
{
    TextScene& scene = TheTextScene();
    const UTF16String text = MakeParagraph();
    scene.font->CacheFontForText(text.GetText(), text.GetLength());
    dynamic_array<UI::UIVertex> laidOut(kMemTempAlloc);
    TextRenderingPrivate::NativeTextGenerator* layout = nullptr;
    LayOut(*scene.font, text, laidOut, layout);
    const std::vector<float> advances = layout->GetAdvances();
    const std::vector<TextRenderingPrivate::LineInfo> lines = layout->GetLines();
    delete layout;
    struct Glyph
    {
        Rectf vert;
        Rectf uv;
        bool flipped;
    };
    std::vector<Glyph> glyphs(static_cast<size_t>(text.GetLength()));
    for (int i = 0; i < text.GetLength(); ++i)
        scene.font->GetCharacterRenderInfo(text.GetText()[i], glyphs[i].vert, glyphs[i].uv, glyphs[i].flipped);
    std::vector<UI::UIVertex> vertices(static_cast<size_t>(text.GetLength() + 1) * 4);
    const ColorRGBA32 white(255, 255, 255, 255);
    for (auto _ : state)
    {
        size_t line = 0;
        float x = 0.0f;
        float y = 0.0f;
        for (int i = 0; i < text.GetLength() && i < static_cast<int>(advances.size()); ++i)
        {
            if (line < lines.size() && lines[line].startCharIdx == i)
            {
                x = 0.0f;
                y = lines[line].topY + lines[line].height;
                ++line;
            }
            const Glyph& glyph = glyphs[static_cast<size_t>(i)];
            UI::UIVertex* quad = &vertices[static_cast<size_t>(i) * 4];
            const float left = x + glyph.vert.x;
            const float top = y - glyph.vert.y;
            const float right = left + glyph.vert.width;
            const float bottom = top - glyph.vert.height;
            quad[0].position = Vector3f(left, top, 0.0f);
            quad[1].position = Vector3f(right, top, 0.0f);
            quad[2].position = Vector3f(right, bottom, 0.0f);
            quad[3].position = Vector3f(left, bottom, 0.0f);
            const float u0 = glyph.uv.x;
            const float v0 = glyph.uv.y;
            const float u1 = u0 + glyph.uv.width;
            const float v1 = v0 + glyph.uv.height;
            if (glyph.flipped)
            {
                quad[0].uv0 = Vector2f(u1, v0);
                quad[1].uv0 = Vector2f(u1, v1);
                quad[2].uv0 = Vector2f(u0, v1);
                quad[3].uv0 = Vector2f(u0, v0);
            }
            else
            {
                quad[0].uv0 = Vector2f(u0, v1);
                quad[1].uv0 = Vector2f(u1, v1);
                quad[2].uv0 = Vector2f(u1, v0);
                quad[3].uv0 = Vector2f(u0, v0);
            }
            for (int k = 0; k < 4; ++k)
                quad[k].color = white;
            x += advances[static_cast<size_t>(i)];
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
}

// The least the layout's design does for the paragraph, written plainly and in one pass: its size
// and style normalised once, then per character its glyph and advance found and snapped, the
// kerning table asked, the quad's corners snapped and written already moved down by the line's
// ascent (the text has one format, so every line has the font's line height), its vertices, colour
// and indices written, its cursor position, advance and line height recorded; at a wrap the word
// carried to the next line and the finished line aligned. A glyph the font does not hold yet
// sends the whole text to the font and starts the pass again, as the atlas may then move every
// glyph. No markup, tabs or overflow (the text has none). Every list is sized once for the text
// and written by index, with a count of what the pass wrote.
struct LayoutFloor
{
    Font& font;
    const UTF16String& text;
    std::vector<UI::UIVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<Vector2f> cursors;
    std::vector<float> advances;
    std::vector<float> heights;
    std::vector<TextRenderingPrivate::LineInfo> lines;
    int indexCount = 0;
    int positionCount = 0;
    int lineCount = 0;
    float widest = 0.0f;

    LayoutFloor(Font& layoutFont, const UTF16String& layoutText)
        : font(layoutFont)
        , text(layoutText)
        , vertices(static_cast<size_t>(layoutText.GetLength() + 1) * 4)
        , indices(static_cast<size_t>(layoutText.GetLength()) * 6)
        , cursors(static_cast<size_t>(layoutText.GetLength()) + 1)
        , advances(static_cast<size_t>(layoutText.GetLength()) + 1)
        , heights(static_cast<size_t>(layoutText.GetLength()) + 1)
        , lines(static_cast<size_t>(layoutText.GetLength()) + 1)
    {
    }

    static float Snap(float v) { return std::floor(0.5f + v); }

    void Move(int first, int last, float dx, float dy)
    {
        for (int i = first; i <= last; ++i)
        {
            for (int v = 0; v < 4; ++v)
            {
                vertices[static_cast<size_t>(i) * 4 + v].position.x += dx;
                vertices[static_cast<size_t>(i) * 4 + v].position.y += dy;
            }
            cursors[static_cast<size_t>(i)].x += dx;
            cursors[static_cast<size_t>(i)].y += dy;
        }
    }

    // Lines first .. last recorded, their left edge put at x = 0.
    void EndLine(int first, int lastToMove, float lineHeight, float penY)
    {
        lines[static_cast<size_t>(lineCount++)] = TextRenderingPrivate::LineInfo { first, lineHeight, penY };
        const float move = -Snap(cursors[static_cast<size_t>(first)].x);
        if (move != 0.0f)
            Move(first, lastToMove, move, 0.0f);
    }

    void SetQuad(int i, float left, float top, float right, float bottom, const Vector2f* uvs)
    {
        UI::UIVertex* quad = &vertices[static_cast<size_t>(i) * 4];
        quad[0].position = Vector3f(left, top, 0.0f);
        quad[1].position = Vector3f(right, top, 0.0f);
        quad[2].position = Vector3f(right, bottom, 0.0f);
        quad[3].position = Vector3f(left, bottom, 0.0f);
        if (uvs == nullptr)
            return;
        const ColorRGBA32 white(255, 255, 255, 255);
        for (int k = 0; k < 4; ++k)
        {
            quad[k].uv0 = uvs[k];
            quad[k].color = white;
        }
        const uint16_t base = static_cast<uint16_t>(4 * i);
        uint16_t* at = &indices[static_cast<size_t>(indexCount)];
        at[0] = static_cast<uint16_t>(base + 1);
        at[1] = static_cast<uint16_t>(base + 2);
        at[2] = base;
        at[3] = static_cast<uint16_t>(base + 2);
        at[4] = static_cast<uint16_t>(base + 3);
        at[5] = base;
        indexCount += 6;
    }

    void Run()
    {
        if (LayOut())
            return;
        const uint16_t space = ' ';
        font.CacheFontForText(&space, 1, kFontSize, 1.0f, 0);
        font.CacheFontForText(text.GetText(), text.GetLength(), kFontSize, 1.0f, 0);
        LayOut();
    }

    // False at the first glyph the font does not hold.
    bool LayOut()
    {
        const int count = text.GetLength();
        const uint16_t* chars = text.GetText();
        indexCount = 0;
        positionCount = 0;
        lineCount = 0;
        widest = 0.0f;
        const float lineHeight = font.GetLineSpacing(kFontSize);
        const float ascent = Snap(lineHeight / font.GetLineSpacingField() * font.GetAscent());
        // The size and style normalised once for the run, as the text has one format.
        int size = kFontSize;
        unsigned style = 0;
        font.NormalizeLookup(size, style);
        const Font::CharacterInfo* spaceGlyph = font.FindNormalizedCharacter(' ', size, style);
        if (spaceGlyph == nullptr)
            return false;
        const float spaceAdvance = Snap(font.GetAdvance(spaceGlyph));
        Font::KerningValues& kerning = font.GetKerningValues();
        float penX = 0.0f;
        float penY = 0.0f;
        int lineStart = 0;
        int wordStart = 0;
        float wordStartX = 0.0f;
        bool afterSpace = false;
        int previous = -1;
        for (int i = 0; i <= count; ++i)
        {
            const unsigned ch = i < count ? chars[i] : '\n';
            const size_t at = static_cast<size_t>(i);
            positionCount = i + 1;
            cursors[at] = Vector2f(penX, penY);
            heights[at] = lineHeight;
            if (ch == '\n')
            {
                SetQuad(i, penX, penY + ascent, penX, penY + ascent, nullptr);
                advances[at] = 0.0f;
                EndLine(lineStart, i, lineHeight, penY);
                widest = std::max(widest, penX);
                break;
            }
            if (ch == ' ')
            {
                SetQuad(i, penX, penY + ascent, penX + spaceAdvance, penY + ascent, nullptr);
                advances[at] = spaceAdvance;
                afterSpace = true;
                penX += spaceAdvance;
                continue;
            }
            const Font::CharacterInfo* glyph = font.FindNormalizedCharacter(ch, size, style);
            if (glyph == nullptr)
                return false;
            Rectf vert, uv;
            bool flipped = false;
            const float a = Snap(font.GetRenderInfoAndAdvance(glyph, vert, uv, flipped));
            advances[at] = a;
            if (!kerning.empty() && previous != -1)
            {
                const auto found = kerning.find(Font::KerningPair(uint16_t(previous), uint16_t(ch)));
                if (found != kerning.end())
                    penX += Snap(found->second);
            }
            const float u0 = uv.x, u1 = uv.x + uv.width, vt = uv.y + uv.height, vb = uv.y;
            Vector2f uvs[4] = { Vector2f(u0, vt), Vector2f(u1, vt), Vector2f(u1, vb), Vector2f(u0, vb) };
            if (flipped)
            {
                uvs[0] = Vector2f(u1, vb);
                uvs[2] = Vector2f(u0, vt);
            }
            SetQuad(i, penX + Snap(vert.x), penY + Snap(-vert.y) + ascent, penX + Snap(vert.x + vert.width),
                penY + Snap(-(vert.y + vert.height)) + ascent, uvs);
            if (afterSpace)
            {
                wordStart = i;
                wordStartX = penX;
                afterSpace = false;
            }
            if (penX + a > kWrapWidth)
            {
                EndLine(lineStart, wordStart - 1, lineHeight, penY);
                widest = std::max(widest, wordStartX);
                const float step = Snap(lineHeight);
                penY += step;
                Move(wordStart, i, -wordStartX, step);
                penX -= wordStartX;
                wordStartX = 0.0f;
                lineStart = wordStart;
            }
            previous = static_cast<int>(ch);
            penX += a;
        }
        return true;
    }
};

// True when the floor placed every vertex and cursor where the layout did.
bool FloorMatchesLayout(Font& font, const UTF16String& text)
{
    dynamic_array<UI::UIVertex> laidOut(kMemTempAlloc);
    TextRenderingPrivate::NativeTextGenerator* layout = nullptr;
    LayOut(font, text, laidOut, layout);
    LayoutFloor floor(font, text);
    floor.Run();
    const std::vector<TextRenderingPrivate::LineInfo>& lines = layout->GetLines();
    const std::vector<uint16_t>& indices = layout->GetIndices(0);
    const std::vector<Vector2f>& cursors = layout->GetCursorPositions();
    bool same = size_t(floor.lineCount) == lines.size() && size_t(floor.indexCount) == indices.size()
        && std::equal(indices.begin(), indices.end(), floor.indices.begin())
        && size_t(floor.positionCount) == cursors.size()
        && std::equal(cursors.begin(), cursors.end(), floor.cursors.begin());
    for (size_t i = 0; same && i < lines.size(); ++i)
        same = floor.lines[i].startCharIdx == lines[i].startCharIdx && floor.lines[i].height == lines[i].height
            && floor.lines[i].topY == lines[i].topY;
    for (int i = 0; same && i < layout->GetVertexCount(); ++i)
        same = floor.vertices[size_t(i)].position == laidOut[size_t(i)].position
            && floor.vertices[size_t(i)].uv0 == laidOut[size_t(i)].uv0;
    delete layout;
    return same;
}

void BM_Text_LayoutFloor(benchmark::State& state)
{
    TextScene& scene = TheTextScene();
    const UTF16String text = MakeParagraph();
    scene.font->CacheFontForText(text.GetText(), text.GetLength());
    if (!FloorMatchesLayout(*scene.font, text))
    {
        state.SkipWithError("the floor's quads differ from the layout's");
        return;
    }
    LayoutFloor floor(*scene.font, text);
    for (auto _ : state)
    {
        floor.Run();
        benchmark::DoNotOptimize(floor.vertices.data());
        benchmark::ClobberMemory();
    }
}

// The cached strings: "Label 0" to "Label 999", as a GUI's labels of a few frames.
std::vector<UTF16String> CachedTexts()
{
    std::vector<UTF16String> texts;
    for (int i = 0; i < kCachedTexts; ++i)
        texts.push_back(UTF16String(("Label " + std::to_string(i)).c_str()));
    return texts;
}

TextRenderingPrivate::TextMeshGenerator* CacheGet(Font& font, const UTF16String& text)
{
    return TextRenderingPrivate::TextMeshGenerator::Get(
        text, &font, kUpperLeft, kLeft, 0.0f, 4.0f, 1.0f, true, false, ColorRGBA32(255, 255, 255, 255), 1.0f, 0, 0);
}

void BM_Text_CacheHits(benchmark::State& state)
{
    TextScene& scene = TheTextScene();
    const std::vector<UTF16String> texts = CachedTexts();
    TextRenderingPrivate::TextMeshGenerator::Flush();
    for (const UTF16String& text : texts)
        CacheGet(*scene.font, text);
    for (auto _ : state)
        for (const UTF16String& text : texts)
            benchmark::DoNotOptimize(CacheGet(*scene.font, text));
    state.counters["cached"] = double(TextRenderingPrivate::TextMeshGenerator::GetCacheSize());
    TextRenderingPrivate::TextMeshGenerator::Flush();
}

// Reference: a hash map keyed by the text and the same settings, each lookup a hit.
struct CacheKey
{
    std::u16string text;
    int font;
    int anchor;
    int alignment;
    float wrapWidth;
    float tabSize;
    float lineSpacing;
    bool richText;
    bool pixelCorrect;
    uint32_t color;
    float rasterScale;
    int fontSize;
    int fontStyle;

    bool operator==(const CacheKey& other) const
    {
        return text == other.text && font == other.font && anchor == other.anchor && alignment == other.alignment
            && wrapWidth == other.wrapWidth && tabSize == other.tabSize && lineSpacing == other.lineSpacing
            && richText == other.richText && pixelCorrect == other.pixelCorrect && color == other.color
            && rasterScale == other.rasterScale && fontSize == other.fontSize && fontStyle == other.fontStyle;
    }
};

struct CacheKeyHash
{
    size_t operator()(const CacheKey& key) const
    {
        size_t hash = std::hash<std::u16string>()(key.text);
        const size_t fields[] = { size_t(key.font), size_t(key.anchor), size_t(key.alignment), size_t(key.color),
            size_t(key.fontSize), size_t(key.fontStyle) };
        for (size_t field : fields)
            hash = hash * 31 + field;
        return hash;
    }
};

CacheKey KeyFor(const UTF16String& text, int font)
{
    return CacheKey { std::u16string(reinterpret_cast<const char16_t*>(text.GetText()), size_t(text.GetLength())), font,
        kUpperLeft, kLeft, 0.0f, 4.0f, 1.0f, true, false, 0xFFFFFFFFu, 1.0f, 0, 0 };
}

void BM_Text_HashMapHits(benchmark::State& state)
{
    TextScene& scene = TheTextScene();
    const std::vector<UTF16String> texts = CachedTexts();
    std::vector<int> values(texts.size());
    std::unordered_map<CacheKey, int*, CacheKeyHash> map;
    for (size_t i = 0; i < texts.size(); ++i)
        map[KeyFor(texts[i], scene.font->GetInstanceID())] = &values[i];
    // The lookups' keys are made once, as the cache's callers hold their strings already.
    std::vector<CacheKey> keys;
    for (const UTF16String& text : texts)
        keys.push_back(KeyFor(text, scene.font->GetInstanceID()));
    for (auto _ : state)
        for (const CacheKey& key : keys)
            benchmark::DoNotOptimize(map.find(key)->second);
}

// A label style in the benchmark's font, display 0's GUI state and the text module published, as
// an OnGUI sizing its controls has them; every label's mesh cached.
struct LabelSizing
{
    GUIStyle style;
    std::vector<GUIContent> contents;

    explicit LabelSizing(TextRenderingPrivate::Font& font)
    {
        InitGUIState(0);
        style.m_Font.m_InstanceID = font.GetInstanceID();
        style.m_Normal.m_TextColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        for (const UTF16String& text : CachedTexts())
        {
            contents.emplace_back();
            contents.back().m_Text = text;
        }
        TextRenderingPrivate::TextMeshGenerator::Flush();
        for (const GUIContent& content : contents)
            style.CalcSize(content);
    }
    ~LabelSizing()
    {
        TextRenderingPrivate::TextMeshGenerator::Flush();
        CleanupGUIState(0);
        CleanupGlobalGUIState();
    }
};

void BM_Text_GUICalcSize(benchmark::State& state)
{
    const LabelSizing sizing(*TheTextScene().font);
    for (auto _ : state)
        for (const GUIContent& content : sizing.contents)
            benchmark::DoNotOptimize(sizing.style.CalcSize(content));
    state.counters["cached"] = double(TextRenderingPrivate::TextMeshGenerator::GetCacheSize());
}

// Reference: the text module asked for each label's cached mesh with the style's settings, as
// the style asks for it.
void BM_Text_TMGenGet(benchmark::State& state)
{
    TextScene& scene = TheTextScene();
    const LabelSizing sizing(*scene.font);
    const GUIStyle& style = sizing.style;
    const OnGUIState& gui = GetGUIState().m_OnGUIState;
    const ColorRGBA32 color(style.m_Normal.m_TextColor * gui.color * gui.contentColor);
    const float pixelsPerPoint = GetGUIState().m_PixelsPerPoint;
    TextRendering::ITextRendering& text = *TextRendering::GetITextRendering();
    for (auto _ : state)
        for (const GUIContent& content : sizing.contents)
            benchmark::DoNotOptimize(
                text.TMGenGet(content.m_Text, scene.font, static_cast<TextAnchor>(style.m_Alignment), kAuto, 0.0f,
                    16.0f, 1.0f, style.m_RichText, true, color, pixelsPerPoint, style.m_FontSize, style.m_FontStyle));
    state.counters["cached"] = double(TextRenderingPrivate::TextMeshGenerator::GetCacheSize());
}

// The least a cached label's size takes in the style's design: its font taken again while no
// object left the id map (else found from the instance id), its text colour from the style and
// the GUI colours, the cached mesh asked for and the padding added; no fixed sizes, image or
// alignment.
void BM_Text_CalcSizeFloor(benchmark::State& state)
{
    TextScene& scene = TheTextScene();
    const LabelSizing sizing(*scene.font);
    const GUIStyle& style = sizing.style;
    const GUIState& gui = GetGUIState();
    TextRendering::ITextRendering& text = *TextRendering::GetITextRendering();
    TextRendering::Font* font = nullptr;
    uint32_t foundAt = 0;
    for (auto _ : state)
        for (const GUIContent& content : sizing.contents)
        {
            const uint32_t erases = GetInstanceIDMapEraseCount();
            if (font == nullptr || erases != foundAt)
            {
                font = dynamic_pptr_cast<TextRenderingPrivate::Font>(InstanceIDToObject(style.m_Font.m_InstanceID));
                foundAt = erases;
            }
            const ColorRGBA32 color(
                style.m_Normal.m_TextColor * gui.m_OnGUIState.color * gui.m_OnGUIState.contentColor);
            const TextRendering::TextMeshGenerator* mesh
                = text.TMGenGet(content.m_Text, font, static_cast<TextAnchor>(style.m_Alignment), kAuto, 0.0f, 16.0f,
                    1.0f, style.m_RichText, true, color, gui.m_PixelsPerPoint, style.m_FontSize, style.m_FontStyle);
            benchmark::DoNotOptimize(Vector2f(mesh->GetTextWidth() + style.m_Padding.m_Left + style.m_Padding.m_Right,
                mesh->GetTextHeight() + style.m_Padding.m_Top + style.m_Padding.m_Bottom));
        }
}

// The first kNewGlyphs characters from '!' up that the font has.
std::vector<uint16_t> NewGlyphCharacters(FT_Face face)
{
    std::vector<uint16_t> chars;
    for (unsigned ch = 0x21; ch < 0xFFFF && static_cast<int>(chars.size()) < kNewGlyphs; ++ch)
        if ((ch < 0x7F || ch > 0x9F) && FT_Get_Char_Index(face, ch) != 0)
            chars.push_back(static_cast<uint16_t>(ch));
    return chars;
}

// The face's glyph indices of the characters.
std::vector<FT_UInt> GlyphIndices(FT_Face face, const std::vector<uint16_t>& chars)
{
    std::vector<FT_UInt> indices;
    for (uint16_t ch : chars)
        indices.push_back(FT_Get_Char_Index(face, ch));
    return indices;
}

std::vector<FT_UInt> NewGlyphIndices(FT_Face face)
{
    return GlyphIndices(face, NewGlyphCharacters(face));
}

struct ReferenceFace
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    explicit ReferenceFace(const std::vector<char>& bytes)
    {
        FT_Init_FreeType(&library);
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0, &face);
        FT_Set_Char_Size(face, 0, kFontSize * 64, 72, 72);
    }
    ~ReferenceFace()
    {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
};

void BM_Text_CacheNewGlyphs(benchmark::State& state)
{
    TextScene& scene = TheTextScene();
    const ReferenceFace reference(scene.bytes);
    const std::vector<uint16_t> chars = NewGlyphCharacters(reference.face);
    // Once first, so the atlas has grown to hold them all: each pass then starts from an empty
    // atlas of that size, as a font does once its text is known.
    scene.font->CacheFontForText(chars.data(), static_cast<int>(chars.size()));
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.font->ResetCachedTexture();
        // The recording device keeps every call; the list is emptied so it does not grow all run.
        scene.device.ClearCalls();
        state.ResumeTiming();
        benchmark::DoNotOptimize(scene.font->CacheFontForText(chars.data(), static_cast<int>(chars.size())));
    }
    state.counters["atlas side"] = double(scene.font->GetTexHeight());
}

void BM_Text_FreeTypeRender(benchmark::State& state)
{
    TextScene& scene = TheTextScene();
    const ReferenceFace reference(scene.bytes);
    const std::vector<FT_UInt> indices = NewGlyphIndices(reference.face);
    for (auto _ : state)
    {
        // The atlas benchmark's pause, so both carry its cost.
        state.PauseTiming();
        state.ResumeTiming();
        for (FT_UInt index : indices)
        {
            FT_Load_Glyph(reference.face, index, FT_LOAD_NO_HINTING);
            FT_Render_Glyph(reference.face->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(reference.face->glyph->bitmap.buffer);
        }
    }
}

// The least a new glyph takes in the atlas's design beside rasterising it: its rows stored tight
// (turned when wider than tall), a place found (here by shelves, less than the free-space search),
// its pixels handed to the device as the atlas texture's sub-image and its record appended.
void BM_Text_NewGlyphsFloor(benchmark::State& state)
{
    TextScene& scene = TheTextScene();
    const ReferenceFace reference(scene.bytes);
    const std::vector<FT_UInt> indices = NewGlyphIndices(reference.face);
    Texture* texture = scene.font->GetTexture();
    const int side = scene.font->GetTexHeight();
    struct Record
    {
        Rectf uv;
        Rectf vert;
        float advance;
        bool flipped;
    };
    std::vector<Record> records;
    std::vector<uint8_t> stored;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.device.ClearCalls();
        records.clear();
        state.ResumeTiming();
        int shelfX = 0;
        int shelfY = 0;
        int shelfHeight = 0;
        for (FT_UInt index : indices)
        {
            FT_Load_Glyph(reference.face, index, FT_LOAD_NO_HINTING);
            FT_Render_Glyph(reference.face->glyph, FT_RENDER_MODE_NORMAL);
            const FT_Bitmap& bitmap = reference.face->glyph->bitmap;
            const int width = static_cast<int>(bitmap.width);
            const int height = static_cast<int>(bitmap.rows);
            const bool flipped = width > height;
            stored.resize(static_cast<size_t>(width) * height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const uint8_t value = bitmap.buffer[y * bitmap.pitch + x];
                    if (flipped)
                        stored[static_cast<size_t>(height) * (width - 1 - x) + (height - 1 - y)] = value;
                    else
                        stored[static_cast<size_t>(y) * width + x] = value;
                }
            const int storedWidth = flipped ? height : width;
            const int storedHeight = flipped ? width : height;
            if (shelfX + storedWidth + 1 > side)
            {
                shelfX = 0;
                shelfY += shelfHeight + 1;
                shelfHeight = 0;
            }
            if (!stored.empty())
                GetGfxDevice().UploadTextureSubData2D(texture->GetTextureID(), stored.data(),
                    storedWidth * storedHeight, 0, shelfX, shelfY, storedWidth, storedHeight, kTexFormatAlpha8,
                    TextureColorSpace(0));
            records.push_back(Record { Rectf(float(shelfX) / side, float(shelfY + storedHeight) / side,
                                           float(storedWidth) / side, -float(storedHeight) / side),
                Rectf(float(reference.face->glyph->bitmap_left), float(reference.face->glyph->bitmap_top), float(width),
                    -float(height)),
                float(reference.face->glyph->advance.x) / 64.0f, flipped });
            shelfX += storedWidth + 1;
            shelfHeight = std::max(shelfHeight, storedHeight);
        }
        benchmark::DoNotOptimize(records.data());
    }
}

// A long text of distinct glyphs many times over: words of 1 to 9 characters separated by
// spaces, kLongTextLength characters in all, whose letters take the glyph set's characters in
// turn, so every one of them is in it.
UTF16String MakeLongText(const std::vector<uint16_t>& glyphSet)
{
    std::vector<uint16_t> text;
    size_t next = 0;
    for (int i = 0; static_cast<int>(text.size()) < kLongTextLength; ++i)
    {
        const int letters = 1 + (i * 7) % 9;
        for (int k = 0; k < letters; ++k)
            text.push_back(glyphSet[next++ % glyphSet.size()]);
        text.push_back(' ');
    }
    text.resize(kLongTextLength);
    UTF16String borrowed;
    borrowed.BorrowCharacters(text.data(), kLongTextLength);
    UTF16String owned;
    owned.CopyString(borrowed);
    return owned;
}

// The glyph sets of the long text: the 26 small letters, or kNewGlyphs characters the font has.
std::vector<uint16_t> LongTextGlyphSet(FT_Face face, int64_t distinct)
{
    if (distinct == kNewGlyphs)
        return NewGlyphCharacters(face);
    std::vector<uint16_t> letters;
    for (uint16_t ch = 'a'; ch <= 'z'; ++ch)
        letters.push_back(ch);
    return letters;
}

// The long text of one glyph set, and a reference face with its glyph indices.
struct LongText
{
    ReferenceFace reference;
    std::vector<uint16_t> glyphSet;
    UTF16String text;
    std::vector<FT_UInt> indices;

    LongText(const std::vector<char>& bytes, int64_t distinct)
        : reference(bytes)
        , glyphSet(LongTextGlyphSet(reference.face, distinct))
        , text(MakeLongText(glyphSet))
        , indices(GlyphIndices(reference.face, glyphSet))
    {
    }
};

// The long text laid out from an empty atlas: every glyph in it rasterised, packed and written as
// the layout asks the font for the text, then its quads placed and wrapped.
void BM_Text_LayOutIntoEmptyAtlas(benchmark::State& state)
{
    TextScene& scene = TheTextScene();
    const LongText longText(scene.bytes, state.range(0));
    const UTF16String& text = longText.text;
    // Once first, so the atlas has grown to hold them all: each pass then starts from an empty
    // atlas of that size.
    scene.font->CacheFontForText(text.GetText(), text.GetLength());
    dynamic_array<UI::UIVertex> vertices(kMemTempAlloc);
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.font->ResetCachedTexture();
        scene.device.ClearCalls();
        state.ResumeTiming();
        LayOutOnce(*scene.font, text, vertices);
    }
}

// Reference: FreeType loading and rendering each glyph of the text once, then a plain word wrap of
// the text by the advances FreeType gave: each character's pen position, a word that passes the
// width carried to the next line.
void BM_Text_FreeTypeAndWrap(benchmark::State& state)
{
    TextScene& scene = TheTextScene();
    const LongText longText(scene.bytes, state.range(0));
    const ReferenceFace& reference = longText.reference;
    const std::vector<uint16_t>& glyphSet = longText.glyphSet;
    const UTF16String& text = longText.text;
    const std::vector<FT_UInt>& indices = longText.indices;
    const FT_UInt spaceIndex = FT_Get_Char_Index(reference.face, ' ');
    std::vector<float> advances(0x10000, 0.0f);
    std::vector<Vector2f> positions(static_cast<size_t>(text.GetLength()));
    const float lineHeight = float(reference.face->size->metrics.height) / 64.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        state.ResumeTiming();
        for (size_t i = 0; i < indices.size(); ++i)
        {
            FT_Load_Glyph(reference.face, indices[i], FT_LOAD_NO_HINTING);
            FT_Render_Glyph(reference.face->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(reference.face->glyph->bitmap.buffer);
            advances[glyphSet[i]] = std::floor(0.5f + float(reference.face->glyph->advance.x) / 64.0f);
        }
        FT_Load_Glyph(reference.face, spaceIndex, FT_LOAD_NO_HINTING);
        advances[' '] = std::floor(0.5f + float(reference.face->glyph->advance.x) / 64.0f);
        const uint16_t* chars = text.GetText();
        float x = 0.0f;
        float y = 0.0f;
        int wordStart = 0;
        float wordStartX = 0.0f;
        for (int i = 0; i < text.GetLength(); ++i)
        {
            const uint16_t ch = chars[i];
            if (ch == ' ')
            {
                positions[static_cast<size_t>(i)] = Vector2f(x, y);
                x += advances[ch];
                wordStart = i + 1;
                wordStartX = x;
                continue;
            }
            if (x + advances[ch] > kWrapWidth && wordStartX > 0.0f)
            {
                y += lineHeight;
                for (int k = wordStart; k < i; ++k)
                    positions[static_cast<size_t>(k)] = Vector2f(positions[static_cast<size_t>(k)].x - wordStartX, y);
                x -= wordStartX;
                wordStartX = 0.0f;
            }
            positions[static_cast<size_t>(i)] = Vector2f(x, y);
            x += advances[ch];
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
}

// The least the long text's layout into an empty atlas takes beside its rasterising: FreeType
// rendering each glyph once, then the layout's floor over the text (its glyphs found in the
// font's atlas, its quads, indices, cursors and advances written, its lines wrapped and aligned).
void BM_Text_FreeTypeAndLayoutFloor(benchmark::State& state)
{
    TextScene& scene = TheTextScene();
    const LongText longText(scene.bytes, state.range(0));
    const ReferenceFace& reference = longText.reference;
    const UTF16String& text = longText.text;
    const std::vector<FT_UInt>& indices = longText.indices;
    LayoutFloor floor(*scene.font, text);
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.font->CacheFontForText(text.GetText(), text.GetLength());
        state.ResumeTiming();
        for (FT_UInt index : indices)
        {
            FT_Load_Glyph(reference.face, index, FT_LOAD_NO_HINTING);
            FT_Render_Glyph(reference.face->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(reference.face->glyph->bitmap.buffer);
        }
        floor.Run();
        benchmark::DoNotOptimize(floor.vertices.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_Text_LayoutParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Text_PlaceQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Text_LayoutFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Text_CacheHits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Text_HashMapHits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Text_GUICalcSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Text_TMGenGet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Text_CalcSizeFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Text_CacheNewGlyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Text_FreeTypeRender)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Text_NewGlyphsFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Text_LayOutIntoEmptyAtlas)->Arg(26)->Arg(kNewGlyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Text_FreeTypeAndWrap)->Arg(26)->Arg(kNewGlyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Text_FreeTypeAndLayoutFloor)->Arg(26)->Arg(kNewGlyphs)->Unit(benchmark::kMicrosecond);

void PrintTextRatios(const RatioReporter& reporter)
{
    printf("\nengine time / reference time\n");
    struct Bound
    {
        const char* label;
        const char* measured;
        const char* reference;
        double bound;
        const char* differs;
    };
    const Bound bounds[] = {
        // Against the layout's floor: placing quads from the layout's own advances and line starts
        // leaves out the glyph look-ups, wrapping, indices and cursors the layout must make, which
        // alone take four times as long as the placing.
        { "paragraph layout", "BM_Text_LayoutParagraph", "BM_Text_LayoutFloor", 1.5,
            "the layout's least work written plainly in one pass: glyphs found and snapped (the text asked of the font "
            "only for a glyph it lacks), quads written moved down by the ascent, indices, cursors and advances "
            "written, lines aligned, wrapped words carried; no markup" },
        { "cache hits", "BM_Text_CacheHits", "BM_Text_HashMapHits", 1.5, nullptr },
        // Against the atlas's floor: rasterising alone leaves out the packing, the atlas writes and
        // the records every new glyph takes, which with shelves for packing stand at about 1.1 of it.
        { "new glyphs", "BM_Text_CacheNewGlyphs", "BM_Text_NewGlyphsFloor", 1.3,
            "rasterised, stored tight, placed on shelves, uploaded to the device and recorded" },
        // Against the style's floor: the cached mesh asked for alone leaves out the font, colour and
        // padding every CalcSize must take, which alone stand at about 1.2 of the mesh's look-up.
        { "label CalcSize", "BM_Text_GUICalcSize", "BM_Text_CalcSizeFloor", 1.3,
            "the font kept or found, the colour made, the cached mesh asked for and the padding added" },
        // Against FreeType and the layout's floor: a plain word wrap writes no quad, index or cursor,
        // and the layout's floor over the 10,000 characters alone takes about five times the wrap.
        { "long text, 26", "BM_Text_LayOutIntoEmptyAtlas/26", "BM_Text_FreeTypeAndLayoutFloor/26", 1.5,
            "each glyph rendered once by FreeType, then the layout's floor over the text: no packing or atlas writes" },
        { "long text, 500", "BM_Text_LayOutIntoEmptyAtlas/500", "BM_Text_FreeTypeAndLayoutFloor/500", 1.5,
            "each glyph rendered once by FreeType, then the layout's floor over the text: no packing or atlas writes" },
    };
    for (const Bound& line : bounds)
    {
        RatioSummary ratio;
        if (reporter.Ratio(line.measured, line.reference, ratio))
            printf("  %-17s %s  %.2f of bound %.1f%s\n", line.label, ratio.Text().c_str(), ratio.median / line.bound,
                line.bound, ReferenceDiffers(line.differs).c_str());
    }
    RatioSummary placing;
    if (reporter.Ratio("BM_Text_LayoutParagraph", "BM_Text_PlaceQuads", placing))
        printf("  %-17s %s%s\n", "layout/placing", placing.Text().c_str(),
            ReferenceDiffers(
                "places quads from the layout's advances and line starts: no wrapping, markup or atlas requests")
                .c_str());
    struct UnboundLine
    {
        const char* label;
        const char* measured;
        const char* reference;
    };
    const UnboundLine longTextWraps[] = {
        { "long/wrap, 26", "BM_Text_LayOutIntoEmptyAtlas/26", "BM_Text_FreeTypeAndWrap/26" },
        { "long/wrap, 500", "BM_Text_LayOutIntoEmptyAtlas/500", "BM_Text_FreeTypeAndWrap/500" },
    };
    for (const UnboundLine& line : longTextWraps)
    {
        RatioSummary longTextWrap;
        if (reporter.Ratio(line.measured, line.reference, longTextWrap))
            printf("  %-17s %s%s\n", line.label, longTextWrap.Text().c_str(),
                ReferenceDiffers("rasterises each glyph once and wraps pen positions: no packing, atlas writes, "
                                 "quads or indices")
                    .c_str());
    }
    RatioSummary rasterising;
    if (reporter.Ratio("BM_Text_CacheNewGlyphs", "BM_Text_FreeTypeRender", rasterising))
        printf("  %-17s %s%s\n", "glyphs/raster", rasterising.Text().c_str(),
            ReferenceDiffers("rasterises only: no packing, atlas writes or character records").c_str());
    RatioSummary mesh;
    if (reporter.Ratio("BM_Text_GUICalcSize", "BM_Text_TMGenGet", mesh))
        printf("  %-17s %s%s\n", "CalcSize/mesh", mesh.Text().c_str(),
            ReferenceDiffers("the cached mesh asked for alone: no font, image or padding of the style").c_str());
    RatioSummary floorOverReference;
    if (reporter.Ratio("BM_Text_CalcSizeFloor", "BM_Text_TMGenGet", floorOverReference))
        printf("  %-17s %s  (floor over reference TMGenGet)\n", "floor/reference", floorOverReference.Text().c_str());
}
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    return RunBenchmarksWithRatios(&argc, argv, PrintTextRatios);
}
