#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <vector>

class ChannelAssigns;
class GfxDevice;
class RenderTexture;
class Texture;
namespace Velto
{
class Material;
}

// One full-screen effect a script attached to a camera: it reads the source image and draws
// into the destination (null: the screen).
struct ImageFilter
{
    typedef void (*RenderFunction)(void* userData, RenderTexture* source, RenderTexture* destination);

    // The owning component; filters are ordered by its place on its game object.
    void* userData = nullptr;
    RenderFunction renderFunction = nullptr;
    bool transformsToLDR = false;
    bool afterOpaque = false;
};

// A camera's chain of image effects: the temporary textures the camera draws into while effects
// are present, the effects run one after another (ping-ponging between temporaries) after the
// opaque queue or at the end, and the blit primitives effects draw with.
class ImageFilters
{
public:
    ImageFilters() = default;
    ~ImageFilters();
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    // Keeps each array in the order of the filters' components on their game object.
    void AddImageFilter(const ImageFilter& filter);
    // Every filter of the same owner and function, from both arrays.
    void RemoveImageFilter(const ImageFilter& filter);
    bool HasFilters() const { return !m_OpaqueFilters.empty() || !m_FinalFilters.empty(); }
    const std::vector<ImageFilter>& GetOpaqueFilters() const { return m_OpaqueFilters; }
    const std::vector<ImageFilter>& GetFinalFilters() const { return m_FinalFilters; }

    void Prepare(bool needsRT, bool usingHDR, int antiAliasing);
    RenderTexture* GetTargetBeforeOpaque() const { return m_TargetBeforeOpaque; }
    RenderTexture* GetTargetAfterOpaque(bool needsRT, bool usesScreen) const;
    RenderTexture* GetTargetFinal() const { return m_TargetFinal; }
    // Runs the opaque chain (opaqueOnly) or the final chain into the destination.
    void DoRender(RenderTexture* destination, bool needsRT, bool opaqueOnly, bool usesScreen, bool usingHDR);
    // Releases what Prepare took when a render ends without reaching its final chain.
    void ReleaseTargets();

    void SwitchTargetToLDR(RenderTexture*& target);
    void ReleaseTargetForLDR(RenderTexture** target);

    // True when the device can draw effects: render textures of any size.
    static bool IsSupported();
    // Draws the material's pass (-1: every pass) as a full-screen quad into the destination.
    static void Blit(Texture* source, RenderTexture* destination, Velto::Material* material, int pass, bool setTarget,
        CubemapFace face, const Vector2f& scale, const Vector2f& offset);
    // A copy with the built-in copy material; without a source the destination grabs the screen.
    static void Blit(Texture* source, RenderTexture* destination);
    // Every pass with taps at the texel offsets in texture coordinate sets 0..tapCount-1.
    static void BlitMultiTap(Texture* source, RenderTexture* destination, Velto::Material* material, int tapCount,
        const Vector2f* offsets, CubemapFace face);
    // The material of "Hidden/BlitCopy"; null with an error while the shader is missing.
    static Velto::Material* GetBlitCopyMaterial();
    static void DrawQuad(GfxDevice& device, const ChannelAssigns* channels, bool flipped, float uScale, float vScale);
    static void SetCurrentRenderTarget(RenderTexture* target, unsigned flags, CubemapFace face);

    static void InitializeClass();
    static void CleanupClass();

private:
    void ReleaseTemporary(RenderTexture* texture) const;

    std::vector<ImageFilter> m_OpaqueFilters;
    std::vector<ImageFilter> m_FinalFilters;
    RenderTexture* m_TargetBeforeOpaque = nullptr;
    RenderTexture* m_TargetAfterOpaque = nullptr;
    RenderTexture* m_TargetFinal = nullptr;
};
