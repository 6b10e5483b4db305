#include "Runtime/Camera/Culling/CullingGroupManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Scene/CullingOutput.h"
#include "Runtime/Camera/Scene/SceneCullingParameters.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/IUmbra.h"
#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Simd/Lanes.h"

#include <cstring>

namespace
{
CullingGroupManager* s_CullingGroupManager = nullptr;

enum
{
    kMinimumSpheresPerJob = 256
};

// One group's part of a cull, as the sphere jobs read it.
struct CullingGroupJobRecord
{
    CullingGroup* group;
    CullingGroup::UpdateType updateType;
    Vector3f referencePoint;
    const Vector4f* distances;
    unsigned distanceCount;
    bool cullBeyondLastBand;
};

void CullSphereRange(const CullingGroupJobRecord& record, unsigned begin, unsigned end,
    const SceneCullingParameters& parameters, const Umbra::OcclusionBuffer* buffer)
{
    const Vector4f* spheres = record.group->GetBoundingSpheres();
    uint8_t* states = record.group->GetCurrentStates();
    if ((record.updateType & CullingGroup::kUpdateDistance) != 0)
    {
        for (unsigned index = begin; index < end; index += 4)
        {
            const int count = end - index < 4 ? static_cast<int>(end - index) : 4;
            CalculateDistanceBands(
                spheres + index, record.referencePoint, record.distances, record.distanceCount, states + index, count);
        }
    }
    if ((record.updateType & CullingGroup::kUpdateVisibility) != 0)
    {
        IUmbra* umbra = GetIUmbra();
        if (buffer != nullptr && umbra != nullptr)
            umbra->CullBoundingSpheresUmbra(spheres, buffer, begin, end, states, CullingGroup::kVisibleBit, true);
        else
            CullBoundingSpheresWithoutUmbra(parameters, spheres, begin, end, states, CullingGroup::kVisibleBit, true);
    }
    else if (record.updateType == CullingGroup::kUpdateNothing)
    {
        for (unsigned index = begin; index < end; ++index)
            states[index] &= static_cast<uint8_t>(~CullingGroup::kVisibleBit);
    }
    if (record.cullBeyondLastBand)
    {
        for (unsigned index = begin; index < end; ++index)
            if ((states[index] & CullingGroup::kDistanceMask) >= record.distanceCount)
                states[index] &= static_cast<uint8_t>(~CullingGroup::kVisibleBit);
    }
}
} // namespace

void CalculateDistanceBands(const Vector4f* spheres, const Vector3f& reference, const Vector4f* distances,
    unsigned distanceCount, uint8_t* bands, int sphereCount)
{
    namespace lanes = math::lanes;
    // Four spheres at a time; a short tail goes through a scratch block of four.
    lanes::Register x, y, z, r;
    if (sphereCount == 4)
    {
        // Whole blocks transpose in registers: the scratch block's scalar stores stall the loads.
        const lanes::Register origin = lanes::set(reference.x, reference.y, reference.z, 0.0f);
        const lanes::Register s0 = lanes::sub(lanes::load(&spheres[0].x), origin);
        const lanes::Register s1 = lanes::sub(lanes::load(&spheres[1].x), origin);
        const lanes::Register s2 = lanes::sub(lanes::load(&spheres[2].x), origin);
        const lanes::Register s3 = lanes::sub(lanes::load(&spheres[3].x), origin);
        const lanes::Register xy01 = lanes::shuffle<0, 1, 0, 1>(s0, s1), zw01 = lanes::shuffle<2, 3, 2, 3>(s0, s1);
        const lanes::Register xy23 = lanes::shuffle<0, 1, 0, 1>(s2, s3), zw23 = lanes::shuffle<2, 3, 2, 3>(s2, s3);
        x = lanes::shuffle<0, 2, 0, 2>(xy01, xy23);
        y = lanes::shuffle<1, 3, 1, 3>(xy01, xy23);
        z = lanes::shuffle<0, 2, 0, 2>(zw01, zw23);
        r = lanes::shuffle<1, 3, 1, 3>(zw01, zw23);
    }
    else
    {
        alignas(16) float scratch[4][4] = {};
        for (int sphere = 0; sphere < 4; ++sphere)
        {
            const Vector4f& source = spheres[sphere < sphereCount ? sphere : 0];
            scratch[0][sphere] = source.x - reference.x;
            scratch[1][sphere] = source.y - reference.y;
            scratch[2][sphere] = source.z - reference.z;
            scratch[3][sphere] = source.w;
        }
        x = lanes::load(scratch[0]);
        y = lanes::load(scratch[1]);
        z = lanes::load(scratch[2]);
        r = lanes::load(scratch[3]);
    }
    const lanes::Register s
        = lanes::sub(lanes::add(lanes::add(lanes::mul(x, x), lanes::mul(y, y)), lanes::mul(z, z)), lanes::mul(r, r));
    const lanes::Register one = lanes::fromBits(1, 1, 1, 1);
    lanes::Register count = lanes::fromBits(0, 0, 0, 0);
    for (unsigned distance = 0; distance < distanceCount; ++distance)
    {
        // One in each lane where s exceeds the distance strictly.
        const lanes::Register threshold = lanes::load(&distances[distance].x);
        count = lanes::addBits(count, lanes::bitAnd(lanes::greater(s, threshold), one));
    }
    float countLanes[4];
    lanes::store(countLanes, count);
    uint32_t result[4];
    memcpy(result, countLanes, sizeof(result));
    for (int sphere = 0; sphere < sphereCount; ++sphere)
        bands[sphere] = static_cast<uint8_t>(result[sphere] & CullingGroup::kDistanceMask);
}

