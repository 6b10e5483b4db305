#pragma once

#include "Platform/PhysicsKit/PxQueryReport.h"
#include "Platform/PhysicsKit/PxRigidActor.h"

// The kit's wheeled vehicles without a drive train: each wheel takes its own drive torque, brake
// torque and steer angle. A vehicle casts one suspension ray per wheel, then integrates the
// suspensions and the wheels' spin in sub-steps and pushes its actor with the suspension and tire
// forces. Tire forces come from a caller-given function; the vehicle only measures the slips.
namespace physx
{
class PxScene;
class PxShape;
class PxMaterial;

const PxU32 kPxVehicleMaxWheels = 20;

struct PxVehicleSuspensionData
{
    PxReal mSpringStrength = 0.0f;
    PxReal mSpringDamperRate = 0.0f;
    PxReal mMaxCompression = 0.0f;
    PxReal mMaxDroop = 0.0f;
    PxReal mSprungMass = 0.0f;
    PxReal mCamberAtRest = 0.0f;
    PxReal mCamberAtMaxCompression = 0.0f;
    PxReal mCamberAtMaxDroop = 0.0f;
};

struct PxVehicleWheelData
{
    PxReal mRadius = 0.0f;
    PxReal mWidth = 0.0f;
    PxReal mMass = 20.0f;
    PxReal mMOI = 1.0f;
    PxReal mDampingRate = 0.25f;
    PxReal mMaxBrakeTorque = 1500.0f;
    PxReal mMaxHandBrakeTorque = 0.0f;
    PxReal mMaxSteer = 0.0f;
    PxReal mToeAngle = 0.0f;
};

// What a wheel's last update found: its ray's contact, its suspension and its tire.
struct PxWheelQueryResult
{
    PxVec3 suspLineStart;
    PxVec3 suspLineDir;
    PxReal suspLineLength = 0.0f;
    bool isInAir = true;
    PxRigidActor* tireContactActor = nullptr;
    PxShape* tireContactShape = nullptr;
    const PxMaterial* tireSurfaceMaterial = nullptr;
    PxU32 tireSurfaceType = 0xFFFFFFFFu;
    PxVec3 tireContactPoint;
    PxVec3 tireContactNormal;
    PxReal tireFriction = 0.0f;
    PxReal suspJounce = 0.0f;
    PxReal suspSpringForce = 0.0f;
    PxVec3 tireLongitudinalDir;
    PxVec3 tireLateralDir;
    PxReal longitudinalSlip = 0.0f;
    PxReal lateralSlip = 0.0f;
    PxReal steerAngle = 0.0f;
    PxTransform localPose;
};

struct PxVehicleWheelQueryResult
{
    PxWheelQueryResult* wheelQueryResults = nullptr;
    PxU32 nbWheelQueryResults = 0;
};

// The tire model: slips and loads in, the wheel's reaction torque and the tire's forces out.
typedef void (*PxVehicleComputeTireForce)(const void* shaderData, PxReal tireFriction, PxReal longSlip, PxReal latSlip,
    PxReal camber, PxReal wheelOmega, PxReal wheelRadius, PxReal recipWheelRadius, PxReal restTireLoad,
    PxReal normalisedTireLoad, PxReal tireLoad, PxReal gravity, PxReal recipGravity, PxReal& wheelTorque,
    PxReal& tireLongForceMag, PxReal& tireLatForceMag, PxReal& tireAlignMoment);

// The fixed description of a vehicle's wheels, in the actor's frame.
class PxVehicleWheelsSimData
{
public:
    explicit PxVehicleWheelsSimData(PxU32 wheelCount = 0);

