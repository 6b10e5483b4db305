#include "Modules/TextRendering/DynamicFontData.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontObjects.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileHelpers.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <set>

namespace TextRenderingPrivate
{
namespace
{
FT_Library s_FreeType = nullptr;
std::vector<std::string>* s_FontFolders = nullptr;
std::vector<std::string>* s_FallbackFamilies = nullptr;
typedef std::map<FontRef, OSFont> OSFontCatalogue;
OSFontCatalogue* s_OSFonts = nullptr;
// The folders to scan; the defaults until a platform setting or a test replaces them.
std::vector<std::string>* s_FolderSetting = nullptr;
std::vector<std::string>* s_FallbackSetting = nullptr;

const char* const kCanonicalStyleNames[4] = { "Regular", "Bold", "Italic", "Bold Italic" };

bool HasFontExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension == "ttf" || extension == "ttc" || extension == "otf" || extension == "dfont";
}

void DropCatalogue()
{
    VELTO_DELETE(s_OSFonts, kMemFont);
    s_OSFonts = nullptr;
    FacesChanged();
}

} // namespace

unsigned EngineStyleFromFreeType(unsigned long styleFlags)
{
    unsigned style = 0;
    if ((styleFlags & FT_STYLE_FLAG_ITALIC) != 0)
        style |= 2;
    if ((styleFlags & FT_STYLE_FLAG_BOLD) != 0)
        style |= 1;
    return style;
}

std::vector<std::string> DefaultFontFolders()
{
    // The TV's own system-font folder (none on this machine), the two the TV scans, then Debian's
    // leaf folders of the packaged fonts, since folders are listed without descending.
    return { "/usr/share/fonts", "/usr/share/fallback_fonts", "/usr/share/fonts/truetype/liberation2",
        "/usr/share/fonts/truetype/dejavu" };
}

std::vector<std::string> DefaultFallbackFamilies()
{
    return { "Liberation Sans", "DejaVu Sans" };
}

void SetFontFolders(const std::vector<std::string>& folders)
{
    VELTO_DELETE(s_FolderSetting, kMemFont);
    s_FolderSetting = VELTO_NEW(std::vector<std::string>, kMemFont)(folders);
    DropCatalogue();
}

const std::vector<std::string>& GetFontFolders()
{
    if (s_FolderSetting == nullptr)
        s_FolderSetting = VELTO_NEW(std::vector<std::string>, kMemFont)(DefaultFontFolders());
    return *s_FolderSetting;
}

void SetFallbackFamilies(const std::vector<std::string>& families)
{
    VELTO_DELETE(s_FallbackSetting, kMemFont);
    s_FallbackSetting = VELTO_NEW(std::vector<std::string>, kMemFont)(families);
    if (s_FallbackFamilies != nullptr)
        s_FallbackFamilies->clear();
    DropCatalogue();
}

bool SetFaceCharSize(FT_Face face, long height26Dot6)
{
    // The face's client slot holds the size last set (null: none yet, or a refused one).
    void* const memo = reinterpret_cast<void*>(static_cast<intptr_t>(height26Dot6));
    if (face->generic.data == memo && memo != nullptr)
        return true;
    const bool set = FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(height26Dot6), 72, 72) == 0;
    face->generic.data = set ? memo : nullptr;
    return set;
}

FT_Library GetFreeTypeLibrary()
{
    return s_FreeType;
}

void InitializeFontFaces()
{
    if (s_FontFolders == nullptr)
        s_FontFolders = VELTO_NEW(std::vector<std::string>, kMemFont)();
    if (s_FallbackFamilies == nullptr)
        s_FallbackFamilies = VELTO_NEW(std::vector<std::string>, kMemFont)();
    if (s_FreeType == nullptr && FT_Init_FreeType(&s_FreeType) != 0)
    {
        s_FreeType = nullptr;
        ErrorString("Could not initialize FreeType");
    }
}

void CleanupFontFaces()
{
    CleanupGlyphConversionBitmap();
    if (s_FreeType != nullptr)
        FT_Done_FreeType(s_FreeType);
    s_FreeType = nullptr;
    DropCatalogue();
    VELTO_DELETE(s_FontFolders, kMemFont);
    s_FontFolders = nullptr;
    VELTO_DELETE(s_FallbackFamilies, kMemFont);
    s_FallbackFamilies = nullptr;
}

const std::vector<std::string>& GetFallbackFamilies()
{
    if (s_FallbackFamilies == nullptr)
        s_FallbackFamilies = VELTO_NEW(std::vector<std::string>, kMemFont)();
    if (s_FallbackFamilies->empty())
        *s_FallbackFamilies = s_FallbackSetting != nullptr ? *s_FallbackSetting : DefaultFallbackFamilies();
    return *s_FallbackFamilies;
}

