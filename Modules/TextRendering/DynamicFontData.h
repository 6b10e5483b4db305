#pragma once

#include "Modules/TextRendering/CharacterFaceSearch.h"
#include "Modules/TextRendering/RequestFaces.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <map>
#include <string>
#include <vector>

// FreeType's own handle type, declared as FreeType declares it so this header needs none of it.
typedef struct FT_LibraryRec_* FT_Library;

namespace TextRenderingPrivate
{
class Font;

// A family and style bits (1 bold, 2 italic), ordered by name, then style.
struct FontRef
{
    std::string family;
    unsigned style = 0;

    FontRef() = default;
    FontRef(const std::string& name, unsigned styleBits)
        : family(name)
        , style(styleBits)
    {
    }
    bool operator<(const FontRef& other) const
    {
        const int order = family.compare(other.family);
        return order != 0 ? order < 0 : style < other.style;
    }
};

// A font file on the device and the face inside it.
struct OSFont
{
    std::string path;
    int index = 0;
};

// The FreeType faces of one font, opened lazily and closed with it.
class DynamicFontData
{
public:
    DynamicFontData() = default;
    ~DynamicFontData();
    DynamicFontData(const DynamicFontData&) = delete;
    DynamicFontData& operator=(const DynamicFontData&) = delete;

    FT_Face GetFaceForFontRef(const FontRef& ref, const std::vector<PPtr<Font>>& fallbackFonts);
    FT_Face GetFaceForFontRefFromOSFonts(const FontRef& ref);
    FT_Face GetFaceForCharacterIfAvailableInFont(
        const FontRef& ref, const std::vector<PPtr<Font>>& fallbackFonts, unsigned ch);
    // The first face in the search order (CharacterFaceSearch.h) with a glyph for the character.
    FT_Face GetFaceForCharacter(const std::vector<std::string>& names, const std::vector<PPtr<Font>>& fallbackFonts,
        unsigned style, unsigned ch);
    // The same answer from the font's remembered searches: the font gives its own names and fallback
    // fonts, and forgets the searches when it changes them.
    FT_Face FindFaceForCharacter(const std::vector<std::string>& names, const std::vector<PPtr<Font>>& fallbackFonts,
        unsigned style, unsigned ch);
    void ForgetCharacterSearches() { m_Searches.Forget(); }
    const CharacterFaceSearches& GetCharacterSearches() const { return m_Searches; }
    bool GetFontMetricsForFace(const std::vector<std::string>& names, int size,
        const std::vector<PPtr<Font>>& fallbackFonts, float& ascent, float& lineSpacing);

    bool HasFaces() const { return !m_Faces.empty(); }
    // Keeps a face under the key (an existing one is closed first).
    void AddFace(const FontRef& ref, FT_Face face);

private:
    std::map<FontRef, FT_Face> m_Faces;
    CharacterFaceSearches m_Searches;
};

// Sets a face's size (26.6 points at 72 dpi, so pixels) unless it is already the size the face was
// last set to: FreeType redoes its scaling on every call. Every size the engine sets on its faces
// goes through here, so the size remembered in the face stays right. False when FreeType refuses.
bool SetFaceCharSize(FT_Face face, long height26Dot6);

// The process-wide FreeType library (null when it could not start).
FT_Library GetFreeTypeLibrary();
// Font class start and stop: the library, the folder and fallback lists, the catalogue.
void InitializeFontFaces();
void CleanupFontFaces();
// Frees the process-wide bitmap glyphs are converted into (FontAtlas.cpp).
void CleanupGlyphConversionBitmap();

// Files with the font extensions in the platform's font folders, folder by folder.
void GetFontPaths(std::vector<std::string>& paths);
// The catalogue of installed faces (built on first use).
const std::map<FontRef, OSFont>& GetOSFontCatalogue();
void ReadFontFileAndAddToCache(const std::string& path);
// A face found in a file: a new key is added; a known one is replaced only by a face whose style
// name is its style's own ("Regular", "Bold", "Italic", "Bold Italic").
void AddFaceToCatalogue(
    std::map<FontRef, OSFont>& catalogue, const FontRef& key, const OSFont& face, const std::string& styleName);
bool GetFontMetadata(const std::string& path, std::string& family, std::string& styleName, unsigned& styleFlags,
    unsigned& faceFlags, int faceIndex, int& faceCount);
const std::vector<std::string>& GetFallbackFamilies();
// FreeType's style flags (italic 1, bold 2) as engine style bits (bold 1, italic 2).
unsigned EngineStyleFromFreeType(unsigned long styleFlags);

// Platform settings, swapped by tests: the font folders scanned and the fallback families. Setting
// either drops the catalogue, which the next lookup rebuilds.
void SetFontFolders(const std::vector<std::string>& folders);
const std::vector<std::string>& GetFontFolders();
void SetFallbackFamilies(const std::vector<std::string>& families);
// The values of this platform.
std::vector<std::string> DefaultFontFolders();
std::vector<std::string> DefaultFallbackFamilies();
} // namespace TextRenderingPrivate
