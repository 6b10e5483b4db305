#include "Runtime/Lighting/ReflectionProbes.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbeRenderer.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureDecodeValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
ReflectionProbes* s_ReflectionProbes = nullptr;
ReflectionProbeRenderSteps* s_RenderSteps = nullptr;
const int kJobAllFaces = 63;
// A convolution's last level: whatever levels the texture has.
const int kProbeAllMipLevels = -1;

ReflectionProbeRenderSteps& ActiveRenderSteps()
{
    return s_RenderSteps != nullptr ? *s_RenderSteps : GetReflectionProbeGPUSteps();
}

void UpdateReflectionProbesOfFrame()
{
    if (ReflectionProbes* manager = GetReflectionProbesPtr())
        manager->Update();
}

void RemoveJobsOf(dynamic_array<ReflectionProbeJob>& jobs, const ReflectionProbe* probe)
{
    jobs.erase(
        std::remove_if(jobs.begin(), jobs.end(), [probe](const ReflectionProbeJob& job) { return job.probe == probe; }),
        jobs.end());
}

// Touching boxes overlap by this much, so an object on a probe's face still reflects it.
const float kMinOverlapVolume = 1e-5f;
const float kMinCardScale = 0.01f;
// Overlaps closer than this (squared difference) are ranked by distance instead.
const float kOverlapTieEpsilon = 1e-5f;
// A lookup compares against few probes at once; beyond these the candidates go to the heap.
const int kInlineCandidates = 16;

uint32_t TextureIDOf(const Texture* texture)
{
    return texture != nullptr ? texture->GetTextureID() : 0u;
}

uint32_t BlackCubeID()
{
    return TextureIDOf(builtintex::GetBlackCube());
}

uint32_t BlackTextureID()
{
    return TextureIDOf(builtintex::GetBlackTexture());
}

bool IsInside(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.CalculateMin();
    const Vector3f innerMax = inner.CalculateMax();
    const Vector3f outerMin = outer.CalculateMin();
    const Vector3f outerMax = outer.CalculateMax();
    return innerMin.x >= outerMin.x && innerMin.y >= outerMin.y && innerMin.z >= outerMin.z && innerMax.x <= outerMax.x
        && innerMax.y <= outerMax.y && innerMax.z <= outerMax.z;
}

float BoxVolume(const AABB& box)
{
    const Vector3f& e = box.GetExtent();
    return 8.0f * e.x * e.y * e.z;
}

// Whether candidate a leads b: higher importance, then larger overlap, then the centre nearer the
// object's. The lookups by slot and the lookups by probe rank alike; only where a centre comes from
// differs.
template<class Candidate, class CenterOf>
bool Leads(const Candidate& a, const Candidate& b, const Vector3f& center, const CenterOf& centerOf)
{
    if (a.importance != b.importance)
        return a.importance > b.importance;
    const float difference = a.weight - b.weight;
    if (difference * difference > kOverlapTieEpsilon)
        return a.weight > b.weight;
    return SqrMagnitude(centerOf(a) - center) < SqrMagnitude(centerOf(b) - center);
}

// Insertion sort: the candidates are few, and the tie rule is not a strict weak order, which a
// library sort may not be given.
template<class Candidate, class CenterOf>
void SortCandidates(Candidate* candidates, int count, const Vector3f& center, const CenterOf& centerOf)
{
    for (int i = 1; i < count; ++i)
    {
        const Candidate moving = candidates[i];
        int j = i;
        while (j > 0 && Leads(moving, candidates[j - 1], center, centerOf))
        {
            candidates[j] = candidates[j - 1];
            --j;
        }
        candidates[j] = moving;
    }
}

// A probe of any type overlapping an object's box, for the lookups by probe.
struct ProbeCandidate
{
    const ReflectionProbe* probe;
    AABB box;
    float weight;
    int importance;
};

// The overlap of the box from aMin to aMax with b, -1 when they are apart; the corners of a box
// tested against many come in ready. A lookup tests every probe: inlined into its loop.
__attribute__((always_inline)) inline float OverlapVolumeWith(const Vector3f& aMin, const Vector3f& aMax, const AABB& b)
{
    const Vector3f low = Max(aMin, b.CalculateMin());
    const Vector3f high = Min(aMax, b.CalculateMax());
    if (low.x > high.x || low.y > high.y || low.z > high.z)
        return -1.0f;
    const Vector3f size = high - low;
    return std::max(size.x * size.y * size.z, kMinOverlapVolume);
}

