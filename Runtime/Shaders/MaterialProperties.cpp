#include "Runtime/Shaders/Material.h"

#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Textures/Texture.h"

namespace Velto
{
namespace
{
const Vector4f kNoScaleAndOffset(1.0f, 1.0f, 0.0f, 0.0f);
} // namespace

bool Material::HasProperty(RavidoDev::FastPropertyName name)
{
    return GetProperties().HasProperty(name);
}

float Material::GetFloat(RavidoDev::FastPropertyName name)
{
    const ShaderPropertySheet& sheet = GetProperties();
    const int index = sheet.FindPropertyIndex(name, ShaderPropertySheet::kPropFloat);
    return index >= 0 ? sheet.GetFloatValueInsRGBSpace(index) : 0.0f;
}

ColorRGBAf Material::GetColor(RavidoDev::FastPropertyName name)
{
    const ShaderPropertySheet& sheet = GetProperties();
    const int index = sheet.FindPropertyIndex(name, ShaderPropertySheet::kPropVector);
    if (index < 0)
        return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector4f value = sheet.GetVectorValueInsRGBSpace(index);
    return ColorRGBAf(value.x, value.y, value.z, value.w);
}

Matrix4x4f Material::GetMatrix(RavidoDev::FastPropertyName name)
{
    const ShaderPropertySheet& sheet = GetProperties();
    const int offset = sheet.FindPropertyOffset(name, ShaderPropertySheet::kPropMatrix);
    return offset >= 0 ? sheet.GetValueAt<Matrix4x4f>(offset) : Matrix4x4f::identity;
}

Texture* Material::GetTexture(RavidoDev::FastPropertyName name)
{
    EnsurePropertiesExist();
    VeltoPropertySheet::TexEnvMap::const_iterator found = m_SavedProperties.m_TexEnvs.find(name);
    if (found == m_SavedProperties.m_TexEnvs.end())
        return nullptr;
    return dynamic_cast<Texture*>(InstanceIDToObject(found->second.m_Texture.GetInstanceID()));
}

Vector4f Material::GetTextureScaleAndOffset(RavidoDev::FastPropertyName name)
{
    const ShaderPropertySheet& sheet = GetProperties();
    const int offset = sheet.FindPropertyOffset(name, ShaderPropertySheet::kPropTexture);
    if (offset >= 0)
    {
        const ShaderPropertySheet::TextureProperty& texture
            = sheet.GetValueAt<ShaderPropertySheet::TextureProperty>(offset);
        return texture.scaleOffsetValue >= 0 ? sheet.GetValueAt<Vector4f>(texture.scaleOffsetValue) : kNoScaleAndOffset;
    }
    VeltoPropertySheet::TexEnvMap::const_iterator found = m_SavedProperties.m_TexEnvs.find(name);
    if (found == m_SavedProperties.m_TexEnvs.end())
        return kNoScaleAndOffset;
    const VeltoPropertySheet::VeltoTexEnv& saved = found->second;
    return Vector4f(saved.m_Scale.x, saved.m_Scale.y, saved.m_Offset.x, saved.m_Offset.y);
}

// Each setter updates a saved entry of the name and kind when one exists (never adds one), then
// the live sheet, then the hashes the name may feed.

void Material::SetFloat(RavidoDev::FastPropertyName name, float value)
{
    VeltoPropertySheet::FloatMap::iterator saved = m_SavedProperties.m_Floats.find(name);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    GetWritableProperties().SetFloatWithHint(name, value, m_FloatIndexHint);
    // Scripts set floats every frame: while the properties are unbuilt (the shader has no program
    // yet) no hash can change, which is known here without the call. The data exists once the
    // writable sheet was handed out.
    if (m_SharedMaterialData->propertiesBuilt)
        UpdateHashesOnPropertyChange(name);
}

void Material::SetColor(RavidoDev::FastPropertyName name, const ColorRGBAf& color)
{
    VeltoPropertySheet::ColorMap::iterator saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    GetWritableProperties().SetVector(name, Vector4f(color.r, color.g, color.b, color.a), false);
    UpdateHashesOnPropertyChange(name);
}

void Material::SetColorIndexed(RavidoDev::FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    VeltoPropertySheet::ColorMap::iterator saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
    {
        float* channels[4] = { &saved->second.r, &saved->second.g, &saved->second.b, &saved->second.a };
        *channels[component] = value;
    }
    GetWritableProperties().SetVectorIndexed(name, component, value, Vector4f(0.0f, 0.0f, 0.0f, 0.0f), false);
    UpdateHashesOnPropertyChange(name);
}

void Material::SetMatrix(RavidoDev::FastPropertyName name, const Matrix4x4f& matrix)
{
    GetWritableProperties().SetMatrix(name, matrix);
    UpdateHashesOnPropertyChange(name);
}

void Material::SetTexture(RavidoDev::FastPropertyName name, Texture* texture)
{
    VeltoPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = texture;
    Shader* shader = dynamic_cast<Shader*>(InstanceIDToObject(m_Shader.GetInstanceID()));
    if (shader != nullptr && shader->GetRuntimeShader() != nullptr)
        GetWritableProperties().SetTexture(name, texture);
    UpdateHashesOnPropertyChange(name);
}

void Material::SetTextureScaleAndOffset(RavidoDev::FastPropertyName name, const Vector2f& scale, const Vector2f& offset)
{
    VeltoPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Scale = scale;
        saved->second.m_Offset = offset;
    }
    GetWritableProperties().SetTextureScaleAndOffset(name, scale, offset);
    UpdateHashesOnPropertyChange(name);
}

void Material::SetTextureScaleAndOffsetIndexed(RavidoDev::FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    VeltoPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        float* fields[4] = { &saved->second.m_Scale.x, &saved->second.m_Scale.y, &saved->second.m_Offset.x,
            &saved->second.m_Offset.y };
        *fields[component] = value;
    }
    GetWritableProperties().SetTextureScaleAndOffsetIndexed(name, component, value);
    UpdateHashesOnPropertyChange(name);
}

void Material::SetComputeBuffer(RavidoDev::FastPropertyName name, uint32_t buffer)
{
    GetWritableProperties().SetComputeBuffer(name, ComputeBufferID(buffer));
}
} // namespace Velto
