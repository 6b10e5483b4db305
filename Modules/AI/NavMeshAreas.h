#pragma once

#include "Modules/AI/NavMesh/NavMeshTileFormat.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <vector>

// The names and default traversal costs of the 32 navigation areas (context slot 15). An area's
// flag bit in the mesh is 1 << its number; agents copy the costs into their query filters.
class NavMeshAreas : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NavMeshAreas, GlobalGameManager)

    struct NavMeshAreaData
    {
        DECLARE_SERIALIZE(NavMeshAreaData)
        VeltoStr name;
        float cost = 1.0f;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(name, "name");
            transfer.Transfer(cost, "cost");
        }
    };

    NavMeshAreas(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NavMeshAreas() override;

    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Out of range: "Index out of bounds" and nothing changes.
    void SetAreaCost(int area, float cost);
    // Out of range: "Index out of bounds" and 0.
    float GetAreaCost(int area) const;
    // The first area of exactly that name; -1 for none, but the former name "Default" answers 0.
    int GetAreaFromName(const VeltoStr& name) const;
    // The non-empty names, in area order.
    std::vector<VeltoStr> GetAreaNames() const;
    const VeltoStr& GetAreaName(int area) const { return m_Areas[area & (kNavMeshAreaCount - 1)].name; }

private:
    NavMeshAreaData m_Areas[kNavMeshAreaCount];
};

template<class TransferFunction>
void NavMeshAreas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // Through a copy: a stream of fewer records replaces only those, one of more only the first 32.
    std::vector<NavMeshAreaData> areas(m_Areas, m_Areas + kNavMeshAreaCount);
    transfer.Transfer(areas, "areas");
    for (size_t i = 0; i < areas.size() && i < size_t(kNavMeshAreaCount); ++i)
        m_Areas[i] = areas[i];
    if (m_Areas[0].name.compare("Default") == 0)
        m_Areas[0].name = "Walkable";
}

NavMeshAreas* GetNavMeshAreasPtr();
void RegisterClass_NavMeshAreas();
