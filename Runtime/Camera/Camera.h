#pragma once

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Scene/IntermediateRenderer.h"
#include "Runtime/Core/Math/CachedInverse.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

#include <string>
#include <vector>

class ImageFilters;
class RenderEventsContext;
class RenderLoop;
class RenderTexture;
class Shader;
class Texture;
struct ShaderPassContext;

// A layer mask as cameras store it (version 2: thirty-two layers).
struct CameraLayerMask
{
    uint32_t m_Bits = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "BitField"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits");
        // Version 1 kept sixteen layers: a mask that saw layer 5 sees every layer above them.
        if (transfer.IsOldVersion(1) && (m_Bits & (1u << 5)) != 0)
            m_Bits = (m_Bits & 0xFFFFu) | 0xFFFF0000u;
    }
};

// The view, projection and position a render uses.
struct CameraRenderingParams
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Vector3f worldPosition;
};

// What a cube-map render overrides for its faces.
struct CameraTemporarySettings
{
    int renderingPath;
    float fieldOfView;
    float aspect;
    bool implicitAspect;
    bool implicitFieldOfView;
};

// The component that looks at the scene: one viewpoint's view and projection, where on which
// target it draws and how that is cleared, which layers it sees and its order among the cameras.
// Matrices are derived lazily: setters only mark them dirty.
class Camera : public Behaviour
{
    DECLARE_OBJECT_CLASS(Camera, Behaviour)

public:
    enum ClearMode
    {
        kSkybox = 1,
        kSolidColor = 2,
        kDepthOnly = 3,
        kDontClear = 4
    };
    // Bits of the render road's flags.
    enum RenderFlag
    {
        kRenderFlagExplicit = 1,
        kRenderFlagSetRenderTarget = 2,
        kRenderFlagPrepareImageFilters = 4,
        kRenderFlagDontRestoreRenderState = 8,
        kRenderFlagSetRenderTargetFinal = 16,
        kRenderFlagReplacement = 32,
        kRenderFlagKeepIntermediateRenderers = 64,
        kRenderFlagDontCopyTargetToIntermediate = 128
    };
    enum
    {
        kMaxColorBuffers = 8,
        kGameCameraType = 1
    };

    struct MatrixState
    {
        Matrix4x4f worldToCamera;
        Matrix4x4f projection;
        Matrix4x4f skyboxProjection;
        bool implicitWorldToCamera;
        bool implicitProjection;
        bool implicitSkyboxProjection;
    };

