#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Textures/BuiltinTextureTexels.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

#include <cstring>

namespace
{
// Hidden from the scene and never saved or unloaded with it.
const int kBuiltinTextureHideFlags = 61;

// The generated textures, by name. The volume textures are made only where the device has them.
struct BuiltinTextureRefs
{
    PPtr<Texture2D> normalMap, white, black, randomRotation, red, grey, grayscaleRamp, halo, attenuation, default2D,
        ditherMask2D, nhxRoughness;
    PPtr<Cubemap> blackCube, defaultCube;
    PPtr<Texture3D> default3D, ditherMask3D;
};
BuiltinTextureRefs s_BuiltinRefs;
bool s_BuiltinTexturesGenerated = false;

template<typename Texel>
using BuiltinTexelGenerator = void (*)(Texture2D* texture, Texel* texel, int x, int y, int width, int height);

template<class TextureType>
TextureType* CreateBuiltin()
{
    TextureType* texture = VELTO_NEW(TextureType, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    texture->SetHideFlags(kBuiltinTextureHideFlags);
    return texture;
}

Texture2D* CreateBuiltinTexture2D()
{
    return CreateBuiltin<Texture2D>();
}

template<typename Texel>
using BuiltinCubeTexelGenerator = void (*)(Texel* texel, const Vector3f& direction);
template<typename Texel>
using BuiltinVolumeTexelGenerator = void (*)(Texel* texel, int x, int y, int z, int width, int height, int depth);

// The direction of a cube texel, without a half-texel offset: per face, where u and v go and the
// fixed axis.
Vector3f CubeTexelDirection(int face, int x, int y, int width, int height)
{
    struct FaceAxes
    {
        int uAxis;
        float uSign;
        int vAxis;
        float vSign;
        int fixedAxis;
        float fixedValue;
    };
    static const FaceAxes kFaces[kCubeFaceCount] = {
        { 2, -1, 1, -1, 0, 1 },
        { 2, 1, 1, -1, 0, -1 },
        { 0, 1, 2, 1, 1, 1 },
        { 0, 1, 2, -1, 1, -1 },
        { 0, 1, 1, -1, 2, 1 },
        { 0, -1, 1, -1, 2, -1 },
    };
    const FaceAxes& axes = kFaces[face];
    float direction[3] = { 0, 0, 0 };
    direction[axes.uAxis] = (2.0f * x / width - 1.0f) * axes.uSign;
    direction[axes.vAxis] = (2.0f * y / height - 1.0f) * axes.vSign;
    direction[axes.fixedAxis] = axes.fixedValue;
    return Vector3f(direction[0], direction[1], direction[2]);
}

template<typename Texel>
Cubemap* BuildCubeTexture(const char* name, int size, TextureFormat format, BuiltinCubeTexelGenerator<Texel> generator,
    TextureColorSpace colorSpace)
{
    Cubemap* cube = CreateBuiltin<Cubemap>();
    if (!cube->InitTexture(size, size, format, 0, kCubeFaceCount, -1, 0))
        return cube;
    cube->SetStoredColorSpaceNoDirtyNoApply(colorSpace);
    if (name != nullptr)
        cube->SetName(name);
    const int step = GetBytesForOnePixel(format);
    for (int face = 0; face < kCubeFaceCount; ++face)
    {
        uint8_t* texel = cube->GetWritableImageData(face);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x, texel += step)
                generator(reinterpret_cast<Texel*>(texel), CubeTexelDirection(face, x, y, size, size));
    }
    cube->UpdateImageDataDontTouchMipmap();
    cube->GetSettings().m_WrapMode = kTexWrapClamp;
    cube->ApplySettings();
    return cube;
}

template<typename Texel>
Texture3D* Build3DTexture(const char* name, int width, int height, int depth, TextureFormat format,
    BuiltinVolumeTexelGenerator<Texel> generator, TextureColorSpace colorSpace)
{
    Texture3D* texture = CreateBuiltin<Texture3D>();
    if (!texture->InitTexture(width, height, depth, format, false))
        return texture;
    texture->SetStoredColorSpaceNoDirtyNoApply(colorSpace);
    if (name != nullptr)
        texture->SetName(name);
    const int step = GetBytesForOnePixel(format);
    uint8_t* texel = texture->GetImageData();
    for (int z = 0; z < depth; ++z)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, texel += step)
                generator(reinterpret_cast<Texel*>(texel), x, y, z, width, height, depth);
    texture->UpdateImageData(false);
    return texture;
}

template<uint8_t R, uint8_t G, uint8_t B, uint8_t A>
void SolidCubeTexel(uint8_t* texel, const Vector3f&)
{
    texel[0] = R;
    texel[1] = G;
    texel[2] = B;
    texel[3] = A;
}

