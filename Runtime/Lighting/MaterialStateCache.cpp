#include "Runtime/Lighting/MaterialStateCache.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/Texture.h"

MaterialStateCache::MaterialStateCache()
    : m_Material(nullptr)
    , m_Channels(nullptr)
    , m_Properties(kMemTempAlloc)
    , m_Device(GetGfxDevice())
{
}

void MaterialStateCache::SetMaterial(Velto::Material* material)
{
    if (material == m_Material)
        return;
    m_Material = material;
    m_Channels = material != nullptr ? material->SetPassSlow(0, GetSharedPassContext(), 0, true) : nullptr;
}

void MaterialStateCache::SetTexture(RavidoDev::FastPropertyName name, Texture* texture)
{
    if (texture == nullptr)
        m_Properties.SetTextureWithNoAuxiliaryProperties(name, 0, kTexDim2D);
    else
        m_Properties.SetTextureWithNoAuxiliaryProperties(name, texture->GetTextureID(), texture->GetDimension());
}

void MaterialStateCache::SetFloat(RavidoDev::FastPropertyName name, float value)
{
    m_Properties.SetFloat(name, value);
}

void MaterialStateCache::ApplyProperties()
{
    m_Device.SetShaderPropertiesCopied(m_Properties);
    m_Properties.Clear(true);
}
