#pragma once

#include "Runtime/GfxDevice/ShaderPropertySheet.h"

class ChannelAssigns;
class GfxDevice;
class Texture;
namespace Velto
{
class Material;
}

// The pass of the material set last, and the per-draw values of the next draw: full-screen
// passes drawn face after face set their material once and hand only their values on.
class MaterialStateCache
{
public:
    MaterialStateCache();

    // Sets pass 0 of the material when it is not the current one.
    void SetMaterial(Velto::Material* material);
    Velto::Material* GetMaterial() const { return m_Material; }
    // The vertex channels of the current pass; null when none is set.
    const ChannelAssigns* GetChannels() const { return m_Channels; }

    // The binding alone, without the texture's size and scale values.
    void SetTexture(RavidoDev::FastPropertyName name, Texture* texture);
    void SetFloat(RavidoDev::FastPropertyName name, float value);
    // Hands the values to the device for the next draw and forgets them.
    void ApplyProperties();

    GfxDevice& GetDevice() const { return m_Device; }

private:
    Velto::Material* m_Material;
    const ChannelAssigns* m_Channels;
    ShaderPropertySheet m_Properties;
    GfxDevice& m_Device;
};