    PxU32 getNbWheels() const { return m_WheelCount; }
    void setSuspensionData(PxU32 wheel, const PxVehicleSuspensionData& data);
    const PxVehicleSuspensionData& getSuspensionData(PxU32 wheel) const { return m_Wheels[wheel].suspension; }
    void setWheelData(PxU32 wheel, const PxVehicleWheelData& data);
    const PxVehicleWheelData& getWheelData(PxU32 wheel) const { return m_Wheels[wheel].wheel; }
    void setSuspTravelDirection(PxU32 wheel, const PxVec3& direction) { m_Wheels[wheel].travel = direction; }
    const PxVec3& getSuspTravelDirection(PxU32 wheel) const { return m_Wheels[wheel].travel; }
    void setWheelCentreOffset(PxU32 wheel, const PxVec3& offset) { m_Wheels[wheel].centre = offset; }
    const PxVec3& getWheelCentreOffset(PxU32 wheel) const { return m_Wheels[wheel].centre; }
    void setSuspForceAppPointOffset(PxU32 wheel, const PxVec3& offset) { m_Wheels[wheel].suspensionPoint = offset; }
    const PxVec3& getSuspForceAppPointOffset(PxU32 wheel) const { return m_Wheels[wheel].suspensionPoint; }
    void setTireForceAppPointOffset(PxU32 wheel, const PxVec3& offset) { m_Wheels[wheel].tirePoint = offset; }
    const PxVec3& getTireForceAppPointOffset(PxU32 wheel) const { return m_Wheels[wheel].tirePoint; }
    void setSceneQueryFilterData(PxU32 wheel, const PxFilterData& data) { m_Wheels[wheel].queryFilter = data; }
    const PxFilterData& getSceneQueryFilterData(PxU32 wheel) const { return m_Wheels[wheel].queryFilter; }
    void setWheelShapeMapping(PxU32 wheel, PxI32 shape) { m_Wheels[wheel].shapeMapping = shape; }
    PxI32 getWheelShapeMapping(PxU32 wheel) const { return m_Wheels[wheel].shapeMapping; }
    void enableWheel(PxU32 wheel) { m_Wheels[wheel].enabled = true; }
    void disableWheel(PxU32 wheel) { m_Wheels[wheel].enabled = false; }
    bool getIsWheelDisabled(PxU32 wheel) const { return !m_Wheels[wheel].enabled; }
    // Below the forward speed threshold a step is cut into stepsBelow parts, above it stepsAbove.
    void setSubStepCount(PxReal thresholdSpeed, PxU32 stepsBelow, PxU32 stepsAbove);
    PxU32 getSubStepCount(PxReal forwardSpeed) const;
    void setMinLongSlipDenominator(PxReal denominator) { m_MinLongSlipDenominator = denominator; }
    PxReal getMinLongSlipDenominator() const { return m_MinLongSlipDenominator; }
    void setTireLoadFilterData(PxReal minNormalisedLoad, PxReal maxNormalisedLoad);
    PxReal getMinNormalisedLoad() const { return m_MinNormalisedLoad; }
    PxReal getMaxNormalisedLoad() const { return m_MaxNormalisedLoad; }
    // Copies one wheel's whole description from another vehicle's.
    void copy(const PxVehicleWheelsSimData& source, PxU32 sourceWheel, PxU32 targetWheel);

private:
    struct Wheel
    {
        PxVehicleSuspensionData suspension;
        PxVehicleWheelData wheel;
        PxVec3 travel = PxVec3(0.0f, -1.0f, 0.0f);
        PxVec3 centre;
        PxVec3 suspensionPoint;
        PxVec3 tirePoint;
        PxFilterData queryFilter;
        PxI32 shapeMapping = -1;
        bool enabled = true;
    };
    Wheel m_Wheels[kPxVehicleMaxWheels];
    PxU32 m_WheelCount;
    PxReal m_SubStepThreshold = 5.0f;
    PxU32 m_SubStepsBelow = 3;
    PxU32 m_SubStepsAbove = 1;
    PxReal m_MinLongSlipDenominator = 4.0f;
    PxReal m_MinNormalisedLoad = 0.0f;
    PxReal m_MaxNormalisedLoad = 10.0f;
};

// What changes from step to step: the wheels' spin and the tire model's inputs.
class PxVehicleWheelsDynData
{
public:
    explicit PxVehicleWheelsDynData(PxU32 wheelCount = 0);

