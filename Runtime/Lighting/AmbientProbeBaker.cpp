#include "Runtime/Lighting/AmbientProbeBaker.h"

#include "Runtime/Camera/CameraRenderState.h"
#include "Runtime/Camera/CubemapFaceBases.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Lighting/Skybox.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

#include <cmath>
#include <cstring>

namespace
{
const int kBakeCubeFaces = 6;
const int kSixFaceSkyboxPasses = 6;
const float kBakeFourPi = 12.566371f;

// The colour of one texel in linear space, scaled by the intensity where the sky was drawn.
struct TexelReader
{
    TextureFormat format;
    bool linearSpace;
    float intensity;

    void Read(const uint8_t* pixel, float color[3]) const
    {
        if (format == kTexFormatRGBAFloat)
        {
            float value[3];
            std::memcpy(value, pixel, sizeof(value));
            for (int c = 0; c < 3; ++c)
                color[c] = linearSpace ? GammaToLinearSpace(LinearToGammaSpace(value[c]) * intensity)
                                       : GammaToLinearSpace(value[c] * intensity);
            return;
        }
        for (int c = 0; c < 3; ++c)
            color[c] = GammaToLinearSpace(pixel[c] / 255.0f * intensity);
    }
};

int BakeBytesPerTexel(TextureFormat format)
{
    if (format == kTexFormatRGBAFloat)
        return 16;
    return format == kTexFormatRGBA32 ? 4 : 0;
}
} // namespace

int AmbientProbeBaker::SixFacePassOfFace(int face)
{
    // The six-face skybox orders its passes +Z, -Z, +X, -X, +Y, -Y.
    static const int kPasses[kBakeCubeFaces] = { 2, 3, 4, 5, 0, 1 };
    return face >= 0 && face < kBakeCubeFaces ? kPasses[face] : 0;
}

void AmbientProbeBaker::AddFace(const ImageReference& image, int face, float intensity, SphericalHarmonicsL2& probe)
{
    const int bytes = BakeBytesPerTexel(image.GetFormat());
    if (bytes == 0 || image.GetImageData() == nullptr || face < 0 || face >= kBakeCubeFaces)
        return;
    const TexelReader reader = { image.GetFormat(), GetActiveColorSpace() == kLinearColorSpace, intensity };
    const Vector3f* basis = kCubemapOrthoBases[face];
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    SphericalHarmonicsL2 faceProbe;
    faceProbe.SetZero();
    float weightSum = 0.0f;
    const float extent = static_cast<float>(width);
    for (int j = 0; j < height; ++j)
    {
        const uint8_t* row = image.GetRowPtr(j);
        // Texel centres across [-1, 1].
        const float v = 1.0f / extent - 1.0f + j * (1.0f - 1.0f / extent) * 2.0f / (extent - 1.0f);
        for (int k = 0; k < width; ++k)
        {
            const float u = 1.0f / extent - 1.0f + k * (1.0f - 1.0f / extent) * 2.0f / (extent - 1.0f);
            const float lengthSquared = 1.0f + u * u + v * v;
            const float weight = 4.0f / (lengthSquared * std::sqrt(lengthSquared));
            const Vector3f direction = Normalize(basis[0] * u + basis[1] * v - basis[2]);
            float color[3];
            reader.Read(row + k * bytes, color);
            float shBasis[SphericalHarmonicsL2::kCoeffCount];
            SphericalHarmonicsL2::EvaluateBasis(direction, shBasis);
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < SphericalHarmonicsL2::kCoeffCount; ++i)
                    faceProbe.sh[c * SphericalHarmonicsL2::kCoeffCount + i] += color[c] * weight * shBasis[i];
            weightSum += weight;
        }
    }
    if (weightSum <= 0.0f)
        return;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < SphericalHarmonicsL2::kCoeffCount; ++i)
            faceProbe.sh[c * SphericalHarmonicsL2::kCoeffCount + i] *= SphericalHarmonicsL2::kNormalizationConstants[i];
    probe.AddWeighted(faceProbe, kBakeFourPi / weightSum / kBakeCubeFaces);
}

bool AmbientProbeBaker::BakeAmbientProbe(Velto::Material* material, SphericalHarmonicsL2& probe, float intensity)
{
    probe.SetZero();
    if (material == nullptr || !IsGfxDevice())
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (!caps.hasRenderToTexture || pool == nullptr)
        return false;
    AutoGfxDeviceBeginEndFrame frame;
    if (!frame.GetSuccess())
        return false;

    // Floating point keeps a bright sky's energy; 8 bits where the device has no float target.
    const bool floating = caps.SupportsRenderTextureFormat(kRTFormatARGBHalf);
    RenderTexture* target = pool->GetTempBuffer(kFaceSize, kFaceSize, kDepthFormat24,
        floating ? kRTFormatARGBHalf : kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    if (target == nullptr && floating)
        target = pool->GetTempBuffer(kFaceSize, kFaceSize, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    if (target == nullptr)
        return false;
    const TextureFormat imageFormat
        = target->GetColorFormat() == kRTFormatARGBHalf ? kTexFormatRGBAFloat : kTexFormatRGBA32;

    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = GetSharedPassContext();
    CameraRenderOldState state;
    StoreRenderState(state, context);
    RenderTexture::SetActive(target, 0, kCubeFaceUnknown, 0);
    // The faces' bases are mirrored: culling turns round while they draw.
    device.SetUserBackfaceMode(true);
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
    device.SetProjectionMatrix(projection);
    SkyboxSun sun = Skybox::ComputeSun();
    sun.color = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    Skybox::ApplySunValues(sun);

    const bool sixFaces = material->GetPassCount() == kSixFaceSkyboxPasses;
    Image image(kFaceSize, kFaceSize, imageFormat);
    for (int face = 0; face < kBakeCubeFaces; ++face)
    {
        Matrix4x4f view;
        view.SetBasisTransposed(kCubemapOrthoBases[face][0], kCubemapOrthoBases[face][1], kCubemapOrthoBases[face][2]);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(Matrix4x4f::identity);
        device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
        if (sixFaces)
            Skybox::RenderSingleFace(*material, SixFacePassOfFace(face));
        else
            Skybox::RenderAllFaces(*material);
        if (!device.ReadbackImage(image, 0, 0, kFaceSize, kFaceSize, 0, 0))
            continue;
        if (!caps.usesOpenGLTextureCoords)
            image.FlipImageY();
        AddFace(image, face, intensity, probe);
    }

    device.SetUserBackfaceMode(false);
    RestoreRenderState(state, context);
    pool->ReleaseTempBuffer(target);
    return true;
}
