#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>

class Shader;
class TerrainData;
namespace Velto
{
class Material;
}

// The materials one terrain is drawn with: one splat pass per alphamap, each blending four
// layers, queued one after another, and one material showing the base map for far patches. The
// shaders come from the template material or the default names (first pass, add pass, base
// map), with "Diffuse" when none is found.
class SplatMaterials
{
public:
    static const int kMaxPasses = 8;
    static const char* const kErrorMissingShaders;

    SplatMaterials(PPtr<TerrainData> data, PPtr<Velto::Material> templateMaterial, const char* const* shaderNames,
        const ColorRGBA32& specular, float shininess);
    ~SplatMaterials();
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    void SetTerrainData(PPtr<TerrainData> data);
    void SetTemplateMaterial(PPtr<Velto::Material> templateMaterial, const char* const* shaderNames);
    void SetSpecular(const ColorRGBA32& specular, float shininess);
    // Brings every material up to date with the data; the terrain calls it at every cull.
    void UpdateMaterials();
    // The splat passes in order, up to the first missing one.
    void GetMaterials(dynamic_array<Velto::Material*>& out) const;
    Velto::Material* GetSplatBaseMaterial() const { return m_BaseMapMaterial; }
    bool HasMetallic() const;
    bool HasSmoothness() const;
    bool HasSpecular() const;
    void DestroyMaterials();

    Shader* GetFirstPassShader() const { return m_FirstPassShader; }
    Shader* GetAddPassShader() const { return m_AddPassShader; }
    Shader* GetBaseMapShader() const { return m_BaseMapShader; }

private:
    void LoadSplatShaders();
    void UpdateSplatMaterials(Velto::Material* templateMaterial, bool applySpecular);
    void UpdateBaseMapMaterials(Velto::Material* templateMaterial, bool applySpecular);
    void ApplyLegacySpecular(Velto::Material& material) const;
    TerrainData* GetData() const;
    Velto::Material* GetTemplate() const;
    bool AnyPassHas(const char* property) const;

    PPtr<TerrainData> m_TerrainData;
    PPtr<Velto::Material> m_TemplateMaterial;
    int32_t m_CachedTemplateChecksum = -1;
    int32_t m_CachedTemplateShader = 0;
    const char* const* m_ShaderNames;
    ColorRGBA32 m_Specular;
    float m_Shininess;
    Shader* m_BaseMapShader = nullptr;
    Shader* m_FirstPassShader = nullptr;
    Shader* m_AddPassShader = nullptr;
    Velto::Material* m_Materials[kMaxPasses] = {};
    Velto::Material* m_BaseMapMaterial = nullptr;
};