    void setToRestState();
    void setWheelRotationSpeed(PxU32 wheel, PxReal speed) { m_Wheels[wheel].rotationSpeed = speed; }
    PxReal getWheelRotationSpeed(PxU32 wheel) const { return m_Wheels[wheel].rotationSpeed; }
    void setWheelRotationAngle(PxU32 wheel, PxReal angle) { m_Wheels[wheel].rotationAngle = angle; }
    PxReal getWheelRotationAngle(PxU32 wheel) const { return m_Wheels[wheel].rotationAngle; }
    void setTireForceShaderData(PxU32 wheel, const void* data) { m_Wheels[wheel].shaderData = data; }
    const void* getTireForceShaderData(PxU32 wheel) const { return m_Wheels[wheel].shaderData; }
    void setTireForceShaderFunction(PxVehicleComputeTireForce function) { m_TireForce = function; }
    PxVehicleComputeTireForce getTireForceShaderFunction() const { return m_TireForce; }
    void setUserData(PxU32 wheel, void* data) { m_Wheels[wheel].userData = data; }
    void* getUserData(PxU32 wheel) const { return m_Wheels[wheel].userData; }
    // The suspension's compression at the end of the last update, kept for its damping.
    PxReal getJounce(PxU32 wheel) const { return m_Wheels[wheel].jounce; }
    void setJounce(PxU32 wheel, PxReal jounce) { m_Wheels[wheel].jounce = jounce; }

private:
    struct Wheel
    {
        PxReal rotationSpeed = 0.0f;
        PxReal rotationAngle = 0.0f;
        PxReal jounce = 0.0f;
        const void* shaderData = nullptr;
        void* userData = nullptr;
    };
    Wheel m_Wheels[kPxVehicleMaxWheels];
    PxU32 m_WheelCount;
    PxVehicleComputeTireForce m_TireForce = nullptr;
};

class PxVehicleNoDrive
{
public:
    // A vehicle of wheelCount wheels (at most kPxVehicleMaxWheels); null for another count.
    static PxVehicleNoDrive* allocate(PxU32 wheelCount);
    void free();
    // Ties the vehicle to its actor and takes the wheels' description.
    void setup(PxPhysics* physics, PxRigidDynamic* actor, const PxVehicleWheelsSimData& wheelsData);
    void setToRestState();

    PxU32 getNbWheels() const { return mWheelsSimData.getNbWheels(); }
    PxRigidDynamic* getRigidDynamicActor() const { return m_Actor; }
    void setDriveTorque(PxU32 wheel, PxReal torque);
    PxReal getDriveTorque(PxU32 wheel) const;
    void setBrakeTorque(PxU32 wheel, PxReal torque);
    PxReal getBrakeTorque(PxU32 wheel) const;
    void setSteerAngle(PxU32 wheel, PxReal angle);
    PxReal getSteerAngle(PxU32 wheel) const;

    // Use allocate and free.
    explicit PxVehicleNoDrive(PxU32 wheelCount);

    PxVehicleWheelsSimData mWheelsSimData;
    PxVehicleWheelsDynData mWheelsDynData;

private:
    PxRigidDynamic* m_Actor = nullptr;
    PxReal m_DriveTorque[kPxVehicleMaxWheels] = {};
    PxReal m_BrakeTorque[kPxVehicleMaxWheels] = {};
    PxReal m_SteerAngle[kPxVehicleMaxWheels] = {};
};

// One ray per enabled wheel, from the top of its travel down the full travel and radius; the
// filter receives the wheel's query filter data. Disabled wheels and actor-less vehicles are left
// in the air.
void PxVehicleSuspensionRaycasts(PxScene& scene, PxQueryFilterCallback* filter, PxU32 vehicleCount,
    PxVehicleNoDrive* const* vehicles, const PxVehicleWheelQueryResult* results);

// Advances every vehicle by dt from its last rays: suspension, tire and wheel spin in sub-steps,
// the summed forces applied to the actor, the per-wheel results written.
void PxVehicleUpdates(PxReal dt, const PxVec3& gravity, PxU32 vehicleCount, PxVehicleNoDrive* const* vehicles,
    const PxVehicleWheelQueryResult* results);

// Sprung masses that put the centre of mass at centreOfMass over wheels at the given offsets:
// equal shares for one wheel or wheels in a line, least-squares shares otherwise (they may come
// out negative when the centre lies outside the wheels).
void PxVehicleComputeSprungMasses(PxU32 wheelCount, const PxVec3* offsets, const PxVec3& centreOfMass, PxReal totalMass,
    PxU32 gravityDirection, PxReal* sprungMasses);
} // namespace physx
