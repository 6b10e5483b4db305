#include "Runtime/Lighting/LightingGeometry.h"

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
const int kLightingUtilityHideFlags = 61;
} // namespace

const unsigned kLightingEffectChannels
    = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

VertexDeclaration* GetLightingEffectDeclaration(const ChannelAssigns& channels)
{
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(kLightingEffectChannels);
    return format != nullptr ? format->GetVertexDeclaration(channels.GetSourceMap(), nullptr) : nullptr;
}

ColorRGBA32 GammaBytesToActiveColorSpace(ColorRGBA32 color)
{
    if (GetActiveColorSpace() != kLinearColorSpace)
        return color;
    color.r = static_cast<uint8_t>(NormalizedToByte(GammaToLinearSpace(color.r / 255.0f)));
    color.g = static_cast<uint8_t>(NormalizedToByte(GammaToLinearSpace(color.g / 255.0f)));
    color.b = static_cast<uint8_t>(NormalizedToByte(GammaToLinearSpace(color.b / 255.0f)));
    return color;
}

Velto::Material* GetLightingUtilityMaterial(
    PPtr<Velto::Material>* material, const char* shaderName, const char* fileName)
{
    if (Velto::Material* existing = material->Resolve())
        return existing;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    // A player's mapper lists only the game's shaders; the engine's copy sits in the built-in
    // resources, looked up quietly since a game may ship without it.
    if (shader == nullptr)
        shader = dynamic_cast<Shader*>(
            InstanceIDToObject(GetBuiltinResourceManager().GetResourceInstanceID(kClassIDShader, fileName)));
    if (shader == nullptr)
        return nullptr;
    Velto::Material* made = Velto::Material::CreateMaterial(shader, kLightingUtilityHideFlags);
    *material = made;
    return made;
}
