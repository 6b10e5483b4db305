#include "Runtime/Shaders/VeltoPropertySheet.h"

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cstring>

namespace
{
template<class Map>
std::vector<std::pair<RavidoDev::FastPropertyName, typename Map::mapped_type>> SortByNameText(const Map& map)
{
    std::vector<std::pair<RavidoDev::FastPropertyName, typename Map::mapped_type>> sorted(map.begin(), map.end());
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const auto& a, const auto& b) { return strcmp(a.first.GetName(), b.first.GetName()) < 0; });
    return sorted;
}

// A texture entry's scale and offset as its "_ST" companion holds them, (1, 1, 0, 0) without one.
Vector4f TextureScaleOffset(const ShaderPropertySheet& sheet, int index)
{
    const ShaderPropertySheet::TextureProperty& texture
        = sheet.GetValueAt<ShaderPropertySheet::TextureProperty>(sheet.GetValueOffset(index));
    if (texture.scaleOffsetValue < 0)
        return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    return sheet.GetValueAt<Vector4f>(texture.scaleOffsetValue);
}
} // namespace

std::vector<std::pair<RavidoDev::FastPropertyName, VeltoPropertySheet::VeltoTexEnv>>
VeltoPropertySheet_MakeSortedTexEnvs(const VeltoPropertySheet::TexEnvMap& map)
{
    return SortByNameText(map);
}

std::vector<std::pair<RavidoDev::FastPropertyName, float>> VeltoPropertySheet_MakeSortedFloats(
    const VeltoPropertySheet::FloatMap& map)
{
    return SortByNameText(map);
}

std::vector<std::pair<RavidoDev::FastPropertyName, ColorRGBAf>> VeltoPropertySheet_MakeSortedColors(
    const VeltoPropertySheet::ColorMap& map)
{
    return SortByNameText(map);
}

bool VeltoPropertySheet::AddNewRavidodevProps(const ShaderPropertySheet& shaderDefaults)
{
    bool added = false;
    const ShaderPropertySheet& sheet = shaderDefaults;
    for (int i = sheet.GetKindBegin(ShaderPropertySheet::kPropFloat);
         i < sheet.GetKindBegin(ShaderPropertySheet::kPropFloat + 1); ++i)
        added |= m_Floats.emplace(sheet.GetName(i), sheet.GetFloatValueInsRGBSpace(i)).second;
    for (int i = sheet.GetKindBegin(ShaderPropertySheet::kPropVector);
         i < sheet.GetKindBegin(ShaderPropertySheet::kPropVector + 1); ++i)
    {
        if ((sheet.GetFlags(i) & ShaderPropertySheet::kPropFlagTextureCompanion) != 0)
            continue;
        const Vector4f value = sheet.GetVectorValueInsRGBSpace(i);
        added |= m_Colors.emplace(sheet.GetName(i), ColorRGBAf(value.x, value.y, value.z, value.w)).second;
    }
    for (int i = sheet.GetKindBegin(ShaderPropertySheet::kPropTexture);
         i < sheet.GetKindBegin(ShaderPropertySheet::kPropTexture + 1); ++i)
    {
        if (m_TexEnvs.find(sheet.GetName(i)) != m_TexEnvs.end())
            continue;
        const Vector4f scaleOffset = TextureScaleOffset(sheet, i);
        VeltoTexEnv entry;
        entry.m_Scale = Vector2f(scaleOffset.x, scaleOffset.y);
        entry.m_Offset = Vector2f(scaleOffset.z, scaleOffset.w);
        m_TexEnvs.emplace(sheet.GetName(i), entry);
        added = true;
    }
    return added;
}

void VeltoPropertySheet::AddNewSerializedProps(const VeltoPropertySheet& other)
{
    m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
    m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
}

void VeltoPropertySheet::AssignDefinedPropertiesTo(ShaderPropertySheet& live) const
{
    for (const auto& entry : m_Floats)
        if (live.FindPropertyIndex(entry.first, ShaderPropertySheet::kPropFloat) >= 0)
            live.SetFloat(entry.first, entry.second, false);
    for (const auto& entry : m_Colors)
    {
        if (live.FindPropertyIndex(entry.first, ShaderPropertySheet::kPropVector) < 0)
            continue;
        const ColorRGBAf& c = entry.second;
        live.SetVector(entry.first, Vector4f(c.r, c.g, c.b, c.a), false);
    }
    for (const auto& entry : m_TexEnvs)
    {
        if (live.FindPropertyIndex(entry.first, ShaderPropertySheet::kPropTexture) < 0)
            continue;
        // A reference from a file may name an object of another class.
        const Texture* texture = dynamic_cast<Texture*>(InstanceIDToObject(entry.second.m_Texture.GetInstanceID()));
        live.SetTextureWithPlacement(entry.first, texture, entry.second.m_Scale, entry.second.m_Offset);
    }
}
