#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

class Texture;
struct ShaderPassContext;

enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3
};

enum LightRenderMode
{
    kLightRenderModeAuto = 0,
    kLightRenderModeImportant = 1,
    kLightRenderModeNotImportant = 2
};

enum ShadowType
{
    kShadowNone = 0,
    kShadowHard = 1,
    kShadowSoft = 2
};

// The moments of a light's frame at which its command buffers run.
enum RenderLightEventType
{
    kRenderLightEventBeforeShadowMap = 0,
    kRenderLightEventAfterShadowMap = 1,
    kRenderLightEventBeforeScreenspaceMask = 2,
    kRenderLightEventAfterScreenspaceMask = 3,
    kRenderLightEventCount = 4
};

// The command buffers attached to a light, one list per light event. The command-buffer code owns
// the concrete lists; the light only keeps them, copies them when it unshares and runs them.
class LightRenderEvents
{
public:
    virtual ~LightRenderEvents() { }
    // A deep copy, for a light that leaves a snapshot held by a frame in flight.
    virtual LightRenderEvents* Clone() const = 0;
    virtual void Execute(RenderLightEventType event, ShaderPassContext& context) = 0;
    virtual void RemoveAll() = 0;
    virtual int GetCommandBufferCount() const = 0;
};

struct ShadowSettings
{
    int m_Type = kShadowNone;
    // -1 takes the current quality level's resolution.
    int m_Resolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;
    float m_NearPlane = 0.2f;
};

// The light as the vertex-lit and base-pass vertex lights see it, recomputed by Precalc.
struct GfxVertexLight
{
    Vector4f position = Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
    Vector4f spotDirection = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    ColorRGBAf color = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
    float range = 0.0f;
    float quadAtten = 0.0f;
    float spotAngle = 0.0f;
    int type = kLightDirectional;
};

// What rendering reads of one light: a reference-counted snapshot that culling records and the
// render thread hold while the main thread gives the light a new one for every change.
class SharedLightData : public ThreadSharedObject
{
public:
    explicit SharedLightData(MemLabelIdentifier label);
    ~SharedLightData() override;

    // A copy of every field, the command buffers deep-copied, with a reference count of 1.
    SharedLightData* Clone(MemLabelIdentifier label) const;

    void Reset();
    void UpdateSpotAngleValues();
    // Takes the rotation and position of a transform without its scale.
    void SetTransform(const Matrix4x4f& localToWorldWithoutScale);
    void Precalc();
    void CheckConsistency();
    // The colour, intensity and range become the halo's and the vertex lights' byte colours and
    // sizes: a NaN or infinite one (from data or a script) is an error and takes its default.
    void KeepFiniteValues();

    int GetFinalShadowResolution() const;
    void InvokeCommandBuffer(RenderLightEventType event, ShaderPassContext& context) const;
    // Hands the light the lists of its command buffers (it deletes them); null removes them.
    void SetRenderEvents(LightRenderEvents* events);
    LightRenderEvents* GetRenderEvents() const { return m_RenderEvents; }
    void MainThreadCleanup();

    Vector3f GetPosition() const { return m_LocalToWorld.GetPosition(); }
    Vector3f GetDirection() const { return m_LocalToWorld.GetAxisZ(); }

    int m_InstanceID = 0;
    ColorRGBAf m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    int m_Type = kLightPoint;
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    float m_CotanHalfSpotAngle = 0.0f;
    float m_InvCosHalfSpotAngle = 0.0f;
    int m_RenderMode = kLightRenderModeAuto;
    int m_Lightmapping = 4;
    bool m_HasCookie = false;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    Texture* m_Cookie = nullptr;
    ShadowSettings m_Shadows;
    GfxVertexLight m_VertexLight;
    ColorRGBAf m_FinalColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    Matrix4x4f m_LocalToWorld = Matrix4x4f::identity;
    Matrix4x4f m_WorldToLocal = Matrix4x4f::identity;
    // The type culling last reported as unsupported, so such a light says so once rather than every
    // frame; reported afresh when its type changes. Culling, on the main thread, keeps it.
    mutable bool m_UnsupportedTypeReported = false;
    mutable int m_ReportedUnsupportedType = 0;

private:
    LightRenderEvents* m_RenderEvents = nullptr;
};

enum LightmapModeForRender
{
    kLightmapModeRealtime = 0,
    kLightmapModeMixed = 1,
    kLightmapModeBaked = 2
};

int GetLightmapModeForRender(const SharedLightData& light);
