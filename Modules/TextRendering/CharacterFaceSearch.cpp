#include "Modules/TextRendering/CharacterFaceSearch.h"

#include "Modules/TextRendering/DynamicFontData.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace TextRenderingPrivate
{
namespace
{
// Four steps for each name, two for each fallback family.
const size_t kNameSteps = 4;
const size_t kFamilySteps = 2;

unsigned s_FaceGeneration = 0;
} // namespace

bool DeriveStyledName(const std::string& name, unsigned style, FontRef& derived)
{
    derived = FontRef(name, style);
    bool changed = false;
    const size_t bold = derived.family.find(" Bold");
    if (bold != std::string::npos)
    {
        derived.family.erase(bold, 5);
        derived.style |= 1;
        changed = true;
    }
    const size_t italic = derived.family.find(" Italic");
    if (italic != std::string::npos)
    {
        derived.family.erase(italic, 7);
        derived.style |= 2;
        changed = true;
    }
    return changed;
}

size_t CharacterSearchStepCount(size_t nameCount, size_t familyCount)
{
    return nameCount * kNameSteps + familyCount * kFamilySteps;
}

bool CharacterSearchStep(const std::vector<std::string>& names, const std::vector<std::string>& families,
    unsigned style, size_t step, FontRef& key)
{
    if (step < names.size() * kNameSteps)
    {
        const std::string& name = names[step / kNameSteps];
        switch (step % kNameSteps)
        {
        case 0:
            key = FontRef(name, style);
            return true;
        case 1:
            key = FontRef(name, 0);
            return style != 0;
        default:
            // A derived style always has a style bit, so its plain try always follows it.
            if (!DeriveStyledName(name, style, key))
                return false;
            if (step % kNameSteps == 3)
                key.style = 0;
            return true;
        }
    }
    step -= names.size() * kNameSteps;
    if (step >= families.size() * kFamilySteps)
        return false;
    const bool plainTry = step % kFamilySteps == 1;
    key = FontRef(families[step / kFamilySteps], plainTry ? 0 : style);
    return !plainTry || style != 0;
}

void FacesChanged()
{
    ++s_FaceGeneration;
}

FT_Face CharacterFaceSearches::Find(DynamicFontData& data, const std::vector<std::string>& names,
    const std::vector<PPtr<Font>>& fallbackFonts, unsigned style, unsigned ch)
{
    if (m_Generation != s_FaceGeneration || m_NameCount != names.size() || m_FallbackCount != fallbackFonts.size())
    {
        Forget();
        m_Generation = s_FaceGeneration;
        m_NameCount = names.size();
        m_FallbackCount = fallbackFonts.size();
    }
    std::vector<Search>::iterator search = std::find_if(
        m_Searches.begin(), m_Searches.end(), [style](const Search& candidate) { return candidate.style == style; });
    if (search == m_Searches.end())
    {
        m_Searches.push_back(Search());
        search = m_Searches.end() - 1;
        search->style = style;
    }
    // A face met earlier answers before any later step could: it stands earlier in the order.
    for (FT_Face face : search->faces)
        if (FT_Get_Char_Index(face, ch) != 0)
            return face;
    const std::vector<std::string>& families = GetFallbackFamilies();
    const size_t steps = CharacterSearchStepCount(names.size(), families.size());
    while (search->nextStep < steps)
    {
        FontRef key;
        if (!CharacterSearchStep(names, families, style, search->nextStep++, key))
            continue;
        FT_Face face = data.GetFaceForFontRef(key, fallbackFonts);
        // A fallback font loaded by its reference may have set its faces up meanwhile: what was met
        // may be gone, so this search takes the whole order afresh and the next one starts over.
        if (m_Generation != s_FaceGeneration)
            return data.GetFaceForCharacter(names, fallbackFonts, style, ch);
        if (face == nullptr || std::find(search->faces.begin(), search->faces.end(), face) != search->faces.end())
            continue;
        search->faces.push_back(face);
        if (FT_Get_Char_Index(face, ch) != 0)
            return face;
    }
    return nullptr;
}

void CharacterFaceSearches::Forget()
{
    m_Searches.clear();
}

size_t CharacterFaceSearches::GetStepsTaken(unsigned style) const
{
    for (const Search& search : m_Searches)
        if (search.style == style)
            return search.nextStep;
    return 0;
}
} // namespace TextRenderingPrivate
