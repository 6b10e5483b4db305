#pragma once

#include "Modules/AI/NavMesh/ObstacleShapes.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

typedef int NavMeshObstacleShape; // kObstacleShapeCapsule or kObstacleShapeBox

// A box or capsule agents must not walk through. The navigation manager updates its state once
// a frame and makes it a crowd obstacle while it moves (or never carves), or carves it into the
// mesh tiles it overlaps once it rests. m_CarveVersion rises on every accepted change, which is
// how the carving finds obstacles to carve again.
class NavMeshObstacle : public Behaviour
{
    DECLARE_OBJECT_CLASS(NavMeshObstacle, Behaviour)

public:
    enum ChangeFlags
    {
        kChangedPosition = 1,
        kChangedRotation = 2,
        kChangedScale = 4,
        kForceUpdate = 8
    };

    NavMeshObstacle(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NavMeshObstacle() override;

    static void InitializeClass();
    static void CleanupClass() { }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SmartReset() override;
    // Asks 3D physics for the body's velocity messages.
    int CalculateSupportedMessages() override { return 32; }
    void AddToManager() override;
    void RemoveFromManager() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetCarving(bool carve);
    bool GetCarving() const { return m_Carve; }
    void SetCarveOnlyStationary(bool onlyStationary);
    bool GetCarveOnlyStationary() const { return m_CarveOnlyStationary; }
    void SetMoveThreshold(float threshold) { m_MoveThreshold = threshold; }
    float GetMoveThreshold() const { return m_MoveThreshold; }
    void SetTimeToStationary(float seconds) { m_TimeToStationary = seconds; }
    float GetTimeToStationary() const { return m_TimeToStationary; }
    void SetVelocity(const Vector3f& velocity) { m_Velocity = velocity; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetExtents(const Vector3f& extents);
    const Vector3f& GetExtents() const { return m_Extents; }
    void SetRadius(float radius);
    float GetRadius() const { return m_Extents.x; }
    void SetHeight(float height);
    float GetHeight() const { return m_Extents.y * 2.0f; }
    void SetShape(NavMeshObstacleShape shape);
    NavMeshObstacleShape GetShape() const { return m_Shape; }
    void FitExtents();

    Vector3f GetWorldCenter() const;
    Vector3f GetWorldExtents() const;
    void GetWorldCenterAndAxes(Vector3f& center, Vector3f& xAxis, Vector3f& yAxis, Vector3f& zAxis) const;
    void GetCarveData(NavMeshCarveData& data) const;

    void UpdateState();
    bool HasMoved(float threshold) const;
    void SnapshotTransform();
    void OnTransformChanged(int mask);
    void OnVelocityChanged(const Vector3f& velocity) { m_Velocity = velocity; }
    void OnNavMeshInitialize() { }
    void OnNavMeshCleanup() { }

    int GetCarveVersion() const { return m_CarveVersion; }
    bool IsMoving() const { return m_Moving != 0; }
    int GetChangeFlags() const { return m_ChangeFlags; }
    float GetStationaryTime() const { return m_StationaryTime; }
    int& GetManagerHandle() { return m_ManagerHandle; }

    static const Vector3f s_DefaultBoxExtents;
    static const Vector3f s_DefaultCylinderExtents;

private:
    void ReadOldVersion(int version, float radius, float height, const Vector3f& size);

    NavMeshObstacleShape m_Shape;
    Vector3f m_Extents;
    float m_MoveThreshold;
    bool m_Carve;
    bool m_CarveOnlyStationary;
    Vector3f m_Center;
    float m_TimeToStationary;

    int m_ManagerHandle;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    Quaternionf m_LastRotation;
    Vector3f m_LastScale;
    float m_LastExtentsSqr;
    int m_ChangeFlags;
    int m_Moving;
    float m_StationaryTime;
    int m_CarveVersion;
};

template<class TransferFunction>
void NavMeshObstacle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Shape, "m_Shape");
    transfer.Transfer(m_Extents, "m_Extents");
    transfer.Transfer(m_MoveThreshold, "m_MoveThreshold");
    transfer.Transfer(m_Carve, "m_Carve");
    transfer.Transfer(m_CarveOnlyStationary, "m_CarveOnlyStationary");
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_TimeToStationary, "m_TimeToStationary");
    if (TransferFunction::IsSafeBinaryRead())
    {
        // Older layouts described the shape by a radius and height, then by a size.
        if (transfer.IsOldVersion(1))
        {
            float radius = 0.5f, height = 2.0f;
            transfer.Transfer(radius, "m_Radius");
            transfer.Transfer(height, "m_Height");
            ReadOldVersion(1, radius, height, Vector3f(0, 0, 0));
        }
        else if (transfer.IsOldVersion(2))
        {
            Vector3f size(1, 2, 1);
            transfer.Transfer(size, "m_Size");
            ReadOldVersion(2, 0.0f, 0.0f, size);
        }
    }
}

void RegisterClass_NavMeshObstacle();
