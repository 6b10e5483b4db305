#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Textures/Texture.h"

// A texture the device renders into: a colour and a depth surface made lazily from its settings,
// optionally multisampled (then with a resolve surface the device can sample), with mips, as a 2D,
// cube or volume target. Settings change freely until Create(); after that every setter refuses
// until the surfaces are released.
class RenderTexture : public Texture
{
    DECLARE_OBJECT_CLASS(RenderTexture, Texture)

    // Colour-surface creation flags.
    enum
    {
        kColorMipMaps = 2,
        kColorSRGB = 4,
        kColorRandomWrite = 16,
        kSurfaceWithoutTexture = 64,
        kColorGenerateMips = 128,
        kColorVR = 1024
    };
    // Depth-surface creation flags.
    enum
    {
        kDepthShadowMap = 8,
        kDepthMarked = 32
    };
    static const RenderTextureFormat kRTFormatShadowMap = 3;
    static const RenderTextureFormat kRTFormatDefault = 7;
    static const RenderTextureFormat kRTFormatDefaultHDR = 9;
    static const RenderTextureFormat kRTFormatMaximum = 21;

    RenderTexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~RenderTexture() override;

    void SetWidth(int width);
    void SetHeight(int height);
    void SetAntiAliasing(int samples);
    void SetVolumeDepth(int depth);
    void SetDimension(TextureDimension dimension);
    void SetMipMap(bool mipMap);
    void SetGenerateMips(bool generate);
    void SetSRGBReadWrite(bool srgb);
    void SetVR(bool vr);
    void SetEnableRandomWrite(bool randomWrite);
    void SetDepthFormat(DepthBufferFormat format);
    void SetColorFormat(RenderTextureFormat format);
    void SetShadowSamplingMode(ShadowSamplingMode mode);
    // Marks set by the temporary pool before creation.
    void SetDiscardOnReuse(bool discard) { m_DiscardOnReuse = discard; }
    void SetMarkDepthSurface(bool mark) { m_MarkDepthSurface = mark; }
    bool GetMarkDepthSurface() const { return m_MarkDepthSurface; }
    void SetInvertProjection(bool invert) { m_InvertProjection = invert; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    RenderTextureFormat GetColorFormat() const { return m_ColorFormat; }
    DepthBufferFormat GetDepthFormat() const { return m_DepthFormat; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetVR() const { return m_VR; }
    bool GetEnableRandomWrite() const { return m_RandomWrite; }
    bool GetInvertProjection() const { return m_InvertProjection; }
    bool HasDepthTexture() const { return m_HasDepthTexture; }
    TextureID GetDepthTextureID() const { return m_DepthTexID; }
    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolveSurfaceHandle() const { return m_ResolveHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }

    bool IsCreated() const { return m_ColorHandle.IsValid() || m_DepthHandle.IsValid(); }
    bool Create();
    // Makes the back buffer active first when this texture is colour target 0.
    void Release();
    void DestroySurfaces();
    void DiscardContents() { DiscardContents(true, true); }
    void DiscardContents(bool color, bool depth);
    void MarkRestoreExpected();
    void ResolveAntiAliasedSurface();
    void GrabPixels(int x, int y, int width, int height);
    void CorrectVerticalTexelSize(bool positive);

    TextureDimension GetDimension() const override { return m_Dimension; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    ShadowSamplingMode GetShadowSamplingMode() const override { return m_ShadowSamplingMode; }
    bool IsNPOTAllowed() const override { return true; }
    void ApplySettings() override;
    void UploadToGfxDevice() override { }
    void UnloadFromGfxDevice(bool forceUnloadAll) override { (void)forceUnloadAll; }
    bool ExtractImageImpl(
        ImageReference* image, ImageReference::BlitMode mode, bool useMipLevelForSize, int imageIndex) const override
    {
        (void)image, (void)mode, (void)useMipLevelForSize, (void)imageIndex;
        return false;
    }
    size_t GetRuntimeMemorySize() const override;
    bool GetSupportedMipMapFlag(bool mipMap) const;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Flags of SetActive.
    enum
    {
        kFlagKeepViewport = 1,
        kFlagForceResolve = 2,
        kFlagDontRestoreColor = 4,
        kFlagDontRestoreDepth = 8,
        kFlagPassThrough = 16
    };
    // Makes the texture (created first when needed) or, for null or a texture that cannot be
    // created, the back buffer the one target, at a mip level only when the texture has mips.
    static bool SetActive(RenderTexture* texture, int mipLevel, CubemapFace face, unsigned flags);
    // Several colour surfaces and a depth surface; null surfaces stand for the back buffer's.
    static bool SetActive(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
        RenderTexture** textures, int mipLevel, CubemapFace face, unsigned flags);
    // Resolves the multisampled targets going out, sets the targets, the viewport and the
    // projection flip. A volume texture is refused.
    static bool SetActive(const GfxRenderTargetSetup& setup, RenderTexture** textures, unsigned flags);
    // The render texture of active colour target index (or of the depth target when there is no
    // colour target); null for the back buffer.
    static RenderTexture* GetActive(int index = 0);
    // Cameras answer the pixel rectangle of the camera rendering now, or false when none is.
    typedef bool (*CurrentCameraRectQuery)(RectT<int>& rect);
    static void SetCurrentCameraRectQuery(CurrentCameraRectQuery query);
    static CurrentCameraRectQuery GetCurrentCameraRectQuery();
    // Told of each surface just before it is destroyed, so nothing above keeps a handle to freed
    // memory; the render manager installs it.
    typedef void (*SurfaceDestroyedCallback)(RenderSurfaceHandle surface, RenderTexture* texture);
    static void SetSurfaceDestroyedCallback(SurfaceDestroyedCallback callback);
    static SurfaceDestroyedCallback GetSurfaceDestroyedCallback();

    // Makes the back buffer active and releases every render texture that has woken up.
    static void ReleaseAll();
    static int GetLiveRenderTextureCount();
    // Bytes of every created render texture, counted at creation.
    static int64_t GetCreatedRenderTextureMemory();

private:
    void UpdateExtents(bool mipMaps);
    // False with the refusal logged when the surfaces exist.
    bool RefuseWhenCreated(const char* message);

    int m_Width = 256;
    int m_Height = 256;
    int m_AntiAliasing = 1;
    int m_VolumeDepth = 1;
    RenderTextureFormat m_ColorFormat = kRTFormatARGB32;
    DepthBufferFormat m_DepthFormat = kDepthFormat24;
    TextureDimension m_Dimension = kTexDim2D;
    ShadowSamplingMode m_ShadowSamplingMode = kShadowSamplingNone;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_VR = false;
    bool m_RandomWrite = false;
    bool m_DiscardOnReuse = false;
    bool m_MarkDepthSurface = false;
    bool m_InvertProjection = true;
    bool m_HasDepthTexture = false;
    TextureID m_DepthTexID = 0;
    RenderSurfaceHandle m_ColorHandle;
    RenderSurfaceHandle m_ResolveHandle;
    RenderSurfaceHandle m_DepthHandle;
    int64_t m_CountedMemory = 0;
    ListNode<RenderTexture> m_RenderTexturesNode;
};

// Bytes of a target's surfaces: colour by format and shape, a third more with mips, plus depth.
int64_t EstimateRenderTextureSize(int width, int height, int depth, RenderTextureFormat format,
    DepthBufferFormat depthFormat, TextureDimension dimension, bool mipMaps);
// Null when the device cannot render to textures or for null; else the texture once created.
RenderTexture* EnsureRenderTextureIsCreated(RenderTexture* texture);
bool RenderTextureSupportsStencil(const RenderTexture* texture);

void RegisterClass_RenderTexture();
