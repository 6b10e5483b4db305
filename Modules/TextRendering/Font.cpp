#include "Modules/TextRendering/Font.h"

#include "Modules/TextRendering/DynamicFontData.h"
#include "Modules/TextRendering/FontObjects.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Objects/Managers/TimeSource.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Serialization/AllowNameConversion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>

IMPLEMENT_OBJECT_SERIALIZE(TextRenderingPrivate::Font)
IMPLEMENT_OBJECT_CLASS(TextRenderingPrivate::Font)

Texture* TextRendering::Font::GetTexture() const
{
    if (Texture* texture = m_Texture)
        return texture;
    if (Velto::Material* material = m_DefaultMaterial)
        return material->GetTexture(RavidoDev::FastPropertyName("_MainTex"));
    return nullptr;
}

float TextRendering::Font::GetLineSpacing(int size) const
{
    if (size == 0 || m_FontSize == 0)
        return m_LineSpacing;
    return std::min(size, TextRenderingPrivate::kMaxFontSize) * m_LineSpacing / m_FontSize;
}

namespace TextRenderingPrivate
{
Font::Font(MemLabelIdentifier label, ObjectCreationMode mode)
    : TextRendering::Font(label, mode)
{
    m_DynamicData = VELTO_NEW(DynamicFontData, kMemFont)();
    m_TexturePositions.push_back(TexturePosition { 0, 0 });
    m_CurrentTexturePosition = 0;
}

Font::~Font()
{
    ThreadedCleanup();
}

void Font::ThreadedCleanup()
{
    VELTO_DELETE(m_DynamicData, kMemFont);
    m_DynamicData = nullptr;
}

void Font::Reset()
{
    Super::Reset();
    m_LineSpacing = 0.1f;
    m_Tracking = 1.0f;
}

void Font::InitializeClass()
{
    InitializeFontFaces();
    RegisterAllowNameConversion("CharacterInfo", "width", "advance");
}

void Font::CleanupClass()
{
    CleanupFontFaces();
}

int Font::NormalizeSize(int size) const
{
    if (size == m_FontSize)
        return 0;
    return std::min(size, kMaxFontSize);
}

bool Font::NormalizeLookup(int& size, unsigned& style) const
{
    size = NormalizeSize(size);
    return IsDynamic() || (size == 0 && style == 0);
}

void Font::NormalizeRequest(int& size, unsigned& style) const
{
    size = NormalizeSize(size);
    if (IsDynamic() || (size == 0 && style == 0))
        return;
    TEXT_WARNING_OBJECT("Font size and style overrides are only supported for dynamic fonts.", this);
    size = 0;
    style = 0;
}

unsigned Font::GetGlyphNo(unsigned ch) const
{
    if (m_ConvertCase == kUpperCase)
    {
        ch &= 0xFF;
        if (ch >= 'a' && ch <= 'z')
            ch -= 'a' - 'A';
    }
    else if (m_ConvertCase == kLowerCase)
    {
        ch &= 0xFF;
        if (ch >= 'A' && ch <= 'Z')
            ch += 'a' - 'A';
    }
    return ch - static_cast<unsigned>(m_AsciiStartOffset);
}

const Font::CharacterInfo* Font::FindCharacter(unsigned ch, int size, unsigned style) const
{
    return const_cast<Font*>(this)->FindCharacterMutable(ch, size, style);
}

Font::CharacterInfo* Font::FindCharacterMutable(unsigned ch, int size, unsigned style)
{
    NormalizeRequest(size, style);
    return const_cast<CharacterInfo*>(FindNormalizedCharacterInTables(ch, size, style));
}

const Font::CharacterInfo* Font::FindNormalizedCharacterInTables(unsigned ch, int size, unsigned style) const
{
    const unsigned index = GetGlyphNo(ch);
    if (index <= 255 && size == 0 && style == 0 && m_AsciiCharacterCache[index].advance != 0.0f)
        return &m_AsciiCharacterCache[index];
    CharacterInfo key;
    key.index = index;
    key.size = size;
    key.style = style;
    CharacterInfos::const_iterator found
        = std::lower_bound(m_UnicodeCharacterCache.begin(), m_UnicodeCharacterCache.end(), key);
    if (found != m_UnicodeCharacterCache.end() && !(key < *found))
        return &*found;
    if (index <= 255 && size == 0 && style == 0)
        return &m_AsciiCharacterCache[index];
    return nullptr;
}

float Font::GetCharacterAdvance(unsigned ch, int size, unsigned style) const
{
    return GetAdvance(FindCharacter(ch, size, style));
}

void Font::GetCharacterRenderInfo(unsigned ch, int size, unsigned style, Rectf& vert, Rectf& uv, bool& flipped) const
{
    GetCharacterRenderInfoAndAdvance(ch, size, style, vert, uv, flipped);
}

float Font::GetCharacterRenderInfoAndAdvance(
    unsigned ch, int size, unsigned style, Rectf& vert, Rectf& uv, bool& flipped) const
{
    return GetRenderInfoAndAdvance(FindCharacter(ch, size, style), vert, uv, flipped);
}

bool Font::HasCharacter(unsigned ch, int size, unsigned style)
{
    if (IsDynamic())
        return HasCharacterDynamic(ch);
    return HasCharacterInTexture(ch, size, style);
}

bool Font::HasCharacterInTexture(unsigned ch, int size, unsigned style)
{
    CharacterInfo* info = FindCharacterMutable(ch, size, style);
    // An ASCII slot never filled has advance 0: no character.
    if (info == nullptr || info->advance == 0.0f)
        return false;
    info->lastUsedInFrame = GetTimeSource().GetFrameCount();
    return true;
}

int Font::GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width, int size, unsigned style)
{
    CacheFontForText(text.GetText(), text.GetLength(), size, 1.0f, style);
    float sum = 0.0f;
    int count = 0;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const float advance = GetCharacterAdvance(text.GetText()[i], size, style);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        if (sum > width)
            break;
        ++count;
    }
    return count;
}