// The cube probes overlapping the box from lookupMin to lookupMax in slot order, with their
// overlaps and importances, into room for capacity of them; capacity + 1 when more overlap. Every
// probe is tested: no call in the loop, so the box's corners and the arrays stay in registers.
int CollectCandidates(const Vector3f& lookupMin, const Vector3f& lookupMax,
    const ReflectionProbes::RuntimeLookupData& lookup, RuntimeReflectionProbeBlendInfo* candidates, int capacity)
{
    const AABB* const boxes = lookup.cubeBoxes.data();
    const ReflectionProbeCubeRecord* const cubes = lookup.cubes.data();
    const size_t cubeCount = lookup.cubes.size();
    int count = 0;
    for (size_t i = 0; i < cubeCount; ++i)
    {
        const float overlap = OverlapVolumeWith(lookupMin, lookupMax, boxes[i]);
        if (overlap < 0.0f)
            continue;
        if (count == capacity)
            return capacity + 1;
        candidates[count++] = { static_cast<int>(i), overlap, cubes[i].importance };
    }
    return count;
}

void EncapsulateObject(ReflectionProbeEntry& entry, const AABB& objectBox)
{
    MinMaxAABB grown(entry.box);
    grown.Encapsulate(objectBox.CalculateMin());
    grown.Encapsulate(objectBox.CalculateMax());
    entry.box = AABB(grown);
}
} // namespace

ReflectionProbes* GetReflectionProbesPtr()
{
    return s_ReflectionProbes;
}

ReflectionProbes& GetReflectionProbes()
{
    return *s_ReflectionProbes;
}

void ReflectionProbes::InitializeClass()
{
    if (s_ReflectionProbes == nullptr)
        s_ReflectionProbes = VELTO_NEW(ReflectionProbes, kMemRenderer);
    RenderManager::FrameHooks hooks = RenderManager::GetFrameHooks();
    hooks.updateReflectionProbes = &UpdateReflectionProbesOfFrame;
    RenderManager::SetFrameHooks(hooks);
}

void ReflectionProbes::CleanupClass()
{
    RenderManager::FrameHooks hooks = RenderManager::GetFrameHooks();
    if (hooks.updateReflectionProbes == &UpdateReflectionProbesOfFrame)
        hooks.updateReflectionProbes = nullptr;
    RenderManager::SetFrameHooks(hooks);
    VELTO_DELETE(s_ReflectionProbes, kMemRenderer);
    s_ReflectionProbes = nullptr;
}

ReflectionProbeRenderSteps* ReflectionProbes::SetRenderSteps(ReflectionProbeRenderSteps* steps)
{
    ReflectionProbeRenderSteps* before = s_RenderSteps;
    s_RenderSteps = steps;
    return before;
}

bool ReflectionProbes::IsRealtimeReflectionEnabled()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetCurrent().realtimeReflectionProbes;
}

int ReflectionProbes::RealtimeReflectionProbeCount() const
{
    int count = 0;
    for (const ReflectionProbe* probe : m_Probes)
        count += probe->GetMode() == ReflectionProbe::kModeRealtime ? 1 : 0;
    return count;
}

void ReflectionProbeRenderSteps::Present(ReflectionProbe& probe)
{
    probe.FinishRender();
}

bool ReflectionProbes::Update()
{
    if (m_SkyReflectionRequested)
        RenderSkyReflection();
    ScheduleAutomaticRefresh();
    UpdateSampleData();
    return UpdateRealtimeReflectionProbesTimesliced();
}

void ReflectionProbes::ScheduleAutomaticRefresh()
{
    // Scheduling never changes the list, but a copy keeps that from mattering.
    const dynamic_array<ReflectionProbe*> probes(m_Probes);
    for (ReflectionProbe* probe : probes)
        if (probe->GetRefreshMode() == ReflectionProbe::kRefreshEveryFrame
            && probe->GetMode() == ReflectionProbe::kModeRealtime)
            probe->ScheduleRender(probe->GetTimeSlicingMode(), false);
}

void ReflectionProbes::RefreshAllRealtimeProbes()
{
    const dynamic_array<ReflectionProbe*> probes(m_Probes);
    for (ReflectionProbe* probe : probes)
        probe->ScheduleRender(ReflectionProbe::kTimeSlicingNone, true);
}

