#include "Modules/AI/NavMesh/PathQueue.h"

#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Modules/AI/NavMesh/NavMeshGeometry.h"

#include <cstring>

namespace
{
// A finished result nobody collects is dropped after this many further updates.
const int kMaxKeepAlive = 2;
} // namespace

dtPathQueue::dtPathQueue()
    : m_Ref(kInvalidRef)
    , m_Status(0)
    , m_StartRef(0)
    , m_EndRef(0)
    , m_Path(nullptr)
    , m_PathCount(0)
    , m_PathCapacity(0)
    , m_KeepAlive(0)
    , m_TimeStamp(0)
    , m_Record(false)
    , m_NextHandle(1)
    , m_Step(0)
    , m_Query(nullptr)
{
    dtVset(m_StartPos, 0, 0, 0);
    dtVset(m_EndPos, 0, 0, 0);
}

dtPathQueue::~dtPathQueue()
{
    purge();
}

void dtPathQueue::purge()
{
    dtFreeNavMeshQuery(m_Query);
    m_Query = nullptr;
    dtFree(m_Path);
    m_Path = nullptr;
    m_PathCount = m_PathCapacity = 0;
    clear();
}

void dtPathQueue::clear()
{
    m_Ref = kInvalidRef;
    m_Status = 0;
}

bool dtPathQueue::init(int step, int maxNodes, const dtNavMesh* mesh)
{
    purge();
    m_Query = dtAllocNavMeshQuery(mesh, maxNodes);
    if (m_Query == nullptr)
        return false;
    m_Step = step;
    m_Path = static_cast<dtRef*>(dtAlloc(int(sizeof(dtRef)) * step));
    if (m_Path == nullptr)
        return false;
    m_PathCapacity = step;
    return true;
}

dtPathQueue::dtPathQueueRef dtPathQueue::request(
    dtRef startRef, dtRef endRef, const float* startPos, const float* endPos, const dtQueryFilter* filter, bool record)
{
    if (m_Ref != kInvalidRef)
        return kInvalidRef;
    m_Ref = m_NextHandle;
    m_NextHandle += m_NextHandle == 0xffffffffu ? 2 : 1;
    m_StartRef = startRef;
    m_EndRef = endRef;
    dtVcopy(m_StartPos, startPos);
    dtVcopy(m_EndPos, endPos);
    m_Filter = *filter;
    m_Record = record;
    m_Status = 0;
    m_PathCount = 0;
    m_KeepAlive = 0;
    return m_Ref;
}

void dtPathQueue::update(int maxIterations, int* used)
{
    if (used)
        *used = 0;
    if (m_Ref == kInvalidRef || m_Query == nullptr)
        return;
    if (dtStatusSucceed(m_Status) || dtStatusFailed(m_Status))
    {
        if (++m_KeepAlive > kMaxKeepAlive)
            clear();
        return;
    }
    if (m_Status == 0)
    {
        m_Status = m_Query->initSlicedFindPath(m_StartRef, m_EndRef, m_StartPos, m_EndPos, &m_Filter);
        m_TimeStamp = unsigned(m_Query->getAttachedNavMesh()->getTimeStamp());
    }
    int remaining = maxIterations;
    if (dtStatusInProgress(m_Status))
    {
        int done = 0;
        m_Status = m_Query->updateSlicedFindPath(remaining, &done);
        remaining -= done;
    }
    if (dtStatusSucceed(m_Status))
    {
        const dtStatus searchStatus = m_Status;
        int count = 0;
        dtStatus status = m_Query->finalizeSlicedFindPath(&count);
        if (dtStatusSucceed(status))
        {
            if (count > m_PathCapacity)
            {
                const int capacity = ((count + m_Step - 1) / m_Step) * m_Step;
                dtRef* grown = static_cast<dtRef*>(dtRealloc(m_Path, int(sizeof(dtRef)) * capacity));
                if (grown)
                {
                    m_Path = grown;
                    m_PathCapacity = capacity;
                }
            }
            status = m_Query->getPath(m_Path, &m_PathCount, m_PathCapacity);
        }
        m_Status = status | (searchStatus & kStatusDetailMask);
    }
    if (used)
        *used = maxIterations - remaining;
}

dtStatus dtPathQueue::getRequestStatus(dtPathQueueRef ref) const
{
    return ref != kInvalidRef && ref == m_Ref ? m_Status : kStatusFailure;
}

int dtPathQueue::getRequestPathSize(dtPathQueueRef ref) const
{
    return ref != kInvalidRef && ref == m_Ref ? m_PathCount : 0;
}

void dtPathQueue::setStaleInProgress(dtPathQueueRef ref)
{
    if (ref != kInvalidRef && ref == m_Ref && dtStatusInProgress(m_Status))
        m_TimeStamp = 0;
}

dtStatus dtPathQueue::getPathResult(
    dtPathQueueRef ref, dtRef* path, int* count, float* endPos, unsigned* timestamp, int maxPath)
{
    if (ref == kInvalidRef || ref != m_Ref)
        return kStatusFailure;
    const int n = m_PathCount < maxPath ? m_PathCount : maxPath;
    if (n > 0)
        std::memcpy(path, m_Path, sizeof(dtRef) * size_t(n));
    *count = n;
    if (endPos)
        dtVcopy(endPos, m_EndPos);
    if (timestamp)
        *timestamp = dtStatusDetail(m_Status, kStatusOutOfNodes) ? 0u : m_TimeStamp;
    const dtStatus details = m_Status & kStatusDetailMask;
    clear();
    return kStatusSuccess | details;
}
