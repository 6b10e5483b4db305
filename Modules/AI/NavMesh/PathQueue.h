#pragma once

#include "Modules/AI/NavMesh/NavMeshQuery.h"

// Runs one long path search at a time, a few iterations per update, on a query of its own.
class dtPathQueue
{
public:
    typedef unsigned dtPathQueueRef;
    static constexpr dtPathQueueRef kInvalidRef = 0;

    dtPathQueue();
    ~dtPathQueue();
    dtPathQueue(const dtPathQueue&) = delete;
    dtPathQueue& operator=(const dtPathQueue&) = delete;

    bool init(int step, int maxNodes, const dtNavMesh* mesh);
    void purge();
    void clear();
    dtPathQueueRef request(dtRef startRef, dtRef endRef, const float* startPos, const float* endPos,
        const dtQueryFilter* filter, bool record);
    void update(int maxIterations, int* used);
    dtStatus getRequestStatus(dtPathQueueRef ref) const;
    int getRequestPathSize(dtPathQueueRef ref) const;
    void setStaleInProgress(dtPathQueueRef ref);
    // The path found; timestamp is 0 when the search ran out of nodes or was made stale.
    dtStatus getPathResult(
        dtPathQueueRef ref, dtRef* path, int* count, float* endPos, unsigned* timestamp, int maxPath);
    const dtNavMeshQuery* getNavQuery() const { return m_Query; }

private:
    dtPathQueueRef m_Ref;
    float m_StartPos[3];
    float m_EndPos[3];
    dtStatus m_Status;
    dtRef m_StartRef;
    dtRef m_EndRef;
    dtRef* m_Path;
    int m_PathCount;
    int m_PathCapacity;
    int m_KeepAlive;
    unsigned m_TimeStamp;
    dtQueryFilter m_Filter;
    bool m_Record;
    dtPathQueueRef m_NextHandle;
    int m_Step;
    dtNavMeshQuery* m_Query;
};