void ReflectionProbes::Schedule(int type, ReflectionProbe* probe, int faceMask)
{
    if (!IsActiveProbe(probe))
        return;
    const ReflectionProbeJob job = { probe, faceMask, type };
    if (type != kReflectionProbeJobFullRender)
    {
        m_Queue.push_back(job);
        return;
    }
    for (const ReflectionProbeJob& queued : m_ImmediateJobs)
        if (queued.probe == probe && queued.type == kReflectionProbeJobFullRender)
            return;
    probe->SetRenderPending(true);
    m_ImmediateJobs.push_back(job);
}

bool ReflectionProbes::UpdateRealtimeReflectionProbesTimesliced()
{
    const int enabled = IsRealtimeReflectionEnabled() ? 1 : 0;
    if (m_RealtimeEnabled != enabled)
        m_RealtimeEnabled = enabled;
    if (enabled == 0)
        return false;
    bool presented = false;
    // A job may schedule others; those wait for the next frame.
    dynamic_array<ReflectionProbeJob> immediate(kMemTempAlloc);
    immediate.swap(m_ImmediateJobs);
    for (const ReflectionProbeJob& job : immediate)
        RunJob(job);
    if (!m_Queue.empty())
    {
        const ReflectionProbeJob job = m_Queue[0];
        m_Queue.erase(m_Queue.begin());
        RunJob(job);
        presented = job.type == kReflectionProbeJobPresent;
    }
    return presented;
}

void ReflectionProbes::RunJob(const ReflectionProbeJob& job)
{
    ReflectionProbe& probe = *job.probe;
    switch (job.type)
    {
    case kReflectionProbeJobRenderFaces:
        RenderProbeFaces(probe, job.faceMask);
        break;
    case kReflectionProbeJobBlurFaces:
        Convolve(probe, kJobAllFaces, 1, 1, false);
        break;
    case kReflectionProbeJobPresent:
        Convolve(probe, kJobAllFaces, 2, kProbeAllMipLevels, true);
        PresentProbe(probe);
        break;
    case kReflectionProbeJobFullRender:
    {
        const RenderSettings* settings = GetRenderSettingsPtr();
        const int bounces = settings != nullptr ? settings->GetReflectionBounces() : 1;
        for (int bounce = 0; bounce < bounces; ++bounce)
        {
            RenderProbeFaces(probe, kJobAllFaces);
            Convolve(probe, kJobAllFaces, 1, 1, false);
            Convolve(probe, kJobAllFaces, 2, kProbeAllMipLevels, true);
            PresentProbe(probe);
        }
        break;
    }
    default:
        break;
    }
}

void ReflectionProbes::RenderProbeFaces(ReflectionProbe& probe, int faceMask)
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    // With one bounce the other probes reflect black while this one is drawn.
    const bool blacken = settings == nullptr || settings->GetReflectionBounces() == 1;
    if (blacken)
        for (const ReflectionProbe* other : m_Probes)
            ForceProbeToUseTexture(other, nullptr);
    ActiveRenderSteps().RenderFaces(probe, faceMask);
    if (blacken)
        UpdateSampleData();
}

void ReflectionProbes::Convolve(ReflectionProbe& probe, int faceMask, int firstMip, int lastMip, bool finalPass)
{
    ActiveRenderSteps().Convolve(probe, faceMask, firstMip, lastMip, finalPass);
}

void ReflectionProbes::PresentProbe(ReflectionProbe& probe)
{
    ActiveRenderSteps().Present(probe);
    UpdateProbe(&probe, probe.GetRuntimeIndex());
    probe.ClearDirty();
    probe.ReleaseCachedRenderer();
}

ReflectionProbes::ReflectionProbes()
    : m_Probes(kMemRenderer)
{
    GenerateDefaultSample();
}

ReflectionProbes::~ReflectionProbes()
{
    for (ReflectionProbe* probe : m_Probes)
    {
        probe->ReleaseCachedRenderer();
        probe->SetRuntimeIndex(-1);
    }
    ReleaseRenderingResources();
}

void ReflectionProbes::AddProbe(ReflectionProbe* probe)
{
    m_Probes.push_back(probe);
}

void ReflectionProbes::RemoveProbe(ReflectionProbe* probe)
{
    probe->SetRuntimeIndex(-1);
    RemoveJobsOf(m_ImmediateJobs, probe);
    RemoveJobsOf(m_Queue, probe);
    for (size_t i = 0; i < m_Probes.size(); ++i)
    {
        if (m_Probes[i] != probe)
            continue;
        m_Probes[i] = m_Probes.back();
        m_Probes.pop_back();
        break;
    }
}

