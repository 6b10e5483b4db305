#pragma once

#include "Modules/AI/NavMesh/NavMesh.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

// A connection the scene adds between the positions of two transforms, for a jump, a ladder or a
// gap the mesh does not cover. While enabled it keeps one off-mesh connection in the mesh.
class OffMeshLink : public Behaviour
{
    DECLARE_OBJECT_CLASS(OffMeshLink, Behaviour)

public:
    OffMeshLink(MemLabelIdentifier label, ObjectCreationMode mode);
    ~OffMeshLink() override;

    void Reset() override { }
    void SmartReset() override { }
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void UpdatePositions();
    void UpdateMovedPositions();
    bool HasEndpointsMoved() const;
    void OnNavMeshCleanup() { RemoveConnection(); }
    int& GetManagerHandle() { return m_ManagerHandle; }

    void SetCostOverride(float cost);
    float GetCostOverride() const { return m_CostOverride; }
    void SetActivated(bool activated);
    bool GetActivated() const { return m_Activated; }
    void SetBiDirectional(bool biDirectional) { m_BiDirectional = biDirectional; }
    bool GetBiDirectional() const { return m_BiDirectional; }
    void SetArea(unsigned area);
    unsigned GetArea() const { return m_AreaIndex; }
    void SetAutoUpdatePositions(bool update) { m_AutoUpdatePositions = update; }
    bool GetAutoUpdatePositions() const { return m_AutoUpdatePositions; }
    void SetStartTransform(Velto::Transform* start) { m_Start = start; }
    void SetEndTransform(Velto::Transform* end) { m_End = end; }
    Velto::Transform* GetStartTransform() const { return m_Start; }
    Velto::Transform* GetEndTransform() const { return m_End; }
    bool GetOccupied() const;
    dtRef GetConnectionRef() const { return m_ConnectionRef; }
    // The endpoints as stored, instance ids (0 for none), which need not be loaded.
    int GetStartTransformInstanceID() const { return m_Start.GetInstanceID(); }
    int GetEndTransformInstanceID() const { return m_End.GetInstanceID(); }
    // Set: the next update reconnects the link wherever its endpoints are.
    void SetShouldUpdatePositions(bool update) { m_ShouldUpdatePositions = update; }
    bool GetShouldUpdatePositions() const { return m_ShouldUpdatePositions; }

private:
    void AddConnection();
    void RemoveConnection();

    unsigned m_AreaIndex;
    PPtr<Velto::Transform> m_Start;
    PPtr<Velto::Transform> m_End;
    float m_CostOverride;
    bool m_BiDirectional;
    bool m_Activated;
    bool m_AutoUpdatePositions;

    dtRef m_ConnectionRef;
    Vector3f m_ConnectedStart;
    Vector3f m_ConnectedEnd;
    float m_PositionTolerance;
    int m_ManagerHandle;
    bool m_ShouldUpdatePositions;
};

template<class TransferFunction>
void OffMeshLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if (transfer.IsOldVersion(1) || transfer.IsOldVersion(2))
        transfer.Transfer(m_AreaIndex, "m_NavMeshLayer");
    else
        transfer.Transfer(m_AreaIndex, "m_AreaIndex");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_End, "m_End");
    transfer.Transfer(m_CostOverride, "m_CostOverride");
    transfer.Align();
    transfer.Transfer(m_BiDirectional, "m_BiDirectional");
    transfer.Transfer(m_Activated, "m_Activated");
    transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
}

void RegisterClass_OffMeshLink();