    Camera(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Camera() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass();

    // ---- settings ----
    void SetFov(float fov);
    void ResetFieldOfView();
    float GetFov() const;
    void SetNear(float value);
    float GetNear() const { return m_NearClip; }
    void SetFar(float value);
    float GetFar() const { return m_FarClip; }
    void SetOrthographicSize(float size);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographic(bool orthographic);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetAspect(float aspect);
    void ResetAspect();
    float GetAspect() const;
    void SetDepth(float depth);
    float GetDepth() const { return m_Depth; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetClearFlags(unsigned flags) { m_ClearFlags = flags; }
    unsigned GetClearFlags() const { return m_ClearFlags; }
    void SetCullingMask(unsigned mask) { m_CullingMask.m_Bits = mask; }
    unsigned GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetEventMask(unsigned mask) { m_EventMask.m_Bits = mask; }
    unsigned GetEventMask() const { return m_EventMask.m_Bits; }
    void SetNormalizedViewportRect(const Rectf& rect);
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetScreenViewportRect(const Rectf& pixels);
    void SetTargetDisplay(int display);
    int GetTargetDisplay() const { return m_TargetDisplay; }
    int GetTargetEye() const { return m_TargetEye; }
    void SetTargetEye(int eye) { m_TargetEye = eye; }
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    void SetOcclusionCulling(bool enabled) { m_OcclusionCulling = enabled; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[32]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    int GetCameraType() const { return m_CameraType; }
    void SetCameraType(int type) { m_CameraType = type; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    void SetStereoConvergence(float convergence) { m_StereoConvergence = convergence; }
    void SetStereoSeparation(float separation) { m_StereoSeparation = separation; }
    int GetOpaqueSortMode() const { return m_OpaqueSortMode; }
    void SetOpaqueSortMode(int mode) { m_OpaqueSortMode = mode; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    bool GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    void SetClearStencilAfterLightingPass(bool clear) { m_ClearStencilAfterLightingPass = clear; }
    bool GetStereoMirrorMode() const { return m_StereoMirrorMode; }
    void SetStereoMirrorMode(bool mirror) { m_StereoMirrorMode = mirror; }
    const Vector3f& GetVelocity() const { return m_Velocity; }

    // ---- targets ----
    void SetTargetTexture(RenderTexture* texture);
    RenderTexture* GetTargetTexture() const;
    void SetTargetBuffers(
        int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* const* sources);
    // Script render buffers: a handle without a surface names the screen's buffer. Mixed or
    // differently sized buffers are refused with an error.
    void SetTargetBuffersScript(
        int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* const* sources);
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }
    RenderSurfaceHandle GetTargetColorBuffer(int index) const { return m_TargetColorBuffers[index]; }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    void OnRenderSurfaceDestroyed(RenderSurfaceHandle surface, RenderTexture* texture);

    void SetReplacementShader(Shader* shader, const std::string& tag);
    Shader* GetReplacementShader() const;
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }

    // ---- matrices ----
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    Matrix4x4f GetClipToWorldMatrix() const;
    Matrix4x4f GetSkyboxProjectionMatrix(float nearValue) const;
    Matrix4x4f GetImplicitProjectionMatrix(float nearValue) const;
    bool IsImplicitWorldToCameraMatrix() const { return m_ImplicitWorldToCameraMatrix; }
    bool IsImplicitProjectionMatrix() const { return m_ImplicitProjectionMatrix; }
    bool IsProjectionDirty() const { return m_DirtyProjectionMatrix; }
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    Vector3f GetPosition() const;
    void SetStereoViewMatrices(const Matrix4x4f& left, const Matrix4x4f& right);
    void ResetStereoViewMatrices() { m_ImplicitStereoViewMatrices = true; }
    void SetStereoProjectionMatrices(const Matrix4x4f& left, const Matrix4x4f& right);
    void ResetStereoProjectionMatrices() { m_ImplicitStereoProjectionMatrices = true; }
    const Matrix4x4f& GetStereoViewMatrix(int eye) const;
    const Matrix4x4f& GetStereoProjectionMatrix(int eye) const;
    void SetTemporarySettings(const CameraTemporarySettings& settings);
    void GetTemporarySettings(CameraTemporarySettings& settings) const;
    void SaveMatrixState(MatrixState& state) const;
    void RestoreMatrixState(const MatrixState& state);
    void CopyFrom(const Camera& other);
    void TransformChanged();

    // ---- rects ----
    // The target's rect: the target texture, a colour buffer of a texture, or the screen.
    Rectf GetTargetRect() const;
    Rectf GetCameraRect(bool zeroOrigin) const;
    RectT<int> GetScreenViewportRectInt() const;
    Rectf GetRenderRectangle() const;
    void WindowSizeHasChanged();

    // ---- stereo ----
    bool GetStereoEnabled() const;
    float GetStereoSeparation() const;
    int GetStereoEyeBegin() const;
    int GetStereoEyeEnd() const;
    bool IsSingleCullStereoCamera() const;
    bool IsSingleRenderStereoCamera() const { return false; }
    bool IsRenderingStereo() const { return m_IsRenderingStereo; }

    // The camera's chain of full-screen effects (made on first use).
    ImageFilters& GetImageFilters();
    bool HasImageFilters() const;
    // The loop that draws the camera's visible objects, kept for the camera's life so its lists
    // keep their room from frame to frame (made on first use).
    RenderLoop& GetRenderLoop();
    // The command buffers attached to the camera's events (made on first use); null before any.
    RenderEventsContext& GetRenderEventsContext();
    RenderEventsContext* GetRenderEventsContextIfAny() const { return m_RenderEvents; }
    // The texture behind a built-in render target type of this camera's frame (1 the active
    // target, 2 the camera's target, 3 its depth texture, others the render loop's temporary
    // buffers); null for the back buffer or none.
    RenderTexture* GetBuiltinRenderTexture(int type);

    // ---- decisions ----
    bool IsValidToRender() const;
    bool IsCurrentlyRendering() const { return m_IsRendering; }
    bool IsCulling() const { return m_IsCulling; }
    // The one-frame renderers only this camera draws (its renderer list 3).
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    void ClearIntermediateRenderers(unsigned start = 0) { m_IntermediateRenderers.Clear(start); }
    int CalculateRenderingPath() const;
    bool CalculateUsingHDR() const;
    // The messages that explain why HDR is refused, in order.
    std::vector<std::string> GetHDRWarnings() const;
    int CalculateAntiAliasingForRT() const;
    bool CalculateNeedsToRenderIntoRT() const;
    bool GetUsesScreenForCompositing(bool needsRT) const;
    bool CalculateCanDoShadows() const;
    float CalculateShadowDistance() const;
    bool GetUsingHDR() const { return m_UsingHDR; }

    // ---- coordinates ----
    Vector3f ViewportToScreenPoint(const Vector3f& v) const;
    Vector3f ScreenToViewportPoint(const Vector3f& s) const;
    Vector3f ScreenToWorldPoint(const Vector3f& s) const;
    Vector3f ViewportToWorldPoint(const Vector3f& v) const;
    Vector3f WorldToScreenPoint(const Vector3f& p, bool* ok = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& p) const;
    Vector3f ViewportToCameraPoint(const Vector3f& v) const;
    // Origin and normalised direction.
    void ScreenPointToRay(const Vector2f& s, Vector3f& origin, Vector3f& direction) const;
    void ViewportPointToRay(const Vector2f& v, Vector3f& origin, Vector3f& direction) const;
    float CalculateNearPlaneWorldSpaceLength() const;
    float CalculateFarPlaneWorldSpaceLength() const;

    // ---- culling (CameraCulling.cpp) ----
    void Cull(CullResults& results);
    void CustomCull(const CameraCullingParameters& parameters, CullResults& results);
    void CalculateCullingParameters(CullingParameters& parameters) const;
    void CalculateCustomCullingParameters(CullingParameters& parameters, const Plane* planes, int count) const;
    void CalculateFarCullDistances(float* out32, float baseFarDistance) const;
    void CalculateFrustumPlanes(
        Plane* out6, const Matrix4x4f& worldToClip, float farPlane, float& baseFarDistance, bool forceImplicit) const;
    void PrepareSceneCullingParameters(
        const CameraCullingParameters& parameters, int renderingPath, CullResults& results) const;

    // ---- rendering (CameraRender.cpp) ----
    void Render(CullResults& results, ShaderPassContext& context, const CameraRenderingParams* params, int flags);
    void Render(CullResults& results, ShaderPassContext& context, int flags)
    {
        Render(results, context, nullptr, flags);
    }
    void DoRender(CullResults& results, int flags, ShaderPassContext& context);
    void SetupRender(ShaderPassContext& context, const CameraRenderingParams& params, int flags);
    void SetupRender(ShaderPassContext& context, int flags);
    void StandaloneSetup(ShaderPassContext& context);
    CameraRenderingParams ExtractCameraRenderingParams() const;
    void SetCameraShaderProps(ShaderPassContext& context, const CameraRenderingParams& params);
    // True when the colour buffer activated is the back buffer.
    bool ApplyRenderTexture();
    void Clear(ShaderPassContext& context);
    void ClearNoSkybox(bool colorOnly, ShaderPassContext& context);
    // The clear mask Clear uses: 7 colour, depth and stencil; 6 depth and stencil; 0 nothing.
    unsigned GetClearMask() const;
    void RenderSkybox();
    void DoRenderPostLayers();
    void DoRenderGUILayer();
    void CleanupAfterRendering(CullResults* results);
    // Depth textures the camera's depth texture mode asks for, before the camera draws
    // (CameraDepthTextures.cpp).
    void UpdateDepthTextures(CullResults& results, ShaderPassContext& context);
    void RenderDepthTexture(CullResults& results, ShaderPassContext& context);
    // The visible renderers through the depth-normals shader, when the script mapper has it.
    void RenderDepthNormalsTexture(CullResults& results, ShaderPassContext& context);
    void CleanupDepthTextures();
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    // Renders now, outside the frame loop, saving and restoring the render state unless flag 8.
    void StandaloneRender(unsigned flags, Shader* replacement, const std::string& tag);
    void StandaloneCull(Shader* replacement, const std::string& tag, CullResults& results);
    // Renders the six faces of a readable Cubemap or a cube render texture chosen by the mask's
    // bits from the camera's position; false, with the reason logged, when it cannot.
    bool StandaloneRenderToCubemap(
        Texture* target, int faceMask, CustomCullCallback cullCallback = nullptr, void* userData = nullptr);
    // Both eyes of the stereo device, each with its own view, projection and target.
    void RenderStereo(int flags);
    CameraRenderingParams ExtractStereoCameraRenderingParams(int eye) const;

    // What the render road calls beside the scene: the skybox and GUI layer belong to higher
    // layers, which install them (lens flares come through the lighting services).
    struct RoadHooks
    {
        // Null without a skybox.
        void* (*getSkyboxMaterial)(const Camera& camera) = nullptr;
        void (*renderSkybox)(Camera& camera, void* material) = nullptr;
        void (*renderGUILayer)(Camera& camera) = nullptr;
    };
    static void SetRoadHooks(const RoadHooks& hooks);
    static const RoadHooks& GetRoadHooks();

private:
    void SetTargetTextureBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
        RenderSurfaceHandle depth, RenderTexture* const* sources);
    void MarkProjectionDirty()
    {
        m_DirtyProjectionMatrix = true;
        m_DirtyWorldToClipMatrix = true;
        m_DirtySkyboxProjectionMatrix = true;
    }
    void ReAddToManager();
    void LimitedClear(unsigned mask, const ColorRGBAf& color, ShaderPassContext& context);

    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    mutable Matrix4x4f m_SkyboxProjectionMatrix;
    // Kept beside the matrices they invert: a camera that did not move culls, sets up its shadows
    // and unprojects without inverting again.
    CachedInverse m_CameraToWorldMatrix;
    CachedInverse m_ClipToWorldMatrix;
    // The shader values' inverses, of the view and projection the last render set.
    CachedAffineInverse m_ShaderCameraToWorldMatrix;
    CachedInverse m_ShaderInverseProjectionMatrix;
    mutable float m_FieldOfView;
    mutable Matrix4x4f m_StereoViewMatrices[2];
    mutable Matrix4x4f m_StereoProjectionMatrices[2];
    PPtr<RenderTexture> m_TargetTexture;
    RenderSurfaceHandle m_TargetColorBuffers[kMaxColorBuffers];
    int m_TargetColorBufferCount;
    RenderSurfaceHandle m_TargetDepthBuffer;
    RenderTexture* m_TargetBuffersOriginatedFrom[kMaxColorBuffers];
    RenderTexture* m_CurrentTargetTexture;
    int m_TargetDisplay;
    int m_TargetEye;
    PPtr<Shader> m_ReplacementShader;
    std::string m_ReplacementTag;
    unsigned m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    CameraLayerMask m_CullingMask;
    CameraLayerMask m_EventMask;
    float m_Depth;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize;
    float m_NearClip;
    float m_FarClip;
    int m_RenderingPath;
    float m_LayerCullDistances[32];
    mutable float m_Aspect;
    int m_OpaqueSortMode;
    int m_TransparencySortMode;
    int m_DepthTextureMode;
    mutable bool m_DirtyWorldToCameraMatrix;
    mutable bool m_DirtyProjectionMatrix;
    mutable bool m_DirtyWorldToClipMatrix;
    mutable bool m_DirtySkyboxProjectionMatrix;
    bool m_ImplicitWorldToCameraMatrix;
    bool m_ImplicitProjectionMatrix;
    bool m_ImplicitSkyboxProjectionMatrix;
    bool m_ImplicitStereoViewMatrices;
    bool m_ImplicitStereoProjectionMatrices;
    bool m_ImplicitAspect;
    bool m_ImplicitFieldOfView;
    bool m_Orthographic;
    bool m_OcclusionCulling;
    bool m_LayerCullSpherical;
    bool m_HDR;
    bool m_UsingHDR;
    bool m_IsRendering;
    bool m_IsRenderingStereo;
    bool m_IsCulling;
    IntermediateRenderers m_IntermediateRenderers;
    bool m_ClearStencilAfterLightingPass;
    float m_StereoSeparation;
    float m_StereoConvergence;
    int m_CameraType;
    bool m_StereoMirrorMode;
    ImageFilters* m_ImageFilters;
    RenderTexture* m_DepthTexture;
    RenderTexture* m_DepthNormalsTexture;
    RenderLoop* m_RenderLoop;
    RenderEventsContext* m_RenderEvents;
};

void RegisterClass_Camera();

template<class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view");
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_TargetEye, "m_TargetEye");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
    transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
}
