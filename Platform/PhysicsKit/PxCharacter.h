#pragma once

#include "Platform/PhysicsKit/PxQueryReport.h"
#include "Platform/PhysicsKit/PxRigidActor.h"

#include <vector>

// The kit's character controllers: a capsule moved by displacements with a sweep-and-slide over
// the scene's queries, climbing steps, reporting what it touched and how (sides, above, below).
namespace physx
{
class PxScene;
class PxMaterial;
class PxController;
class PxControllerManager;

struct PxExtendedVec3
{
    PxExtendedVec3() = default;
    PxExtendedVec3(double ex, double ey, double ez)
        : x(ex)
        , y(ey)
        , z(ez)
    {
    }
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct PxControllerCollisionFlag
{
    enum Enum
    {
        eCOLLISION_SIDES = 1 << 0,
        eCOLLISION_UP = 1 << 1,
        eCOLLISION_DOWN = 1 << 2
    };
};
typedef PxU8 PxControllerCollisionFlags;

struct PxControllerHit
{
    PxController* controller = nullptr;
    PxExtendedVec3 worldPos;
    PxVec3 worldNormal;
    PxVec3 dir;
    PxReal length = 0.0f;
};

struct PxControllerShapeHit : PxControllerHit
{
    PxShape* shape = nullptr;
    PxRigidActor* actor = nullptr;
    PxU32 triangleIndex = 0;
};

struct PxControllersHit : PxControllerHit
{
    PxController* other = nullptr;
};

struct PxControllerObstacleHit : PxControllerHit
{
    const void* userData = nullptr;
};

class PxUserControllerHitReport
{
public:
    virtual ~PxUserControllerHitReport() = default;
    virtual void onShapeHit(const PxControllerShapeHit& hit) = 0;
    virtual void onControllerHit(const PxControllersHit& hit) = 0;
    virtual void onObstacleHit(const PxControllerObstacleHit& hit) = 0;
};

class PxControllerFilterCallback
{
public:
    virtual ~PxControllerFilterCallback() = default;
    virtual bool filter(const PxController& a, const PxController& b) = 0;
};

class PxObstacleContext;

struct PxControllerFilters
{
    PxControllerFilters(const PxFilterData* filterData = nullptr, PxQueryFilterCallback* callback = nullptr,
        PxControllerFilterCallback* cctFilterCallback = nullptr)
        : mFilterData(filterData)
        , mFilterCallback(callback)
        , mFilterFlags(PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER)
        , mCCTFilterCallback(cctFilterCallback)
    {
    }
    const PxFilterData* mFilterData;
    PxQueryFilterCallback* mFilterCallback;
    PxQueryFlags mFilterFlags;
    PxControllerFilterCallback* mCCTFilterCallback;
};

struct PxControllerNonWalkableMode
{
    enum Enum
    {
        ePREVENT_CLIMBING = 0,
        ePREVENT_CLIMBING_AND_FORCE_SLIDING = 1
    };
};

struct PxCapsuleClimbingMode
{
    enum Enum
    {
        eEASY = 0,
        eCONSTRAINED = 1
    };
};

class PxCapsuleControllerDesc
{
public:
    PxCapsuleControllerDesc() { setToDefault(); }
    void setToDefault();
    bool isValid() const;

    PxExtendedVec3 position;
    PxVec3 upDirection;
    PxReal slopeLimit;
    PxReal invisibleWallHeight;
    PxReal maxJumpHeight;
    PxReal contactOffset;
    PxReal stepOffset;
    PxReal density;
    PxReal scaleCoeff;
    PxReal volumeGrowth;
    PxUserControllerHitReport* reportCallback;
    void* behaviorCallback;
    PxControllerNonWalkableMode::Enum nonWalkableMode;
    PxMaterial* material;
    bool registerDeletionListener;
    void* userData;
    PxReal radius;
    PxReal height;
    PxCapsuleClimbingMode::Enum climbingMode;
};

class PxController
{
public:
    void release();
    // Moves by the displacement, sliding along what it meets; a move shorter than minDist does
    // nothing. The flags tell where the capsule touched.
    PxControllerCollisionFlags move(const PxVec3& disp, PxReal minDist, PxReal elapsedTime,
        const PxControllerFilters& filters, const PxObstacleContext* obstacles = nullptr);
    bool setPosition(const PxExtendedVec3& position);
    const PxExtendedVec3& getPosition() const { return m_Position; }
    PxRigidDynamic* getActor() const { return m_Actor; }
    void setStepOffset(PxReal offset);
    PxReal getStepOffset() const { return m_Desc.stepOffset; }
    void setContactOffset(PxReal offset);
    PxReal getContactOffset() const { return m_Desc.contactOffset; }
    PxReal getSlopeLimit() const { return m_Desc.slopeLimit; }
    void invalidateCache();
    bool setRadius(PxReal radius);
    PxReal getRadius() const { return m_Desc.radius; }
    bool setHeight(PxReal height);
    PxReal getHeight() const { return m_Desc.height; }
    PxControllerManager* getManager() const { return m_Manager; }
    int getKitId() const { return m_KitId; }
    void* getUserData() const { return m_Desc.userData; }

    PxController(PxControllerManager& manager, const PxCapsuleControllerDesc& desc, PxRigidDynamic& actor);

private:
    void UpdateShape();
    // One sweep-and-slide pass; returns the flags the pass's hits give.
    PxControllerCollisionFlags Pass(PxVec3 motion, bool slide, PxControllerCollisionFlags hitFlag,
        const PxControllerFilters& filters, std::vector<PxControllerShapeHit>& hits);
    PxVec3 Centre() const;
    // A surface of that normal is too steep to walk up: the slope limit (a cosine) is set and the
    // normal leans further from up than it allows.
    bool TooSteep(const PxVec3& normal) const;
    // The up, side and down passes of a move, climbing by the step offset or not.
    PxControllerCollisionFlags Passes(
        const PxVec3& disp, bool climbing, const PxControllerFilters& filters, std::vector<PxControllerShapeHit>& hits);

    PxControllerManager* m_Manager;
    PxCapsuleControllerDesc m_Desc;
    PxRigidDynamic* m_Actor;
    PxExtendedVec3 m_Position;
    int m_KitId;
};

class PxControllerManager
{
public:
    void release();
    PxScene& getScene() const { return *m_Scene; }
    PxU32 getNbControllers() const { return static_cast<PxU32>(m_Controllers.size()); }
    PxController* getController(PxU32 index) { return index < m_Controllers.size() ? m_Controllers[index] : nullptr; }
    // Null for an invalid description.
    PxController* createController(const PxCapsuleControllerDesc& desc);

    explicit PxControllerManager(PxScene& scene);
    // Kit-internal.
    void ForgetController(PxController& controller);
    std::vector<PxController*> m_Controllers;

private:
    PxScene* m_Scene;
};

PxControllerManager* PxCreateControllerManager(PxScene& scene);
} // namespace physx
