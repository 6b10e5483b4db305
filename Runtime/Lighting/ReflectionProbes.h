#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Lighting/Records/ReflectionSample.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>

class Camera;
class ReflectionProbe;
class RenderTexture;
class Texture;
struct ProbeRenderer;
namespace Velto
{
class Transform;
}

// How a renderer uses reflection probes.
enum ReflectionProbeUsage
{
    kReflectionProbeUsageOff = 0,
    kReflectionProbeUsageBlendProbes = 1,
    kReflectionProbeUsageBlendProbesAndSkybox = 2,
    kReflectionProbeUsageSimple = 3
};

// What a queued job of a probe's render does.
enum ReflectionProbeJobType
{
    kReflectionProbeJobRenderFaces = 0,
    kReflectionProbeJobBlurFaces = 1,
    // Blurs the remaining mip levels and hands the result to the probe.
    kReflectionProbeJobPresent = 2,
    // Everything at once, once per reflection bounce.
    kReflectionProbeJobFullRender = 3
};

struct ReflectionProbeJob
{
    ReflectionProbe* probe;
    // Bit i is cube face i.
    int faceMask;
    int type;
};

// Draws, convolves and presents the probes' cube maps. The GPU steps (the probe's pooled renderer
// through the hidden camera) run unless others are installed; steps that present nothing just
// finish the render, keeping the jobs' order and timing.
class ReflectionProbeRenderSteps
{
public:
    virtual ~ReflectionProbeRenderSteps() { }
    virtual void RenderFaces(ReflectionProbe& probe, int faceMask) = 0;
    // A last mip of -1 stands for every remaining level.
    virtual void Convolve(ReflectionProbe& probe, int faceMask, int firstMip, int lastMip, bool finalPass) = 0;
    virtual void Present(ReflectionProbe& probe);
};

// The lookup record of a cube probe, beside its box.
struct ReflectionProbeCubeRecord
{
    uint32_t textureID;
    Vector4f hdrDecodeValues;
    Vector3f position;
    float boxProjection;
    int32_t importance;
};

// The lookup records of a card probe: where it is and how it maps onto its texture.
struct ReflectionProbeCardTransform
{
    Vector3f position;
    Vector3f normal;
};

struct ReflectionProbeCardRecord
{
    Vector3f xAxis;
    Vector3f yAxis;
    uint32_t textureID;
    Vector4f hdrDecodeValues;
};

// A candidate of a lookup: its slot, its overlap with the object's box and its importance.
struct RuntimeReflectionProbeBlendInfo
{
    int probeIndex;
    float weight;
    int importance;
};

// A probe an object's box reflects, and its share of the reflection: what scripts are told.
struct ReflectionProbeBlendInfo
{
    const ReflectionProbe* probe;
    float weight;
};

// The enabled reflection probes: flat lookup arrays rebuilt each frame, and the selection of the
// probes a renderer's bounds reflect.
class ReflectionProbes
{
public:
    struct RuntimeLookupData
    {
        dynamic_array<AABB> cubeBoxes = dynamic_array<AABB>(kMemRenderer);
        dynamic_array<ReflectionProbeCubeRecord> cubes = dynamic_array<ReflectionProbeCubeRecord>(kMemRenderer);
        dynamic_array<ReflectionProbeCardTransform> cardTransforms
            = dynamic_array<ReflectionProbeCardTransform>(kMemRenderer);
        dynamic_array<ReflectionProbeCardRecord> cards = dynamic_array<ReflectionProbeCardRecord>(kMemRenderer);
    };

    ReflectionProbes();
    ~ReflectionProbes();

    static void InitializeClass();
    static void CleanupClass();

    void AddProbe(ReflectionProbe* probe);
    void RemoveProbe(ReflectionProbe* probe);
    bool IsActiveProbe(const ReflectionProbe* probe) const;
    const dynamic_array<ReflectionProbe*>& GetActiveProbes() const { return m_Probes; }

    // Rebuilds the default sample and the lookup arrays, giving each probe its slot.
    void UpdateSampleData();
    // Refills the probe's slot (nothing for -1).
    void UpdateProbe(ReflectionProbe* probe, int index);
    // Makes the probe's slot use the texture (the black one of its type when null).
    void ForceProbeToUseTexture(const ReflectionProbe* probe, Texture* texture);
    const RuntimeLookupData& GetLookupData() const { return m_Lookup; }

    // Once a frame: every-frame realtime probes are scheduled, the lookups rebuilt and the jobs
    // of the frame run. True when a probe was presented.
    bool Update();
    void ScheduleAutomaticRefresh();
    void RefreshAllRealtimeProbes();
    // A full render goes to the immediate list once per probe, other jobs to the queue; jobs of a
    // probe that is not listed are dropped.
    void Schedule(int type, ReflectionProbe* probe, int faceMask);
    // The immediate jobs, then the front of the queue: one queued job a frame for all probes.
    // Nothing runs while the quality level has no realtime probes.
    bool UpdateRealtimeReflectionProbesTimesliced();
    int GetPendingJobCount() const { return static_cast<int>(m_Queue.size() + m_ImmediateJobs.size()); }
    const dynamic_array<ReflectionProbeJob>& GetQueuedJobs() const { return m_Queue; }
    int RealtimeReflectionProbeCount() const;
    static bool IsRealtimeReflectionEnabled();