bool ReflectionProbes::IsActiveProbe(const ReflectionProbe* probe) const
{
    return std::find(m_Probes.begin(), m_Probes.end(), probe) != m_Probes.end();
}

Vector4f ReflectionProbes::DecodeValuesOf(Texture* texture, float intensity) const
{
    if (texture == nullptr)
        return GetTextureDecodeValues(0, 0);
    const int colorSpace = GetActiveColorSpace() == kLinearColorSpace ? texture->GetStoredColorSpace() : 0;
    return GetTextureDecodeValuesWithIntensity(texture->GetUsageMode(), colorSpace, intensity);
}

void ReflectionProbes::UpdateSampleData()
{
    GenerateDefaultSample();
    m_Lookup.cubeBoxes.resize_uninitialized(0);
    m_Lookup.cubes.resize_uninitialized(0);
    m_Lookup.cardTransforms.resize_uninitialized(0);
    m_Lookup.cards.resize_uninitialized(0);
    m_Lookup.cubeBoxes.reserve(m_Probes.size());
    m_Lookup.cubes.reserve(m_Probes.size());
    for (ReflectionProbe* probe : m_Probes)
    {
        int slot;
        if (probe->GetType() == ReflectionProbe::kTypeCard)
        {
            slot = static_cast<int>(m_Lookup.cards.size());
            m_Lookup.cardTransforms.push_back(ReflectionProbeCardTransform());
            m_Lookup.cards.push_back(ReflectionProbeCardRecord());
        }
        else
        {
            slot = static_cast<int>(m_Lookup.cubes.size());
            m_Lookup.cubeBoxes.push_back(AABB());
            m_Lookup.cubes.push_back(ReflectionProbeCubeRecord());
        }
        UpdateProbe(probe, slot);
    }
}

void ReflectionProbes::UpdateProbe(ReflectionProbe* probe, int index)
{
    if (index == -1)
        return;
    probe->SetRuntimeIndex(index);
    Texture* texture = probe->GetTexture();
    const Vector4f decode = DecodeValuesOf(texture, probe->GetIntensityMultiplier());
    const Velto::GameObject* gameObject = probe->GetGameObjectPtr();
    const Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    if (probe->GetType() == ReflectionProbe::kTypeCard)
    {
        if (static_cast<size_t>(index) >= m_Lookup.cards.size())
            return;
        const Matrix4x4f matrix
            = transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::identity;
        const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
        ReflectionProbeCardTransform& card = m_Lookup.cardTransforms[index];
        card.position = matrix.GetPosition();
        card.normal = matrix.GetAxisZ();
        ReflectionProbeCardRecord& record = m_Lookup.cards[index];
        record.xAxis = matrix.GetAxisX() / std::max(scale.x, kMinCardScale);
        record.yAxis = matrix.GetAxisY() / std::max(scale.y, kMinCardScale);
        record.textureID = texture != nullptr ? TextureIDOf(texture) : BlackTextureID();
        record.hdrDecodeValues = decode;
        return;
    }
    if (static_cast<size_t>(index) >= m_Lookup.cubes.size())
        return;
    m_Lookup.cubeBoxes[index] = AABB(probe->GetGlobalCenter(), probe->GetGlobalExtents());
    ReflectionProbeCubeRecord& record = m_Lookup.cubes[index];
    record.textureID = texture != nullptr ? TextureIDOf(texture) : BlackCubeID();
    record.hdrDecodeValues = decode;
    record.position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    record.boxProjection = probe->GetBoxProjection() ? 1.0f : 0.0f;
    record.importance = probe->GetImportance();
}

void ReflectionProbes::ForceProbeToUseTexture(const ReflectionProbe* probe, Texture* texture)
{
    const int index = probe->GetRuntimeIndex();
    if (index < 0)
        return;
    const Vector4f decode = DecodeValuesOf(texture, probe->GetIntensityMultiplier());
    if (probe->GetType() == ReflectionProbe::kTypeCube && static_cast<size_t>(index) < m_Lookup.cubes.size())
    {
        m_Lookup.cubes[index].textureID = texture != nullptr ? TextureIDOf(texture) : BlackCubeID();
        m_Lookup.cubes[index].hdrDecodeValues = decode;
    }
    else if (probe->GetType() == ReflectionProbe::kTypeCard && static_cast<size_t>(index) < m_Lookup.cards.size())
    {
        m_Lookup.cards[index].textureID = texture != nullptr ? TextureIDOf(texture) : BlackTextureID();
        m_Lookup.cards[index].hdrDecodeValues = decode;
    }
}

