#pragma once

#include "Modules/AI/NavMesh/NavMesh.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

enum NavMeshPathStatus
{
    kPathComplete = 0,
    kPathPartial = 1,
    kPathInvalid = 2
};

// A computed polygon path, as scripts and agents hold it; overwritten by each computation.
class NavMeshPath
{
public:
    NavMeshPath()
        : m_Polygons(kMemDynamicArray)
    {
    }

    // Rounds up to a multiple of 32 and grows the room to that, keeping what is stored; never shrinks.
    void ReservePolygons(int count)
    {
        const size_t rounded = (size_t(count > 0 ? count : 0) + 31) & ~size_t(31);
        if (m_Polygons.capacity() < rounded)
            m_Polygons.reserve(rounded);
    }
    size_t GetPolygonCapacity() const { return m_Polygons.capacity(); }
    int GetPolygonCount() const { return int(m_Polygons.size()); }
    const dtRef* GetPolygons() const { return m_Polygons.data(); }
    dtRef* GetPolygonsForWriting(int count)
    {
        ReservePolygons(count);
        m_Polygons.resize_uninitialized(size_t(count));
        return m_Polygons.data();
    }

    int m_TimeStamp = 0;
    NavMeshPathStatus m_Status = kPathInvalid;
    Vector3f m_SourcePosition = Vector3f(0, 0, 0);
    Vector3f m_TargetPosition = Vector3f(0, 0, 0);

private:
    dynamic_array<dtRef> m_Polygons;
};