void Font::SetFontNames(const std::vector<std::string>& names)
{
    if (!IsDynamic())
    {
        TEXT_ERROR_OBJECT("Font.names can only be set for dynamic fonts.", this);
        return;
    }
    if (names == m_FontNames)
        return;
    m_FontNames = names;
    m_DynamicData->ForgetCharacterSearches();
    ResetCachedTexture();
}

std::vector<PPtr<Font>>& Font::GetFallbackFonts()
{
    m_DynamicData->ForgetCharacterSearches();
    return m_FallbackFonts;
}

void Font::CacheRects()
{
    ++m_GlyphTablesVersion;
    for (CharacterInfo& slot : m_AsciiCharacterCache)
        slot = CharacterInfo();
    m_UnicodeCharacterCache.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& entry = m_CharacterRects[i];
        if (entry.index == 0xFFFFFFFFu)
            entry.index = static_cast<unsigned>(i);
        AddRectToCache(entry);
    }
}

void Font::AddRectToCache(CharacterInfo& entry)
{
    ++m_GlyphTablesVersion;
    if (entry.index < 256 && entry.size == 0 && entry.style == 0)
    {
        m_AsciiCharacterCache[entry.index] = entry;
        return;
    }
    CharacterInfos::iterator place
        = std::lower_bound(m_UnicodeCharacterCache.begin(), m_UnicodeCharacterCache.end(), entry);
    if (place != m_UnicodeCharacterCache.end() && !(entry < *place))
        return;
    m_UnicodeCharacterCache.insert(place, entry);
}

void Font::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_PixelScale < 0.0f)
    {
        // A grid font converted on load: its cells become pixels of the texture.
        Texture* texture = m_Texture;
        m_PixelScale = texture != nullptr ? -m_PixelScale / texture->GetDataWidth() : 1.0f;
        for (CharacterInfo& info : m_CharacterRects)
        {
            info.vert = Rectf(0.0f, 0.0f, 1.0f / m_PixelScale, -1.0f / m_PixelScale);
            info.advance /= m_PixelScale;
        }
        m_LineSpacing /= m_PixelScale;
    }
    CacheRects();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            TEXT_ERROR_OBJECT("Font does not contain font names!", this);
            m_FontNames.push_back("Arial");
        }
        SetupDynamicFont();
        ResetCachedTexture();
        if (mode == kDefaultAwakeFromLoad || (mode & kDidLoadFromDisk) != 0)
            InvokeFontTextureRebuiltCallback();
    }
    if ((mode & kDidLoadFromDisk) == 0)
        ApplyToMeshes();
}

Font* Font::CreateDynamicFont(const std::vector<std::string>& names, int size)
{
    Font* font = CreateFontObject<Font>();
    Texture2D* texture = CreateFontObject<Texture2D>();
    Velto::Material* material = CreateFontObject<Velto::Material>();
    if (!names.empty())
    {
        font->SetName(names[0].c_str());
        texture->SetName(names[0].c_str());
        material->SetName(names[0].c_str());
    }
    font->m_ConvertCase = kDynamicFont;
    font->m_FontNames = names;
    font->m_Texture = texture;
    font->m_FontSize = std::min(size, kMaxFontSize);
    font->m_DefaultMaterial = material;
    font->SetupDynamicFont();
    font->ResetCachedTexture();
    if (Shader* shader = GetBuiltinFontShader())
        material->SetShader(shader);
    material->SetTexture(RavidoDev::FastPropertyName("_MainTex"), texture);
    return font;
}

void Font::LoadAllFonts()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    Object::FindObjectsOfType(GetClassIDStatic(), fonts);
    for (Object* object : fonts)
        static_cast<Font*>(object)->ResetCachedTexture();
    ApplyToMeshes();
}

namespace
{
FontTextureRebuiltCallback s_TextureRebuiltCallback = nullptr;
} // namespace

void SetFontTextureRebuiltCallback(FontTextureRebuiltCallback callback)
{
    s_TextureRebuiltCallback = callback;
}

void Font::InvokeFontTextureRebuiltCallback()
{
    if (s_TextureRebuiltCallback != nullptr)
        s_TextureRebuiltCallback(*this);
}
} // namespace TextRenderingPrivate

void RegisterClass_Font()
{
    Object::RegisterInitializeClassCallback(kClassIDFont, &TextRenderingPrivate::Font::RegisterClass,
        &TextRenderingPrivate::Font::InitializeClass, nullptr, &TextRenderingPrivate::Font::CleanupClass);
}