void ReflectionProbes::SetDefaultTexture(Texture* texture, float intensity)
{
    m_SkyReflectionRequested = false;
    m_DefaultTexture = texture;
    m_DefaultIntensity = intensity;
    UpdateSampleData();
}

Texture* ReflectionProbes::GetDefaultTexture() const
{
    if (Texture* texture = m_DefaultTexture.Resolve())
        return texture;
    return builtintex::GetBlackCube();
}

Vector4f ReflectionProbes::CalculateHDRDecodeValuesForDefaultTexture() const
{
    return DecodeValuesOf(GetDefaultTexture(), m_DefaultIntensity);
}

void ReflectionProbes::GenerateDefaultSample()
{
    const float infinity = std::numeric_limits<float>::infinity();
    ReflectionProbeEntry entry;
    entry.box = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(infinity, infinity, infinity));
    entry.textureID = TextureIDOf(GetDefaultTexture());
    entry.hdrDecodeValues = CalculateHDRDecodeValuesForDefaultTexture();
    entry.positionAndBoxProjection = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    m_DefaultSample.entries[0] = entry;
    m_DefaultSample.entries[1] = entry;
    m_DefaultSample.blend = 0.0f;
}

float ReflectionProbes::CalculateOverlapVolume(const AABB& a, const AABB& b)
{
    return OverlapVolumeWith(a.CalculateMin(), a.CalculateMax(), b);
}

float ReflectionProbes::CalculateBlendWeight(const AABB& objectBox, const AABB& box0, float weight0, int importance0,
    const AABB& box1, float weight1, int importance1, int usage)
{
    const float volume = std::max(kMinOverlapVolume, BoxVolume(objectBox));
    const float ratio = weight0 / volume;
    if (weight1 > 0.0f)
    {
        if (importance1 < importance0)
            return ratio;
        if (IsInside(box0, box1))
            return ratio;
        if (!IsInside(box1, box0))
            return weight0 / (weight0 + weight1);
        return 1.0f - weight1 / volume;
    }
    if (usage != kReflectionProbeUsageBlendProbesAndSkybox)
        return 1.0f;
    return std::min(std::max(ratio, 0.0f), 1.0f);
}

const ReflectionProbe* ReflectionProbes::FindProbeFromAnchor(const Velto::Transform* anchor, AABB& box) const
{
    if (anchor == nullptr)
        return nullptr;
    const Velto::GameObject* gameObject = anchor->GetGameObjectPtr();
    if (gameObject != nullptr)
    {
        const ReflectionProbe* probe = static_cast<const ReflectionProbe*>(
            gameObject->QueryComponentExactTypeImplementation(kClassIDReflectionProbe));
        if (probe != nullptr && probe->GetType() == ReflectionProbe::kTypeCube && probe->GetRuntimeIndex() != -1)
            return probe;
    }
    // Without a terrain manager no anchor is a terrain: the box follows the anchor.
    box = AABB(anchor->GetPosition(), box.GetExtent());
    return nullptr;
}

void ReflectionProbes::GetSample(
    const AABB& box, const Velto::Transform* anchor, int usage, ReflectionSample& sample) const
{
    AABB lookupBox = box;
    const ReflectionProbe* probe = FindProbeFromAnchor(anchor, lookupBox);
    if (probe != nullptr)
        GetSample(box, lookupBox, probe->GetRuntimeIndex(), probe->GetImportance(), usage, sample);
    else
        GetSample(box, lookupBox, -1, 1, usage, sample);
}