CullingGroupManager::CullingGroupManager()
    : m_Groups(kMemCulling)
    , m_DisposedDuringEvents(kMemCulling)
    , m_SendingEvents(0)
{
}

CullingGroupManager::~CullingGroupManager()
{
    for (uint32_t index = 0; index < m_Groups.size(); ++index)
        m_Groups[index]->SetManagerIndex(-1);
}

CullingGroupManager* GetCullingGroupManagerPtr()
{
    return s_CullingGroupManager;
}

void CullingGroupManager::InitializeClass()
{
    if (s_CullingGroupManager == nullptr)
        s_CullingGroupManager = VELTO_NEW(CullingGroupManager, kMemCulling)();
}

void CullingGroupManager::CleanupClass()
{
    if (s_CullingGroupManager == nullptr)
        return;
    VELTO_DELETE(s_CullingGroupManager, kMemCulling);
    s_CullingGroupManager = nullptr;
}

void CullingGroupManager::AddCullingGroup(CullingGroup& group)
{
    group.SetManagerIndex(static_cast<int>(m_Groups.size()));
    m_Groups.push_back(&group);
}

void CullingGroupManager::RemoveCullingGroup(CullingGroup& group)
{
    const int index = group.GetManagerIndex();
    if (index < 0 || index >= GetCullingGroupCount() || m_Groups[index] != &group)
        return;
    CullingGroup* last = m_Groups[m_Groups.size() - 1];
    m_Groups[index] = last;
    last->SetManagerIndex(index);
    m_Groups.pop_back();
    group.SetManagerIndex(-1);
}

void CullingGroupManager::DestroyCullingGroup(CullingGroup* group)
{
    if (group == nullptr)
        return;
    if (m_SendingEvents != 0)
    {
        // Out of the list now, freed once the event loop no longer holds it.
        group->SetEnabled(false);
        m_DisposedDuringEvents.push_back(group);
        return;
    }
    VELTO_DELETE(group, kMemCulling);
}

void CullingGroupManager::CullAll(
    const SceneCullingParameters& parameters, const Camera* camera, const CullingOutput& output)
{
    if (m_Groups.empty())
        return;
    dynamic_array<CullingGroupJobRecord> records(kMemTempAlloc);
    records.reserve(m_Groups.size());
    unsigned totalSpheres = 0;
    for (uint32_t index = 0; index < m_Groups.size(); ++index)
    {
        CullingGroup& group = *m_Groups[index];
        const Camera* target = group.GetTargetCamera().Resolve();
        CullingGroupJobRecord record;
        record.group = &group;
        record.updateType = group.GetUpdateType(target != nullptr && target == camera);
        record.referencePoint = group.GetEffectiveDistanceReferencePoint();
        const bool distances = (record.updateType & CullingGroup::kUpdateDistance) != 0;
        record.distances = distances ? group.GetBoundingDistances() : nullptr;
        record.distanceCount = distances ? group.GetBoundingDistanceCount() : 0;
        record.cullBeyondLastBand = distances && !group.IsLastDistanceInfinite();
        records.push_back(record);
        totalSpheres += static_cast<unsigned>(group.GetBoundingSphereCount());
    }
    if (totalSpheres == 0)
        return;
    IUmbra* umbra = GetIUmbra();
    const Umbra::OcclusionBuffer* buffer = output.useOcclusion && umbra != nullptr && output.visibility != nullptr
        ? umbra->GetUmbraVisibilityOutputBuffer(output.visibility)
        : nullptr;
    // The job interface runs each job at once: the ranges of about total / jobs spheres are cut
    // across groups in list order and culled in that order.
    const int jobCount = CalculateJobCountWithMinIndicesPerJob(static_cast<int>(totalSpheres), kMinimumSpheresPerJob);
    const unsigned perJob = (totalSpheres + jobCount - 1) / jobCount;
    for (uint32_t index = 0; index < records.size(); ++index)
    {
        const unsigned count = static_cast<unsigned>(records[index].group->GetBoundingSphereCount());
        for (unsigned begin = 0; begin < count; begin += perJob)
            CullSphereRange(records[index], begin, begin + perJob < count ? begin + perJob : count, parameters, buffer);
    }
}

void CullingGroupManager::CullAndSendEvents(const SceneCullingParameters& parameters, const Camera* camera,
    const CullingOutput& output, const JobFence& predecessor)
{
    JobFence wait = predecessor;
    SyncFence(wait);
    CullAll(parameters, camera, output);
    ++m_SendingEvents;
    // Scripts may change the list from their events: it is read again at every step.
    for (int index = 0; index < GetCullingGroupCount(); ++index)
    {
        CullingGroup* group = m_Groups[index];
        if (camera == nullptr || group->GetTargetCamera().Resolve() != camera)
            continue;
        group->NotifyVisible();
        // A group disposed of in its events has left the list (its memory waits): the group that
        // took its place is examined next.
        if (index < GetCullingGroupCount() && m_Groups[index] == group)
            group->NotifyInvisible();
        else
            --index;
    }
    --m_SendingEvents;
    if (m_SendingEvents == 0)
    {
        for (uint32_t index = 0; index < m_DisposedDuringEvents.size(); ++index)
            VELTO_DELETE(m_DisposedDuringEvents[index], kMemCulling);
        m_DisposedDuringEvents.clear();
    }
}
