#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Shaders/FastPropertyNameSerialize.h"
// The stored type name of the texture references needs the class.
#include "Runtime/Textures/Texture.h"

#include <map>
#include <utility>
#include <vector>

class ShaderPropertySheet;

// A material's saved property values, as its asset stores them: textures with their placement,
// floats and colours, each keyed by property name (ordered by the name's id). Values are kept as
// authored, colours in gamma space; matrices and compute buffers are never saved.
class VeltoPropertySheet
{
public:
    DECLARE_SERIALIZE(VeltoPropertySheet)

    struct VeltoTexEnv
    {
        DECLARE_SERIALIZE(VeltoTexEnv)
        Vector2f m_Scale = Vector2f(1.0f, 1.0f);
        Vector2f m_Offset = Vector2f(0.0f, 0.0f);
        PPtr<Texture> m_Texture;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Texture, "m_Texture");
            transfer.Transfer(m_Scale, "m_Scale");
            transfer.Transfer(m_Offset, "m_Offset");
        }
    };

    typedef std::map<RavidoDev::FastPropertyName, VeltoTexEnv> TexEnvMap;
    typedef std::map<RavidoDev::FastPropertyName, float> FloatMap;
    typedef std::map<RavidoDev::FastPropertyName, ColorRGBAf> ColorMap;

    // Enters every declared property of a shader's defaults that this sheet lacks; true when any
    // was added. Existing entries keep their values.
    bool AddNewRavidodevProps(const ShaderPropertySheet& shaderDefaults);
    // Enters every entry of other whose name this sheet lacks, with other's value.
    void AddNewSerializedProps(const VeltoPropertySheet& other);
    // Writes the saved values of the properties live has (of the same kind) into it.
    void AssignDefinedPropertiesTo(ShaderPropertySheet& live) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;
};

// The maps as written: (name, value) pairs in the text order of the names.
std::vector<std::pair<RavidoDev::FastPropertyName, VeltoPropertySheet::VeltoTexEnv>>
VeltoPropertySheet_MakeSortedTexEnvs(const VeltoPropertySheet::TexEnvMap& map);
std::vector<std::pair<RavidoDev::FastPropertyName, float>> VeltoPropertySheet_MakeSortedFloats(
    const VeltoPropertySheet::FloatMap& map);
std::vector<std::pair<RavidoDev::FastPropertyName, ColorRGBAf>> VeltoPropertySheet_MakeSortedColors(
    const VeltoPropertySheet::ColorMap& map);

namespace velto_property_sheet_detail
{
// Written sorted by text, so a file does not depend on the ids names had in the writing process;
// the sorted pairs have the map's stream layout. Other transfers (readers, the type-tree builder,
// the reference remapper) see the map itself.
template<class TransferFunction, class Map, class Sorted>
void TransferSortedMap(TransferFunction& transfer, Map& map, Sorted (*sort)(const Map&), const char* name)
{
    if constexpr (TransferFunction::IsWriting())
    {
        Sorted sorted = sort(map);
        transfer.TransferWithTypeString(sorted, name, CommonString::gLiteral_map);
    }
    else
    {
        transfer.Transfer(map, name);
    }
}
} // namespace velto_property_sheet_detail

template<class TransferFunction>
void VeltoPropertySheet::Transfer(TransferFunction& transfer)
{
    using velto_property_sheet_detail::TransferSortedMap;
    TransferSortedMap(transfer, m_TexEnvs, &VeltoPropertySheet_MakeSortedTexEnvs, "m_TexEnvs");
    TransferSortedMap(transfer, m_Floats, &VeltoPropertySheet_MakeSortedFloats, "m_Floats");
    TransferSortedMap(transfer, m_Colors, &VeltoPropertySheet_MakeSortedColors, "m_Colors");
}