void ReflectionProbes::GetSample(
    const AABB& box, const AABB& lookupBox, int probeIndex, int importance, int usage, ReflectionSample& sample) const
{
    (void)box;
    const size_t cubeCount = m_Lookup.cubes.size();
    if (cubeCount == 0)
    {
        sample = m_DefaultSample;
        return;
    }
    // Only the first count entries are ever read.
    RuntimeReflectionProbeBlendInfo inlineCandidates[kInlineCandidates];
    dynamic_array<RuntimeReflectionProbeBlendInfo> heapCandidates(kMemTempAlloc);
    RuntimeReflectionProbeBlendInfo* candidates = inlineCandidates;
    int count = 0;
    if (probeIndex != -1)
    {
        if (static_cast<size_t>(probeIndex) >= cubeCount)
        {
            sample = m_DefaultSample;
            return;
        }
        candidates[0] = { probeIndex, 1.0f, importance };
        count = 1;
        usage = kReflectionProbeUsageSimple;
    }
    else
    {
        const Vector3f lookupMin = lookupBox.CalculateMin();
        const Vector3f lookupMax = lookupBox.CalculateMax();
        count = CollectCandidates(lookupMin, lookupMax, m_Lookup, inlineCandidates, kInlineCandidates);
        // Few probes overlap one object: the heap is taken only when more do than fit inline.
        if (count > kInlineCandidates)
        {
            heapCandidates.resize_uninitialized(cubeCount);
            candidates = heapCandidates.data();
            count = CollectCandidates(lookupMin, lookupMax, m_Lookup, candidates, static_cast<int>(cubeCount));
        }
        const dynamic_array<AABB>& boxes = m_Lookup.cubeBoxes;
        SortCandidates(candidates, count, lookupBox.GetCenter(),
            [&boxes](const RuntimeReflectionProbeBlendInfo& candidate)
            { return boxes[candidate.probeIndex].GetCenter(); });
    }
    if (count == 0)
    {
        sample = m_DefaultSample;
        return;
    }
    for (int e = 0; e < 2; ++e)
    {
        ReflectionProbeEntry& entry = sample.entries[e];
        if (e >= count)
        {
            entry = m_DefaultSample.entries[e];
            continue;
        }
        const int index = candidates[e].probeIndex;
        const ReflectionProbeCubeRecord& record = m_Lookup.cubes[index];
        entry.box = m_Lookup.cubeBoxes[index];
        entry.textureID = record.textureID;
        entry.hdrDecodeValues = record.hdrDecodeValues;
        entry.positionAndBoxProjection
            = Vector4f(record.position.x, record.position.y, record.position.z, record.boxProjection);
    }
    if (usage == kReflectionProbeUsageSimple)
        sample.blend = 1.0f;
    else
    {
        const AABB& box1 = count > 1 ? m_Lookup.cubeBoxes[candidates[1].probeIndex] : lookupBox;
        sample.blend = CalculateBlendWeight(lookupBox, m_Lookup.cubeBoxes[candidates[0].probeIndex],
            candidates[0].weight, candidates[0].importance, box1, count > 1 ? candidates[1].weight : 0.0f,
            count > 1 ? candidates[1].importance : 0, usage);
    }
    for (ReflectionProbeEntry& entry : sample.entries)
        if (entry.positionAndBoxProjection.w > 0.0f)
            EncapsulateObject(entry, lookupBox);
}

void ReflectionProbes::GetClosestProbes(
    const AABB& box, const Velto::Transform* anchor, int usage, dynamic_array<ReflectionProbeBlendInfo>& result) const
{
    if (usage == kReflectionProbeUsageOff)
        return;
    result.clear();
    AABB lookupBox = box;
    if (const ReflectionProbe* probe = FindProbeFromAnchor(anchor, lookupBox))
    {
        result.push_back({ probe, 1.0f });
        return;
    }
    dynamic_array<ProbeCandidate> candidates(kMemTempAlloc);
    const Vector3f lookupMin = lookupBox.CalculateMin();
    const Vector3f lookupMax = lookupBox.CalculateMax();
    for (const ReflectionProbe* probe : m_Probes)
    {
        const AABB probeBox = probe->GetGlobalAABB();
        const float overlap = OverlapVolumeWith(lookupMin, lookupMax, probeBox);
        if (overlap >= 0.0f)
            candidates.push_back({ probe, probeBox, overlap, probe->GetImportance() });
    }
    const int count = static_cast<int>(candidates.size());
    SortCandidates(candidates.data(), count, lookupBox.GetCenter(),
        [](const ProbeCandidate& candidate) { return candidate.box.GetCenter(); });
    result.reserve(count);
    for (const ProbeCandidate& candidate : candidates)
        result.push_back({ candidate.probe, 0.0f });
    if (count == 0)
        return;
    if (usage == kReflectionProbeUsageSimple)
    {
        result[0].weight = 1.0f;
        return;
    }
    const ProbeCandidate& first = candidates[0];
    const ProbeCandidate* second = count > 1 ? &candidates[1] : nullptr;
    const float blend = CalculateBlendWeight(lookupBox, first.box, first.weight, first.importance,
        second != nullptr ? second->box : lookupBox, second != nullptr ? second->weight : 0.0f,
        second != nullptr ? second->importance : 0, usage);
    result[0].weight = blend;
    if (second != nullptr)
        result[1].weight = 1.0f - blend;
}