void GetFontPaths(std::vector<std::string>& paths)
{
    paths.clear();
    if (s_FontFolders == nullptr)
        s_FontFolders = VELTO_NEW(std::vector<std::string>, kMemFont)();
    *s_FontFolders = GetFontFolders();
    for (const std::string& folder : *s_FontFolders)
    {
        std::set<std::string> entries;
        if (!GetFolderContentsAtPath(folder, kEnumerateAll, entries))
            continue;
        for (const std::string& entry : entries)
            if (HasFontExtension(entry))
                paths.push_back(entry);
    }
}

bool GetFontMetadata(const std::string& path, std::string& family, std::string& styleName, unsigned& styleFlags,
    unsigned& faceFlags, int faceIndex, int& faceCount)
{
    if (s_FreeType == nullptr)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(s_FreeType, path.c_str(), faceIndex, &face) != 0)
        return false;
    const bool named = face->family_name != nullptr;
    if (named)
    {
        family = face->family_name;
        styleName = face->style_name != nullptr ? face->style_name : "";
        styleFlags = static_cast<unsigned>(face->style_flags);
        faceFlags = static_cast<unsigned>(face->face_flags);
        faceCount = static_cast<int>(face->num_faces);
    }
    FT_Done_Face(face);
    return named;
}

void ReadFontFileAndAddToCache(const std::string& path)
{
    if (s_OSFonts == nullptr)
        s_OSFonts = VELTO_NEW(OSFontCatalogue, kMemFont)();
    int faceCount = 1;
    for (int i = 0; i < faceCount; ++i)
    {
        std::string family;
        std::string styleName;
        unsigned styleFlags = 0;
        unsigned faceFlags = 0;
        if (!GetFontMetadata(path, family, styleName, styleFlags, faceFlags, i, faceCount))
            continue;
        if ((faceFlags & FT_FACE_FLAG_SCALABLE) == 0)
            continue;
        AddFaceToCatalogue(
            *s_OSFonts, FontRef(family, EngineStyleFromFreeType(styleFlags)), OSFont { path, i }, styleName);
    }
}

void AddFaceToCatalogue(
    std::map<FontRef, OSFont>& catalogue, const FontRef& key, const OSFont& face, const std::string& styleName)
{
    std::map<FontRef, OSFont>::iterator found = catalogue.find(key);
    if (found == catalogue.end())
    {
        catalogue[key] = face;
        return;
    }
    if (found->second.index == face.index && found->second.path == face.path)
        return;
    // Only a face of the style's own name displaces an earlier one (not a medium or condensed cut).
    if (styleName == kCanonicalStyleNames[key.style & 3])
        found->second = face;
}

const std::map<FontRef, OSFont>& GetOSFontCatalogue()
{
    if (s_OSFonts == nullptr)
    {
        s_OSFonts = VELTO_NEW(OSFontCatalogue, kMemFont)();
        std::vector<std::string> paths;
        GetFontPaths(paths);
        for (const std::string& path : paths)
            ReadFontFileAndAddToCache(path);
    }
    return *s_OSFonts;
}

DynamicFontData::~DynamicFontData()
{
    for (std::map<FontRef, FT_Face>::value_type& entry : m_Faces)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
    // Other fonts' searches may hold these faces through their fallback fonts.
    if (!m_Faces.empty())
        FacesChanged();
}

void DynamicFontData::AddFace(const FontRef& ref, FT_Face face)
{
    FacesChanged();
    std::map<FontRef, FT_Face>::iterator found = m_Faces.find(ref);
    if (found != m_Faces.end())
    {
        if (found->second != nullptr)
            FT_Done_Face(found->second);
        found->second = face;
        return;
    }
    m_Faces[ref] = face;
}

FT_Face DynamicFontData::GetFaceForFontRef(const FontRef& ref, const std::vector<PPtr<Font>>& fallbackFonts)
{
    std::map<FontRef, FT_Face>::iterator own = m_Faces.find(ref);
    if (own != m_Faces.end())
        return own->second;
    // Fallback fonts one level deep: their own fallbacks are not consulted.
    for (const PPtr<Font>& pointer : fallbackFonts)
    {
        Font* fallback = pointer;
        if (fallback == nullptr || &fallback->GetDynamicFontData() == this)
            continue;
        std::map<FontRef, FT_Face>& faces = fallback->GetDynamicFontData().m_Faces;
        std::map<FontRef, FT_Face>::iterator found = faces.find(ref);
        if (found != faces.end())
            return found->second;
    }
    return GetFaceForFontRefFromOSFonts(ref);
}

