#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

#include <cstdint>

class RenderTexture;
class Texture;
struct ProbeRenderer;

// A box whose surroundings are captured into a cubemap (or, for the card type, a 2D texture)
// that renderers inside the box reflect. The manager selects and blends the probes; the probe
// holds its settings and the state of its realtime renders.
class ReflectionProbe : public Behaviour
{
    DECLARE_OBJECT_CLASS(ReflectionProbe, Behaviour)

public:
    enum Type
    {
        kTypeCube = 0,
        kTypeCard = 1
    };
    enum Mode
    {
        kModeBaked = 0,
        kModeRealtime = 1,
        kModeCustom = 2
    };
    enum RefreshMode
    {
        kRefreshOnAwake = 0,
        kRefreshEveryFrame = 1,
        kRefreshViaScripting = 2
    };
    enum TimeSlicingMode
    {
        kTimeSlicingAllFacesAtOnce = 0,
        kTimeSlicingIndividualFaces = 1,
        kTimeSlicingNone = 2
    };

    ReflectionProbe(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ReflectionProbe() override;

    void AddToManager() override;
    void RemoveFromManager() override;
    // A probe not refreshed from scripts asks for its first render; a realtime HDR probe on a
    // device without HDR render textures renders without HDR.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void CheckConsistency() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass() { }
    static void CleanupClass() { }

    // The texture lookups use, by mode; the black cubemap for a realtime probe without a result
    // yet; null (with an error) for an unknown mode.
    Texture* GetTexture() const;
    Vector4f CalculateHDRDecodeValues() const;

    // The offset is neither rotated nor scaled with the transform.
    Vector3f GetGlobalCenter() const;
    Vector3f GetGlobalExtents() const;
    AABB GetGlobalAABB() const { return AABB(GetGlobalCenter(), GetGlobalExtents()); }

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    int GetMode() const { return m_Mode; }
    void SetMode(int mode);
    int GetRefreshMode() const { return m_RefreshMode; }
    void SetRefreshMode(int mode);
    int GetTimeSlicingMode() const { return m_TimeSlicingMode; }
    void SetTimeSlicingMode(int mode) { m_TimeSlicingMode = mode; }
    int GetResolution() const { return m_Resolution; }
    void SetResolution(int resolution) { m_Resolution = resolution; }
    int GetImportance() const { return m_Importance; }
    void SetImportance(int importance) { m_Importance = importance; }
    const Vector3f& GetBoxSize() const { return m_BoxSize; }
    void SetBoxSize(const Vector3f& size) { m_BoxSize = size; }
    const Vector3f& GetBoxOffset() const { return m_BoxOffset; }
    void SetBoxOffset(const Vector3f& offset) { m_BoxOffset = offset; }
    float GetNearClip() const { return m_NearClip; }
    void SetNearClip(float value) { m_NearClip = value; }
    float GetFarClip() const { return m_FarClip; }
    void SetFarClip(float value) { m_FarClip = value; }
    float GetShadowDistance() const { return m_ShadowDistance; }
    void SetShadowDistance(float value) { m_ShadowDistance = value; }
    int GetUpdateFrequency() const { return m_UpdateFrequency; }
    void SetUpdateFrequency(int value) { m_UpdateFrequency = value; }
    float GetIntensityMultiplier() const { return m_IntensityMultiplier; }
    void SetIntensityMultiplier(float value) { m_IntensityMultiplier = value; }
    float GetBlendDistance() const { return m_BlendDistance; }
    void SetBlendDistance(float value) { m_BlendDistance = value; }
    bool GetBoxProjection() const { return m_BoxProjection; }
    void SetBoxProjection(bool value) { m_BoxProjection = value; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetUseOcclusionCulling() const { return m_UseOcclusionCulling; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }

    Texture* GetBakedTexture() const;
    void SetBakedTexture(Texture* texture);
    Texture* GetCustomBakedTexture() const;
    void SetCustomBakedTexture(Texture* texture);

    // Marks the probe for a new render; a listed realtime probe gets a full render job.
    void SetProbeDirty();
    bool IsDirty() const { return m_Dirty; }
    void ClearDirty() { m_Dirty = false; }

    // The probe's slot in the manager's lookup arrays of its type, -1 while not listed.
    int GetRuntimeIndex() const { return m_RuntimeIndex; }
    void SetRuntimeIndex(int index) { m_RuntimeIndex = index; }
    bool IsRenderPending() const { return m_RenderPending; }
    void SetRenderPending(bool pending) { m_RenderPending = pending; }

    // Queues the jobs of a time-sliced render and answers the frame it was scheduled in; a
    // pending render answers its own id unless forced. Mode 2 asks for a full render instead.
    // With a target texture the result is copied there instead of into the probe's own texture.
    int ScheduleRender(int timeSlicingMode, RenderTexture* target, bool force);
    int ScheduleRender(int timeSlicingMode, bool force) { return ScheduleRender(timeSlicingMode, nullptr, force); }
    bool IsFinishedRendering(int renderId) const { return m_LastFinishedRender >= renderId; }
    // Six faces, the blur and the present.
    static int GetTimeSlicedJobCountPerProbe() { return 8; }
    // Takes the renderer's finished result into the target texture or the probe's own one, then
    // finishes the render.
    void UseRendererResult(ProbeRenderer* renderer);
    // A render has finished: the probe is no longer pending and finished in this frame.
    void FinishRender();
    // Destroys the probe's own result and gives its renderer back; lookups use GetTexture again.
    void ClearRenderTextures();
    // The probe's own realtime result; null until a render completes without a target.
    RenderTexture* GetRealtimeTexture() const;

    // The renderer the probe renders with, borrowed from the manager's pool until given back.
    ProbeRenderer* GetCachedRenderer();
    void ReleaseCachedRenderer();

private:
    int m_Type;
    int m_Mode;
    int m_RefreshMode;
    int m_TimeSlicingMode;
    int m_Resolution;
    int m_UpdateFrequency;
    int m_Importance;
    Vector3f m_BoxSize;
    Vector3f m_BoxOffset;
    float m_NearClip;
    float m_FarClip;
    float m_ShadowDistance;
    uint32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    uint32_t m_CullingMask;
    float m_IntensityMultiplier;
    float m_BlendDistance;
    bool m_HDR;
    bool m_BoxProjection;
    bool m_RenderDynamicObjects;
    bool m_UseOcclusionCulling;
    PPtr<Texture> m_CustomBakedTexture;
    PPtr<Texture> m_BakedTexture;

    int m_RuntimeIndex = -1;
    bool m_Dirty = true;
    bool m_RenderPending = false;
    int m_PendingRenderId = 0;
    int m_LastFinishedRender = -9999;
    PPtr<RenderTexture> m_RealtimeTexture;
    bool m_HasRealtimeResult = false;
    ProbeRenderer* m_Renderer = nullptr;
    PPtr<RenderTexture> m_TargetTexture;
};

void RegisterClass_ReflectionProbe();
