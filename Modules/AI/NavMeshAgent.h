#pragma once

#include "Modules/AI/NavMesh/NavMesh.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

#include <cstdint>

struct dtCrowdAgentParams;
struct NavMeshHit;
class NavMeshPath;
class dtQueryFilter;
namespace Velto
{
class Transform;
}

// What scripts learn about an off-mesh link an agent is on or will take.
struct OffMeshLinkData
{
    int valid;
    int activated;
    int instanceID;
    int linkType;
    Vector3f startPos;
    Vector3f endPos;
};

// Makes its game object walk on the navigation mesh: a member of the crowd while enabled and
// placed, whose position and yaw are written back to the transform after every crowd update.
class NavMeshAgent : public Behaviour
{
    DECLARE_OBJECT_CLASS(NavMeshAgent, Behaviour)

public:
    NavMeshAgent(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NavMeshAgent() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void SmartReset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Placement in the crowd.
    void AddToCrowdSystem();
    void RemoveFromCrowdSystem();
    void OnNavMeshAdded();
    bool IsPlaced() const { return m_AgentHandle >= 0; }
    int GetCrowdHandle() const { return m_AgentHandle; }
    int& GetManagerHandle() { return m_ManagerHandle; }
    void FillAgentParams(dtCrowdAgentParams& params) const;
    float CalculateScaledRadius() const;
    float CalculateScaledHeight() const;

    // Moves the transform onto the crowd position and turns it; returns the transform-changed bits
    // the caller sends.
    int UpdateTransformGetMessageMask(float dt, Velto::Transform*& transform);
    void OnTransformChanged(int flags);

    bool SetDestination(const Vector3f& target);
    Vector3f GetDestination() const;
    bool SetPath(const NavMeshPath* path);
    void CopyPath(NavMeshPath* path) const;
    void ResetPath();
    void Stop();
    void Resume();
    bool HasPath() const;
    bool PathPending() const;
    bool IsPathStale() const;
    bool IsPathPartial() const;
    bool IsPathValid() const;
    int GetPathStatus() const;
    float GetRemainingDistance() const;
    Vector3f GetEndPositionOfCurrentPath() const;
    Vector3f GetSteeringTarget() const;
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetDesiredVelocity() const;
    Vector3f GetGroundPosition() const;
    Vector3f GetPosition() const;
    void SetPosition(const Vector3f& position);
    void Move(const Vector3f& offset);
    bool Warp(const Vector3f& position);
    void SetBaseOffset(float offset);
    float GetBaseOffset() const { return m_BaseOffset; }
    void SetAreaCost(unsigned area, float cost);
    float GetAreaCost(unsigned area) const;
    bool Raycast(const Vector3f& target, NavMeshHit* hit);
    bool DistanceToEdge(NavMeshHit* hit);
    bool CalculatePolygonPath(const Vector3f& target, NavMeshPath* path);
    bool SamplePathPosition(int areaMask, float maxDistance, NavMeshHit* hit);
    bool IsOnOffMeshLink() const;
    bool GetCurrentOffMeshLinkData(OffMeshLinkData* data) const;
    bool GetNextOffMeshLinkData(OffMeshLinkData* data) const;
    void CompleteOffMeshLink();
    void ActivateCurrentOffMeshLink(bool activated);
    unsigned GetCurrentPolygonMask() const;
    void SetInternalAnimationPolyRef(dtRef ref);
    dtRef GetInternalAnimationPolyRef() const;

    bool GetUpdatePosition() const { return (m_UpdateFlags & kUpdatePosition) != 0; }
    void SetUpdatePosition(bool update);
    bool GetUpdateRotation() const { return (m_UpdateFlags & kUpdateRotation) != 0; }
    void SetUpdateRotation(bool update);

    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float value);
    float GetAcceleration() const { return m_Acceleration; }
    void SetAcceleration(float value);
    float GetAngularSpeed() const { return m_AngularSpeed; }
    void SetAngularSpeed(float value);
    float GetStoppingDistance() const { return m_StoppingDistance; }
    void SetStoppingDistance(float value);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float value);
    float GetHeight() const { return m_Height; }
    void SetHeight(float value);
    int GetAvoidancePriority() const { return m_AvoidancePriority; }
    void SetAvoidancePriority(int value);
    unsigned GetAreaMask() const { return m_WalkableMask; }
    void SetAreaMask(unsigned value);
    int GetObstacleAvoidanceType() const { return m_ObstacleAvoidanceType; }
    void SetObstacleAvoidanceType(int value);
    bool GetAutoTraverseOffMeshLink() const { return m_AutoTraverseOffMeshLink; }
    void SetAutoTraverseOffMeshLink(bool value);
    bool GetAutoBraking() const { return m_AutoBraking; }
    void SetAutoBraking(bool value);
    bool GetAutoRepath() const { return m_AutoRepath; }
    void SetAutoRepath(bool value);

private:
    enum
    {
        kUpdatePosition = 1,
        kUpdateRotation = 2
    };
    bool RequirePlaced(const char* operation) const;
    void UpdateActiveAgentParameters();
    void SetDefaults();
    Vector3f GetGroundPositionFromTransform() const;
    void SetTransformFromGroundPosition(const Vector3f& ground);
    void UpdateRotation(Velto::Transform& transform, float dt);
    const dtQueryFilter* GetFilter() const;

    float m_Radius;
    float m_Speed;
    float m_Acceleration;
    int m_AvoidancePriority;
    float m_AngularSpeed;
    float m_StoppingDistance;
    bool m_AutoTraverseOffMeshLink;
    bool m_AutoBraking;
    bool m_AutoRepath;
    float m_Height;
    float m_BaseOffset;
    unsigned m_WalkableMask;
    int m_ObstacleAvoidanceType;

    int m_AgentHandle;
    int m_ManagerHandle;
    int m_UpdateFlags;
    float m_CachedYaw; // radians; +infinity: read it again from the transform
    int m_InstanceIDOfActivatedLink;
    dtRef m_ActivatedLinkRef;
};

template<class TransferFunction>
void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Acceleration, "m_Acceleration");
    transfer.Transfer(m_AvoidancePriority, "avoidancePriority");
    transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
    transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
    transfer.Transfer(m_AutoBraking, "m_AutoBraking");
    transfer.Transfer(m_AutoRepath, "m_AutoRepath");
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_BaseOffset, "m_BaseOffset");
    transfer.Transfer(m_WalkableMask, "m_WalkableMask");
    transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
}

void RegisterClass_NavMeshAgent();
