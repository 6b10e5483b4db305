#pragma once

#include "Modules/AI/NavMesh/NavMeshQuery.h"

// One agent's path as a list of polygons from the one under its position to the one under its
// target, kept consistent while the agent and its target move.
class dtPathCorridor
{
public:
    static constexpr unsigned char kPathValid = 1;
    static constexpr unsigned char kPathPartial = 2;

    dtPathCorridor();
    ~dtPathCorridor();
    dtPathCorridor(const dtPathCorridor&) = delete;
    dtPathCorridor& operator=(const dtPathCorridor&) = delete;

    bool init(const dtNavMesh* mesh, int step);
    void freePath();
    void reset(dtRef ref, const float* pos);
    void invalidate();
    void setCorridor(const float* target, const dtNavMeshQuery* query, const dtRef* path, int count, bool partial);
    void setToEnd();

    dtStatus findCorners(float* verts, unsigned char* flags, dtRef* polys, int* count, int maxCorners,
        const dtNavMeshQuery* query) const;
    void movePosition(const float* pos, const dtNavMeshQuery* query, const dtQueryFilter* filter);
    void moveTargetPosition(const float* pos, const dtNavMeshQuery* query, const dtQueryFilter* filter);
    bool updateTargetPosition(dtRef ref, const float* pos);
    void optimizePathVisibilitySimple(const float* next, const dtNavMeshQuery* query, const dtQueryFilter* filter);
    void optimizePathVisibility(
        const float* next, float range, const dtNavMeshQuery* query, const dtQueryFilter* filter);
    bool optimizePathTopology(dtNavMeshQuery* query, const dtQueryFilter* filter);
    bool moveOverOffmeshConnection(dtRef link, float* start, float* end, const dtNavMeshQuery* query);
    bool containsPolyByRef(dtRef ref) const;

    void SetPathValid(bool valid) { setStateFlag(valid, kPathValid); }
    void SetPathPartial(bool partial) { setStateFlag(partial, kPathPartial); }
    void setStateFlag(bool set, unsigned char mask) { m_State = set ? (m_State | mask) : (m_State & ~mask); }
    void SetPathStale(bool stale);
    // The stamp of the mesh the path was found on; 0 marks it stale.
    void setTimeStamp(unsigned stamp) { m_TimeStamp = stamp; }
    void setPosition(const float* pos)
    {
        m_Pos[0] = pos[0];
        m_Pos[1] = pos[1];
        m_Pos[2] = pos[2];
    }
    bool isPathStale() const;
    bool isPathValid() const { return (m_State & kPathValid) != 0; }
    bool isPathPartial() const { return (m_State & kPathPartial) != 0; }

    const float* getPos() const { return m_Pos; }
    const float* getTarget() const { return m_Target; }
    dtRef getFirstPoly() const { return m_PathCount ? m_Path[0] : 0; }
    dtRef getLastPoly() const { return m_PathCount ? m_Path[m_PathCount - 1] : 0; }
    const dtRef* getPath() const { return m_Path; }
    int getPathCount() const { return m_PathCount; }
    int getPathCapacity() const { return m_PathCapacity; }
    unsigned getTimeStamp() const { return m_TimeStamp; }

private:
    unsigned meshTimeStamp() const;
    void shortcutFromRay(const float* end, const dtNavMeshQuery* query, const dtQueryFilter* filter);

    float m_Pos[3];
    float m_Target[3];
    const dtNavMesh* m_Mesh;
    dtRef* m_Path;
    int m_PathCount;
    int m_PathCapacity;
    int m_Step;
    unsigned char m_State;
    unsigned m_TimeStamp;
};

int dtMergeCorridorStartMoved(dtRef* path, int count, int capacity, const dtRef* visited, int visitedCount);
int dtMergeCorridorEndMoved(dtRef* path, int count, int capacity, const dtRef* visited, int visitedCount);
int dtMergeCorridorStartShortcut(dtRef* path, int count, int capacity, const dtRef* visited, int visitedCount);
