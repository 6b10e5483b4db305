#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Textures/BuiltinTextureTexels.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstring>

namespace
{
// Hidden from the scene and never saved or unloaded with it.
const int kBuiltinTextureHideFlags = 61;

// The generated textures, by name. Cube and volume textures are not made yet: their parameters
// bind id 0.
struct BuiltinTextureRefs
{
    PPtr<Texture2D> normalMap, white, black, randomRotation, red, grey, grayscaleRamp, halo, attenuation, default2D,
        ditherMask2D, nhxRoughness;
};
BuiltinTextureRefs s_BuiltinRefs;
bool s_BuiltinTexturesGenerated = false;

template<typename Texel>
using BuiltinTexelGenerator = void (*)(Texture2D* texture, Texel* texel, int x, int y, int width, int height);

Texture2D* CreateBuiltinTexture2D()
{
    Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    texture->SetHideFlags(kBuiltinTextureHideFlags);
    return texture;
}

// A texture made in code: every texel from the generator, row after row, then uploaded, with its
// mip levels built from the top one when asked for.
template<typename Texel>
Texture2D* BuildTexture(const char* name, int width, int height, TextureFormat format,
    BuiltinTexelGenerator<Texel> generator, TextureColorSpace colorSpace, bool mipmaps)
{
    Texture2D* texture = CreateBuiltinTexture2D();
    if (!texture->InitTexture(width, height, format, mipmaps ? Texture2D::kMipmapMask : 0, 1, -1, 0))
        return texture;
    texture->SetStoredColorSpaceNoDirtyNoApply(colorSpace);
    if (name != nullptr)
        texture->SetName(name);
    texture->GetSettings().m_Aniso = 0;
    int step = GetBytesForOnePixel(format);
    if (sizeof(Texel) == 2)
        step &= ~1;
    uint8_t* texel = texture->GetWritableImageData(0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, texel += step)
            generator(texture, reinterpret_cast<Texel*>(texel), x, y, width, height);
    if (mipmaps)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

// Sampled from the edge outwards, never wrapped around.
void ClampBuiltinTexture(Texture2D* texture)
{
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    texture->ApplySettings();
}

template<uint8_t R, uint8_t G, uint8_t B, uint8_t A>
void SolidTexel(Texture2D*, uint8_t* texel, int, int, int, int)
{
    texel[0] = R;
    texel[1] = G;
    texel[2] = B;
    texel[3] = A;
}

void GrayscaleRampTexel(Texture2D*, uint8_t* texel, int x, int, int, int)
{
    memset(texel, x, 4);
}

Rand s_RandomRotationRand;

void RandomRotationTexelOf(Texture2D*, uint8_t* texel, int, int, int, int)
{
    const ColorRGBA32 color = builtintex::RandomRotationTexel(s_RandomRotationRand);
    memcpy(texel, &color, 4);
}

void HaloTexelOf(Texture2D*, uint8_t* texel, int x, int y, int width, int height)
{
    *texel = builtintex::HaloTexel(x, y, width, height);
}

void AttenuationTexel8(Texture2D*, uint8_t* texel, int x, int, int width, int)
{
    *texel = static_cast<uint8_t>(NormalizedToByte(builtintex::AttenuationValue(x, width)));
}

void AttenuationTexel16(Texture2D*, uint16_t* texel, int x, int, int width, int)
{
    *texel = static_cast<uint16_t>(NormalizedToWord(builtintex::AttenuationValue(x, width)));
}

void NHxRoughnessTexel8(Texture2D*, uint8_t* texel, int x, int y, int width, int height)
{
    *texel = static_cast<uint8_t>(NormalizedToByte(builtintex::NHxRoughnessValue(x, y, width, height)));
}

void NHxRoughnessTexel16(Texture2D*, uint16_t* texel, int x, int y, int width, int height)
{
    *texel = static_cast<uint16_t>(NormalizedToWord(builtintex::NHxRoughnessValue(x, y, width, height)));
}

// Alpha16 where the device takes it, else Alpha8.
Texture2D* BuildSingleChannelTexture(const char* name, int width, int height, BuiltinTexelGenerator<uint8_t> texel8,
    BuiltinTexelGenerator<uint16_t> texel16)
{
    Texture2D* texture = GetGraphicsCaps().supportsTextureFormat[kTexFormatAlpha16]
        ? BuildTexture<uint16_t>(name, width, height, kTexFormatAlpha16, texel16, kTexColorSpaceLinear, false)
        : BuildTexture<uint8_t>(name, width, height, kTexFormatAlpha8, texel8, kTexColorSpaceLinear, false);
    ClampBuiltinTexture(texture);
    return texture;
}

// One 4 x 4 layer per four rows, sampled without filtering.
Texture2D* GenerateDitherTextures()
{
    uint8_t layers[builtintex::kDitherLayerCount * builtintex::kDitherLayerTexels];
    builtintex::FillDitherLayers(layers);
    Texture2D* texture = CreateBuiltinTexture2D();
    texture->SetName("VeltoDitherMask2D");
    if (texture->InitTexture(4, 4 * builtintex::kDitherLayerCount, kTexFormatAlpha8, 0, 1, -1, 0))
    {
        texture->GetSettings().m_FilterMode = kTexFilterNearest;
        texture->GetSettings().m_Aniso = 0;
        texture->ApplySettings();
        memcpy(texture->GetWritableImageData(0), layers, sizeof layers);
    }
    texture->UpdateImageData();
    return texture;
}

TextureID BuiltinTextureID(const PPtr<Texture2D>& texture)
{
    const Texture2D* resolved = texture.Resolve();
    return resolved != nullptr ? resolved->GetTextureID() : 0;
}
} // namespace

namespace builtintex
{
void GenerateBuiltinTextures()
{
    if (s_BuiltinTexturesGenerated)
        return;
    s_BuiltinTexturesGenerated = true;
    s_RandomRotationRand.SetSeed(0);
    BuiltinTextureRefs& refs = s_BuiltinRefs;
    refs.normalMap = BuildTexture<uint8_t>(
        "VeltoNormalMap", 4, 4, kTexFormatRGBA32, &SolidTexel<127, 127, 255, 127>, kTexColorSpaceLinear, false);
    refs.white = BuildTexture<uint8_t>(
        "VeltoWhite", 4, 4, kTexFormatRGBA32, &SolidTexel<255, 255, 255, 255>, kTexColorSpaceSRGB, false);
    refs.black = BuildTexture<uint8_t>(
        "VeltoBlack", 4, 4, kTexFormatRGBA32, &SolidTexel<0, 0, 0, 0>, kTexColorSpaceSRGB, false);
    refs.randomRotation = BuildTexture<uint8_t>(
        "VeltoRandomRotation", 16, 16, kTexFormatRGBA32, &RandomRotationTexelOf, kTexColorSpaceLinear, false);
    refs.red = BuildTexture<uint8_t>(
        "VeltoRed", 4, 4, kTexFormatRGBA32, &SolidTexel<255, 0, 0, 0>, kTexColorSpaceSRGB, true);
    refs.grey = BuildTexture<uint8_t>(
        "VeltoGrey", 4, 4, kTexFormatRGBA32, &SolidTexel<127, 127, 127, 127>, kTexColorSpaceSRGB, false);
    refs.grayscaleRamp = BuildTexture<uint8_t>(
        "VeltoGrayscaleRamp", 256, 2, kTexFormatRGBA32, &GrayscaleRampTexel, kTexColorSpaceLinear, false);
    ClampBuiltinTexture(refs.grayscaleRamp);
    refs.halo = BuildTexture<uint8_t>("VeltoHalo", 64, 64, kTexFormatAlpha8, &HaloTexelOf, kTexColorSpaceLinear, false);
    ClampBuiltinTexture(refs.halo);
    refs.attenuation = BuildSingleChannelTexture("VeltoAttenuation", 1024, 1, &AttenuationTexel8, &AttenuationTexel16);
    refs.default2D = BuildTexture<uint8_t>(
        "VeltoDefault2D", 16, 16, kTexFormatRGBA32, &SolidTexel<128, 128, 128, 128>, kTexColorSpaceSRGB, false);
    // The default table's bindings already name their own dimensions: only the ids change.
    SetDefaultTexture(kTexDim2D, BuiltinTextureID(refs.default2D));
    refs.ditherMask2D = GenerateDitherTextures();
    refs.nhxRoughness
        = BuildSingleChannelTexture("VeltoNHxRoughness", 256, 64, &NHxRoughnessTexel8, &NHxRoughnessTexel16);
    SetDefaultTexture(kTexDimAny, GetDefaultTexture(kTexDim2D));
    ReinitBuiltinTextures();
}

void ReinitBuiltinTextures()
{
    const BuiltinTextureRefs& refs = s_BuiltinRefs;
    // In the order of the device's built-in texture parameters; null where no texture is made.
    const PPtr<Texture2D>* const bound[]
        = { &refs.white, &refs.black, &refs.red, &refs.grey, &refs.grey, &refs.grayscaleRamp, &refs.grayscaleRamp,
              &refs.normalMap, nullptr, &refs.black, &refs.black, &refs.black, &refs.black, &refs.black, &refs.black,
              nullptr, &refs.ditherMask2D, &refs.randomRotation, &refs.nhxRoughness, nullptr };
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    for (int index = 0; index < static_cast<int>(sizeof bound / sizeof bound[0]); ++index)
    {
        const TextureID id = bound[index] != nullptr ? BuiltinTextureID(*bound[index]) : 0;
        values.GetWritableTexEnvParam(index).SetTextureInfo(
            id, id != 0 ? kTexDim2D : kTexDimNone, RavidoDev::FastPropertyName(GetBuiltinTexEnvParamName(index)));
    }
}

Texture2D* GetWhiteTexture()
{
    return s_BuiltinRefs.white;
}

Texture2D* GetBlackTexture()
{
    return s_BuiltinRefs.black;
}

Texture2D* GetHaloTexture()
{
    return s_BuiltinRefs.halo;
}

Texture2D* GetAttenuationTexture()
{
    return s_BuiltinRefs.attenuation;
}

Texture2D* GetDitherMaskTexture2D()
{
    return s_BuiltinRefs.ditherMask2D;
}

TextureID GetBlackTextureID()
{
    return s_BuiltinRefs.black->GetTextureID();
}

void DestroyBuiltinTexturesForTests()
{
    BuiltinTextureRefs& refs = s_BuiltinRefs;
    for (PPtr<Texture2D>* texture :
        { &refs.normalMap, &refs.white, &refs.black, &refs.randomRotation, &refs.red, &refs.grey, &refs.grayscaleRamp,
            &refs.halo, &refs.attenuation, &refs.default2D, &refs.ditherMask2D, &refs.nhxRoughness })
    {
        DestroySingleObject(texture->Resolve());
        *texture = PPtr<Texture2D>();
    }
    for (int dimension = 0; dimension < kTexDimCount; ++dimension)
        SetDefaultTexture(static_cast<TextureDimension>(dimension), 0);
    s_BuiltinTexturesGenerated = false;
}
} // namespace builtintex