FT_Face DynamicFontData::GetFaceForFontRefFromOSFonts(const FontRef& ref)
{
    const std::map<FontRef, OSFont>& catalogue = GetOSFontCatalogue();
    std::map<FontRef, OSFont>::const_iterator found = catalogue.find(ref);
    if (found == catalogue.end() || s_FreeType == nullptr)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(s_FreeType, found->second.path.c_str(), found->second.index, &face) != 0)
        face = nullptr;
    // A file that no longer opens keeps its key empty for the rest of the font's life.
    m_Faces[ref] = face;
    return face;
}

FT_Face DynamicFontData::GetFaceForCharacterIfAvailableInFont(
    const FontRef& ref, const std::vector<PPtr<Font>>& fallbackFonts, unsigned ch)
{
    FT_Face face = GetFaceForFontRef(ref, fallbackFonts);
    if (face != nullptr && FT_Get_Char_Index(face, ch) != 0)
        return face;
    if (ref.style != 0)
    {
        face = GetFaceForFontRef(FontRef(ref.family, 0), fallbackFonts);
        if (face != nullptr && FT_Get_Char_Index(face, ch) != 0)
            return face;
    }
    return nullptr;
}

FT_Face DynamicFontData::GetFaceForCharacter(
    const std::vector<std::string>& names, const std::vector<PPtr<Font>>& fallbackFonts, unsigned style, unsigned ch)
{
    const std::vector<std::string>& families = GetFallbackFamilies();
    const size_t steps = CharacterSearchStepCount(names.size(), families.size());
    for (size_t step = 0; step < steps; ++step)
    {
        FontRef key;
        if (!CharacterSearchStep(names, families, style, step, key))
            continue;
        FT_Face face = GetFaceForFontRef(key, fallbackFonts);
        if (face != nullptr && FT_Get_Char_Index(face, ch) != 0)
            return face;
    }
    return nullptr;
}

FT_Face DynamicFontData::FindFaceForCharacter(
    const std::vector<std::string>& names, const std::vector<PPtr<Font>>& fallbackFonts, unsigned style, unsigned ch)
{
    return m_Searches.Find(*this, names, fallbackFonts, style, ch);
}

bool DynamicFontData::GetFontMetricsForFace(const std::vector<std::string>& names, int size,
    const std::vector<PPtr<Font>>& fallbackFonts, float& ascent, float& lineSpacing)
{
    for (const std::string& name : names)
    {
        FT_Face face = GetFaceForFontRef(FontRef(name, 0), fallbackFonts);
        if (face == nullptr)
            continue;
        // At 72 dpi a size in points is the same request as that size in pixels.
        SetFaceCharSize(face, static_cast<long>(size) * 64);
        const float scale = static_cast<float>(face->size->metrics.y_ppem) / face->units_per_EM;
        ascent = face->ascender * scale;
        lineSpacing = face->height * scale;
        return true;
    }
    return false;
}

void Font::GetOSFontNames(std::vector<std::string>& names)
{
    static const char* const kSuffixes[4] = { "", " Bold", " Italic", " Bold Italic" };
    for (const std::map<FontRef, OSFont>::value_type& entry : GetOSFontCatalogue())
        names.push_back(entry.first.family + kSuffixes[entry.first.style & 3]);
}

void Font::SetupDynamicFont()
{
    // Names and fallback fonts may have been read or set since the last searches.
    m_DynamicData->ForgetCharacterSearches();
    if (!m_FontData.empty() && !m_DynamicData->HasFaces())
    {
        FT_Face face = nullptr;
        const FT_Byte* bytes = reinterpret_cast<const FT_Byte*>(m_FontData.data());
        if (s_FreeType == nullptr
            || FT_New_Memory_Face(s_FreeType, bytes, static_cast<FT_Long>(m_FontData.size()), 0, &face) != 0)
        {
            TEXT_ERROR_OBJECT("Failed to load font from memory", this);
        }
        else
        {
            const std::string family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
            if (m_FontNames.empty() || m_FontNames[0] != family)
                m_FontNames.insert(m_FontNames.begin(), family);
            const unsigned style = EngineStyleFromFreeType(face->style_flags);
            m_DynamicData->AddFace(FontRef(family, style), face);
            // The embedded face answers requests for the plain style too.
            FT_Face plain = nullptr;
            if (style != 0
                && FT_New_Memory_Face(s_FreeType, bytes, static_cast<FT_Long>(m_FontData.size()), 0, &plain) == 0)
                m_DynamicData->AddFace(FontRef(family, 0), plain);
        }
    }
    if (m_Ascent == 0.0f)
    {
        if (!m_DynamicData->GetFontMetricsForFace(m_FontNames, m_FontSize, m_FallbackFonts, m_Ascent, m_LineSpacing))
            m_DynamicData->GetFontMetricsForFace(
                GetFallbackFamilies(), m_FontSize, m_FallbackFonts, m_Ascent, m_LineSpacing);
    }
}
} // namespace TextRenderingPrivate