template<uint8_t R, uint8_t G, uint8_t B, uint8_t A>
void SolidVolumeTexel(uint8_t* texel, int, int, int, int, int, int)
{
    texel[0] = R;
    texel[1] = G;
    texel[2] = B;
    texel[3] = A;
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

// One 4 x 4 layer per four rows (and per slice of the volume where the device has one), sampled
// without filtering.
Texture2D* GenerateDitherTextures(PPtr<Texture3D>& volume)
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
    if (GetGraphicsCaps().has3DTexture)
    {
        Texture3D* dither = CreateBuiltin<Texture3D>();
        dither->SetName("VeltoDitherMask3D");
        if (dither->InitTexture(4, 4, builtintex::kDitherLayerCount, kTexFormatAlpha8, false))
        {
            dither->GetSettings().m_FilterMode = kTexFilterNearest;
            dither->GetSettings().m_Aniso = 0;
            dither->ApplySettings();
            memcpy(dither->GetImageData(), layers, sizeof layers);
            dither->UpdateImageData(false);
        }
        volume = dither;
    }
    texture->UpdateImageData();
    return texture;
}

template<class TextureType>
TextureID BuiltinTextureID(const PPtr<TextureType>& texture)
{
    const TextureType* resolved = texture.Resolve();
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
    refs.blackCube = BuildCubeTexture<uint8_t>(
        "VeltoBlackCube", 1, kTexFormatRGBA32, &SolidCubeTexel<0, 0, 0, 0>, kTexColorSpaceSRGB);
    refs.default2D = BuildTexture<uint8_t>(
        "VeltoDefault2D", 16, 16, kTexFormatRGBA32, &SolidTexel<128, 128, 128, 128>, kTexColorSpaceSRGB, false);
    // The default table's bindings already name their own dimensions: only the ids change.
    SetDefaultTexture(kTexDim2D, BuiltinTextureID(refs.default2D));
    if (GetGraphicsCaps().has3DTexture)
    {
        refs.default3D = Build3DTexture<uint8_t>(
            "VeltoDefault3D", 1, 1, 1, kTexFormatRGBA32, &SolidVolumeTexel<128, 128, 128, 128>, kTexColorSpaceSRGB);
        SetDefaultTexture(kTexDim3D, BuiltinTextureID(refs.default3D));
    }
    refs.defaultCube = BuildCubeTexture<uint8_t>(
        "VeltoDefaultCube", 1, kTexFormatRGBA32, &SolidCubeTexel<128, 128, 128, 128>, kTexColorSpaceSRGB);
    SetDefaultTexture(kTexDimCUBE, BuiltinTextureID(refs.defaultCube));
    refs.ditherMask2D = GenerateDitherTextures(refs.ditherMask3D);
    refs.nhxRoughness
        = BuildSingleChannelTexture("VeltoNHxRoughness", 256, 64, &NHxRoughnessTexel8, &NHxRoughnessTexel16);
    SetDefaultTexture(kTexDimAny, GetDefaultTexture(kTexDim2D));
    ReinitBuiltinTextures();
}

void ReinitBuiltinTextures()
{
    const BuiltinTextureRefs& refs = s_BuiltinRefs;
    Texture *const white = refs.white, *const black = refs.black, *const grey = refs.grey;
    Texture *const ramp = refs.grayscaleRamp, *const blackCube = refs.blackCube;
    // In the order of the device's built-in texture parameters; null where no texture is made.
    const Texture* const bound[]
        = { white, black, refs.red, grey, grey, ramp, ramp, refs.normalMap, blackCube, black, black, black, black,
              black, black, refs.ditherMask3D, refs.ditherMask2D, refs.randomRotation, refs.nhxRoughness, blackCube };
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    for (int index = 0; index < static_cast<int>(sizeof bound / sizeof bound[0]); ++index)
    {
        const TextureID id = bound[index] != nullptr ? bound[index]->GetTextureID() : 0;
        values.GetWritableTexEnvParam(index).SetTextureInfo(id,
            bound[index] != nullptr ? bound[index]->GetDimension() : kTexDimNone,
            RavidoDev::FastPropertyName(GetBuiltinTexEnvParamName(index)));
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

Texture3D* GetDitherMaskTexture3D()
{
    return s_BuiltinRefs.ditherMask3D;
}

Cubemap* GetBlackCube()
{
    return s_BuiltinRefs.blackCube;
}

TextureID GetBlackCubeTextureID()
{
    return s_BuiltinRefs.blackCube->GetTextureID();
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
    for (PPtr<Cubemap>* cube : { &refs.blackCube, &refs.defaultCube })
    {
        DestroySingleObject(cube->Resolve());
        *cube = PPtr<Cubemap>();
    }
    for (PPtr<Texture3D>* volume : { &refs.default3D, &refs.ditherMask3D })
    {
        DestroySingleObject(volume->Resolve());
        *volume = PPtr<Texture3D>();
    }
    for (int dimension = 0; dimension < kTexDimCount; ++dimension)
        SetDefaultTexture(static_cast<TextureDimension>(dimension), 0);
    s_BuiltinTexturesGenerated = false;
}
} // namespace builtintex
