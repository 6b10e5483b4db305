#include "Runtime/Camera/Batching/ApplyBuiltinInstanceProperty.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"

ApplyBuiltinInstanceProperty::ApplyBuiltinInstanceProperty()
    : ShaderPropertySheet(kMemTempAlloc)
    , m_Device(nullptr)
    , m_BuiltinValues(nullptr)
    , m_CollectsProperties(true)
{
}

void ApplyBuiltinInstanceProperty::Init(GfxDevice& device)
{
    m_Device = &device;
    m_BuiltinValues = &device.GetBuiltinParamValues();
}

void ApplyBuiltinInstanceProperty::CollectVectorParam(BuiltinInstanceVectorParam index, const Vector4f& value)
{
    RavidoDev::FastPropertyName name;
    name.index = static_cast<int>(RavidoDev::FastPropertyName::kBuiltinVectorBit | static_cast<uint32_t>(index));
    SetVector(name, value);
}

void ApplyBuiltinInstanceProperty::SetTexEnv(
    BuiltinInstanceTexEnvParam index, TextureDimension dimension, TextureID texture)
{
    // A built-in slot's name is its slot number with the built-in bits: the name registry would
    // answer the same for the slot's text, after a hash and a search each draw.
    RavidoDev::FastPropertyName name;
    name.index = static_cast<int>(RavidoDev::FastPropertyName::kBuiltinTexEnvBits | static_cast<uint32_t>(index));
    m_BuiltinValues->GetWritableTexEnvParam(index).SetTextureInfo(texture, dimension, name);
    if (!m_CollectsProperties)
        return;
    SetTextureWithNoAuxiliaryProperties(name, texture, dimension);
}

void ApplyBuiltinInstanceProperty::ReserveCollectedCount(int count)
{
    if (m_CollectsProperties)
        ReservePropertyCount(count);
}

void ApplyBuiltinInstanceProperty::PerformFlushProperties()
{
    m_Device->SetShaderPropertiesCopied(*this);
    Clear(true);
}
