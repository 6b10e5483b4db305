#pragma once

#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstddef>
#include <string>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;

namespace TextRenderingPrivate
{
class DynamicFontData;
class Font;
struct FontRef;

// " Bold" and " Italic" in a name become style bits added to the style; false when it has neither.
bool DeriveStyledName(const std::string& name, unsigned style, FontRef& derived);

// The keys a search for a character's face tries, in order: for each name, (name, style), then
// (name, 0) when the style is not plain, then the name's derived key and (derived family, 0); then
// for each fallback family, (family, style) and (family, 0) when the style is not plain. The first
// face of them with the character's glyph answers. A step without a key (the plain style's second
// try, a name without style words) gives false.
size_t CharacterSearchStepCount(size_t nameCount, size_t familyCount);
bool CharacterSearchStep(const std::vector<std::string>& names, const std::vector<std::string>& families,
    unsigned style, size_t step, FontRef& key);

// Something a search may have met changed: a face was added, replaced or closed, or the installed
// fonts or the fallback families changed. Every font's remembered searches start over.
void FacesChanged();

// The searches one font has made, per style: the distinct faces their steps gave, in search order,
// and the next step not yet taken. Each step is taken once, and only when a search gets that far, so
// a character that no face has costs a glyph look-up in each face found, however many names the font
// lists. The searches hold for the names and fallback fonts they were made with: the font forgets
// them when those change.
class CharacterFaceSearches
{
public:
    FT_Face Find(DynamicFontData& data, const std::vector<std::string>& names,
        const std::vector<PPtr<Font>>& fallbackFonts, unsigned style, unsigned ch);
    void Forget();
    // The steps the style's search has taken since the searches were last forgotten.
    size_t GetStepsTaken(unsigned style) const;

private:
    struct Search
    {
        unsigned style = 0;
        size_t nextStep = 0;
        std::vector<FT_Face> faces;
    };
    std::vector<Search> m_Searches;
    unsigned m_Generation = 0;
    size_t m_NameCount = 0;
    size_t m_FallbackCount = 0;
};
} // namespace TextRenderingPrivate