    // Installs (or, with null, goes back to the GPU steps); returns the ones installed before.
    static ReflectionProbeRenderSteps* SetRenderSteps(ReflectionProbeRenderSteps* steps);

    // A free pooled renderer of the probe's key, else a new one with two fresh textures.
    ProbeRenderer* AcquireRenderer(const ReflectionProbe& probe);
    // Free again; its textures stay for the next probe of its key.
    void ReleaseRenderer(ProbeRenderer* renderer);
    int GetRendererCount() const { return static_cast<int>(m_Renderers.size()); }
    // A created render texture of the probe's size, format and shape (hide flags 61).
    static RenderTexture* AllocateRenderTexture(const ReflectionProbe& probe, bool withMips);
    static RenderTexture* AllocateRenderTexture(const char* name, int resolution, bool hdr, bool cube, bool withMips);
    // Whether probe textures can be sampled at a mip level (and so are convolved).
    static bool IsSmoothnessSupported();
    // The hidden, disabled camera probes render through, made on first use; null without the
    // camera class.
    Camera* GetCamera();

    // The default reflection of a scene without a baked sky cube map: the sky is rendered into a
    // cube of that resolution and convolved at the next Update, then used as the default texture.
    void RequestSkyReflection(int resolution, float intensity);
    // The sky cube of the last request, null before its render.
    RenderTexture* GetSkyReflection() const;
    // Renders the requested sky cube now; false when nothing was requested or it cannot render.
    bool RenderSkyReflection();

    void SetDefaultTexture(Texture* texture, float intensity);
    // The black cubemap when no default texture exists.
    Texture* GetDefaultTexture() const;
    Vector4f CalculateHDRDecodeValuesForDefaultTexture() const;
    const ReflectionSample& GetDefaultSample() const { return m_DefaultSample; }

    // The sample of an object's box, the anchor moving the box or naming the probe.
    void GetSample(const AABB& box, const Velto::Transform* anchor, int usage, ReflectionSample& sample) const;
    // The sample with the anchor already applied: a probe index other than -1 is used alone.
    void GetSample(const AABB& box, const AABB& lookupBox, int probeIndex, int importance, int usage,
        ReflectionSample& sample) const;
    // The probes the box reflects named by probe, best first: the anchor's probe alone, else every
    // enabled probe of any type overlapping the (anchor-moved) box; the first two share the blend,
    // the rest weigh 0. The off usage leaves the list as it was.
    void GetClosestProbes(const AABB& box, const Velto::Transform* anchor, int usage,
        dynamic_array<ReflectionProbeBlendInfo>& result) const;
    // The anchor's cube probe with a slot, or null; without one the box follows the anchor.
    const ReflectionProbe* FindProbeFromAnchor(const Velto::Transform* anchor, AABB& box) const;

    // The overlap volume of two boxes: -1 apart, else at least 1e-5 so touching boxes count.
    static float CalculateOverlapVolume(const AABB& a, const AABB& b);
    // The weight of the first of the two leading candidates.
    static float CalculateBlendWeight(const AABB& objectBox, const AABB& box0, float weight0, int importance0,
        const AABB& box1, float weight1, int importance1, int usage);

private:
    void GenerateDefaultSample();
    void RunJob(const ReflectionProbeJob& job);
    void RenderProbeFaces(ReflectionProbe& probe, int faceMask);
    void Convolve(ReflectionProbe& probe, int faceMask, int firstMip, int lastMip, bool finalPass);
    void PresentProbe(ReflectionProbe& probe);
    Vector4f DecodeValuesOf(Texture* texture, float intensity) const;
    // The pool's renderers and textures, the sky cube and the hidden camera.
    void ReleaseRenderingResources();

    PPtr<Texture> m_DefaultTexture;
    float m_DefaultIntensity = 1.0f;
    dynamic_array<ReflectionProbe*> m_Probes;
    RuntimeLookupData m_Lookup;
    ReflectionSample m_DefaultSample;
    dynamic_array<ReflectionProbeJob> m_ImmediateJobs = dynamic_array<ReflectionProbeJob>(kMemRenderer);
    dynamic_array<ReflectionProbeJob> m_Queue = dynamic_array<ReflectionProbeJob>(kMemRenderer);
    int m_RealtimeEnabled = -1;
    dynamic_array<ProbeRenderer*> m_Renderers = dynamic_array<ProbeRenderer*>(kMemRenderer);
    PPtr<Camera> m_Camera;
    PPtr<RenderTexture> m_SkyReflection;
    int m_SkyReflectionResolution = 0;
    bool m_SkyReflectionRequested = false;
};

// Null outside the render settings' class lifetime.
ReflectionProbes* GetReflectionProbesPtr();
ReflectionProbes& GetReflectionProbes();
