#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/PxScene.h"
#include "Platform/PhysicsKit/PxVehicle.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace physx
{
namespace
{
// The wheel's spin is stiff against the tire's grip: every sub-step integrates it in this many
// smaller steps so that a light wheel under a heavy load does not ring.
const PxU32 kWheelSpinSteps = 8;
// Sub-step counts up to this keep their wheel forces on the stack.
const PxU32 kFewSubSteps = 8;
const PxReal kVehicleSmallest = 1e-6f;

PxQuat QuatAboutAxis(PxReal angle, const PxVec3& unitAxis)
{
    const PxReal s = std::sin(angle * 0.5f);
    return PxQuat(unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(angle * 0.5f));
}

PxVec3 VehicleNormalized(const PxVec3& v, const PxVec3& fallback)
{
    const PxReal length = v.magnitude();
    return length > kVehicleSmallest ? v * (1.0f / length) : fallback;
}

// One wheel's force and torque on the car over one sub-step. Plain numbers, so the per-vehicle
// table of every sub-step's steps is not cleared before it is written.
struct WheelStep
{
    PxReal force[3];
    PxReal torque[3];
    void Set(const PxVec3& f, const PxVec3& t)
    {
        force[0] = f.x, force[1] = f.y, force[2] = f.z;
        torque[0] = t.x, torque[1] = t.y, torque[2] = t.z;
    }
    PxVec3 Force() const { return PxVec3(force[0], force[1], force[2]); }
    PxVec3 Torque() const { return PxVec3(torque[0], torque[1], torque[2]); }
};

// What stays the same in every sub-step of one wheel's update: the car's pose and velocity and
// the ray's contact do not change within it, so the tire's directions, its contact's speeds and
// the lateral slip are worked out once, and so are the spin step's length and the brake's change
// of spin over it. Every field is written by FrameWheel, so the table is not cleared first.
struct WheelFrame
{
    PxReal radius;
    PxReal inverseRadius;
    PxReal inertia;
    PxReal brake;
    PxReal drive;
    PxReal damping;
    PxReal restLoad;
    PxReal restTireLoad;
    PxReal longSpeed;
    PxReal longDenominator;
    PxReal latSlip;
    PxReal friction;
    const void* tireData;
    PxVec3 up;
    PxVec3 longitudinal;
    PxVec3 lateral;
    PxVec3 tireArm;
    PxVec3 suspensionArm;
};

void FrameWheel(PxVehicleNoDrive& vehicle, PxU32 wheel, PxReal gravity, const PxTransform& pose,
    PxWheelQueryResult& result, WheelFrame& frame)
{
    const PxVehicleWheelsSimData& sim = vehicle.mWheelsSimData;
    const PxVehicleWheelData& data = sim.getWheelData(wheel);
    frame.radius = std::max(data.mRadius, kVehicleSmallest);
    frame.inverseRadius = 1.0f / frame.radius;
    frame.inertia = std::max(data.mMOI, kVehicleSmallest);
    frame.brake = std::max(vehicle.getBrakeTorque(wheel), 0.0f);
    frame.drive = vehicle.getDriveTorque(wheel);
    frame.damping = data.mDampingRate;
    frame.tireData = vehicle.mWheelsDynData.getTireForceShaderData(wheel);
    frame.friction = result.tireFriction;
    if (result.isInAir)
        return;
    frame.restLoad = sim.getSuspensionData(wheel).mSprungMass * gravity;
    frame.up = -pose.q.rotate(sim.getSuspTravelDirection(wheel));
    const PxVec3 normal = result.tireContactNormal;
    const PxVec3 steered
        = QuatAboutAxis(vehicle.getSteerAngle(wheel), PxVec3(0.0f, 1.0f, 0.0f)).rotate(PxVec3(0.0f, 0.0f, 1.0f));
    const PxVec3 forward = pose.q.rotate(steered);
    frame.longitudinal = VehicleNormalized(forward - normal * forward.dot(normal), forward);
    frame.lateral = VehicleNormalized(normal.cross(frame.longitudinal), pose.q.rotate(PxVec3(1.0f, 0.0f, 0.0f)));
    result.tireLongitudinalDir = frame.longitudinal;
    result.tireLateralDir = frame.lateral;

    const PxVec3 tirePoint = pose.transform(sim.getTireForceAppPointOffset(wheel));
    const PxVec3 contactVelocity = PxRigidBodyExt::getVelocityAtPos(*vehicle.getRigidDynamicActor(), tirePoint);
    frame.longSpeed = contactVelocity.dot(frame.longitudinal);
    const PxReal latSpeed = contactVelocity.dot(frame.lateral);
    frame.longDenominator = std::max(std::fabs(frame.longSpeed), sim.getMinLongSlipDenominator());
    // Both slips are measured against at least the same speed: a smaller one would make the grip
    // at a standstill stiffer than one fixed step can follow.
    frame.latSlip = std::atan2(latSpeed, frame.longDenominator);
    frame.restTireLoad = std::max(frame.restLoad, kVehicleSmallest);

    const PxVec3 suspensionPoint = pose.transform(sim.getSuspForceAppPointOffset(wheel));
    const PxVec3 centre = pose.transform(vehicle.getRigidDynamicActor()->getCMassLocalPose().p);
    frame.tireArm = tirePoint - centre;
    frame.suspensionArm = suspensionPoint - centre;
}

// What one sub-step's spin steps share across the vehicle's wheels: the step's length, gravity
// and the tire model.
struct SpinStep
{
    PxReal h;
    PxReal gravity;
    PxReal inverseGravity;
    PxVehicleComputeTireForce tireForce;
};

// One grounded wheel's spin over one sub-step, stepped beside the other wheels' spins: what its
// spin steps read, copied from its frame so the steps walk one packed row of lanes. Every field
// is written by StartWheelStep before it is read.
struct WheelSpin
{
    PxU32 wheel;
    PxReal omega;
    PxReal springForce;
    PxReal normalisedLoad;
    PxReal longSlip;
    PxReal longForceSum;
    PxReal latForceSum;
    PxReal brakeChange;
    PxReal radius;
    PxReal inverseRadius;
    PxReal longSpeed;
    PxReal longDenominator;
    PxReal latSlip;
    PxReal friction;
    PxReal restTireLoad;
    PxReal drive;
    PxReal damping;
    PxReal inertia;
    const void* tireData;
};

// The start of one wheel's sub-step: the suspension force from the ray's contact. An airborne
// wheel's spin runs against drive, brake and damping alone, and its sub-step ends here (false).
bool StartWheelStep(PxVehicleNoDrive& vehicle, PxU32 wheel, PxReal dt, const WheelFrame& frame,
    PxWheelQueryResult& result, WheelSpin& spin, WheelStep& out)
{
    const PxVehicleWheelsSimData& sim = vehicle.mWheelsSimData;
    PxVehicleWheelsDynData& dyn = vehicle.mWheelsDynData;
    spin.omega = dyn.getWheelRotationSpeed(wheel);
    if (result.isInAir)
    {
        const PxReal damping = frame.damping;
        PxReal omega = spin.omega;
        for (PxU32 i = 0; i < kWheelSpinSteps; ++i)
        {
            const PxReal h = dt / kWheelSpinSteps;
            PxReal next = omega + h * (frame.drive - damping * omega) / frame.inertia;
            const PxReal brakeChange = h * frame.brake / frame.inertia;
            next = next > 0.0f ? std::max(next - brakeChange, 0.0f) : std::min(next + brakeChange, 0.0f);
            omega = next;
        }
        dyn.setWheelRotationSpeed(wheel, omega);
        dyn.setWheelRotationAngle(wheel, dyn.getWheelRotationAngle(wheel) + omega * dt);
        result.suspSpringForce = 0.0f;
        // Hanging at full droop, so the landing's damping starts from there.
        dyn.setJounce(wheel, result.suspJounce);
        out.Set(PxVec3(0.0f), PxVec3(0.0f));
        return false;
    }

    // Suspension: the rest load carries the sprung mass, the spring and damper act about it.
    const PxVehicleSuspensionData& suspension = sim.getSuspensionData(wheel);
    const PxReal previousJounce = dyn.getJounce(wheel);
    const PxReal jounceSpeed = dt > 0.0f ? (result.suspJounce - previousJounce) / dt : 0.0f;
    spin.springForce = std::max(0.0f,
        frame.restLoad + suspension.mSpringStrength * result.suspJounce + suspension.mSpringDamperRate * jounceSpeed);
    dyn.setJounce(wheel, result.suspJounce);
    result.suspSpringForce = spin.springForce;
    spin.normalisedLoad = std::min(
        std::max(spin.springForce / frame.restTireLoad, sim.getMinNormalisedLoad()), sim.getMaxNormalisedLoad());
    spin.wheel = wheel;
    spin.longSlip = 0.0f;
    spin.longForceSum = 0.0f;
    spin.latForceSum = 0.0f;
    spin.brakeChange = dt / kWheelSpinSteps * frame.brake / frame.inertia;
    spin.radius = frame.radius;
    spin.inverseRadius = frame.inverseRadius;
    spin.longSpeed = frame.longSpeed;
    spin.longDenominator = frame.longDenominator;
    spin.latSlip = frame.latSlip;
    spin.friction = frame.friction;
    spin.restTireLoad = frame.restTireLoad;
    spin.drive = frame.drive;
    spin.damping = frame.damping;
    spin.inertia = frame.inertia;
    spin.tireData = frame.tireData;
    return true;
}

// One of a sub-step's spin steps: the tire force from the slips, and the spin integrated against
// drive, brake, damping and the tire's reaction.
void SpinWheel(const SpinStep& step, WheelSpin& spin)
{
    const PxReal omega = spin.omega;
    spin.longSlip = (omega * spin.radius - spin.longSpeed) / spin.longDenominator;
    PxReal wheelTorque = 0.0f, longForce = 0.0f, latForce = 0.0f, align = 0.0f;
    if (step.tireForce != nullptr)
        step.tireForce(spin.tireData, spin.friction, spin.longSlip, spin.latSlip, 0.0f, omega, spin.radius,
            spin.inverseRadius, spin.restTireLoad, spin.normalisedLoad, spin.springForce, step.gravity,
            step.inverseGravity, wheelTorque, longForce, latForce, align);
    if (!PxIsFinite(wheelTorque) || !PxIsFinite(longForce) || !PxIsFinite(latForce))
        wheelTorque = longForce = latForce = 0.0f;
    spin.longForceSum += longForce;
    spin.latForceSum += latForce;
    PxReal next = omega + step.h * (spin.drive + wheelTorque - spin.damping * omega) / spin.inertia;
    next = next > 0.0f ? std::max(next - spin.brakeChange, 0.0f) : std::min(next + spin.brakeChange, 0.0f);
    spin.omega = next;
}

// The end of a grounded wheel's sub-step: its spin kept, the mean tire force and the suspension's
// as the force and torque on the car.
void FinishWheelStep(PxVehicleNoDrive& vehicle, PxU32 wheel, PxReal dt, const WheelFrame& frame,
    PxWheelQueryResult& result, const WheelSpin& spin, WheelStep& out)
{
    PxVehicleWheelsDynData& dyn = vehicle.mWheelsDynData;
    dyn.setWheelRotationSpeed(wheel, spin.omega);
    dyn.setWheelRotationAngle(wheel, dyn.getWheelRotationAngle(wheel) + spin.omega * dt);
    result.longitudinalSlip = spin.longSlip;
    result.lateralSlip = frame.latSlip;
    const PxVec3 tire = frame.longitudinal * (spin.longForceSum / kWheelSpinSteps)
        + frame.lateral * (spin.latForceSum / kWheelSpinSteps);
    out.Set(tire + frame.up * spin.springForce,
        frame.tireArm.cross(tire) + frame.suspensionArm.cross(frame.up * spin.springForce));
}

// One sub-step of every enabled wheel of a vehicle. The wheels' spins do not depend on each
// other, so their spin steps are taken side by side: the processor works on several wheels'
// chains of divisions at once, where one wheel's chain alone keeps it waiting. Only the grounded
// wheels spin against the tire, so the spin steps walk a packed row of them.
void StepWheels(PxVehicleNoDrive& vehicle, PxU32 count, const bool* enabled, PxReal dt, PxReal gravity,
    const WheelFrame* frames, PxWheelQueryResult* results, WheelStep* out)
{
    WheelSpin spins[kPxVehicleMaxWheels];
    PxU32 spinning = 0;
    for (PxU32 w = 0; w < count; ++w)
    {
        if (enabled[w] && StartWheelStep(vehicle, w, dt, frames[w], results[w], spins[spinning], out[w]))
            ++spinning;
    }
    const SpinStep step { dt / kWheelSpinSteps, gravity, gravity > 0.0f ? 1.0f / gravity : 0.0f,
        vehicle.mWheelsDynData.getTireForceShaderFunction() };
    for (PxU32 i = 0; i < kWheelSpinSteps; ++i)
    {
        for (PxU32 k = 0; k < spinning; ++k)
            SpinWheel(step, spins[k]);
    }
    for (PxU32 k = 0; k < spinning; ++k)
    {
        const PxU32 w = spins[k].wheel;
        FinishWheelStep(vehicle, w, dt, frames[w], results[w], spins[k], out[w]);
    }
}

// Solves the 3 × 3 system m x = b; false when it is singular.
bool SolveSprungSystem(const PxReal m[3][3], const PxReal b[3], PxReal x[3])
{
    const PxReal det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (std::fabs(det) < 1e-9f)
        return false;
    for (int column = 0; column < 3; ++column)
    {
        PxReal t[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                t[r][c] = c == column ? b[r] : m[r][c];
        x[column]
            = (t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) - t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0])
                  + t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0]))
            / det;
    }
    return true;
}
} // namespace

PxVehicleWheelsSimData::PxVehicleWheelsSimData(PxU32 wheelCount)
    : m_WheelCount(std::min(wheelCount, kPxVehicleMaxWheels))
{
}

void PxVehicleWheelsSimData::setSuspensionData(PxU32 wheel, const PxVehicleSuspensionData& data)
{
    m_Wheels[wheel].suspension = data;
}

void PxVehicleWheelsSimData::setWheelData(PxU32 wheel, const PxVehicleWheelData& data)
{
    m_Wheels[wheel].wheel = data;
}

void PxVehicleWheelsSimData::setSubStepCount(PxReal thresholdSpeed, PxU32 stepsBelow, PxU32 stepsAbove)
{
    m_SubStepThreshold = thresholdSpeed;
    m_SubStepsBelow = std::max<PxU32>(stepsBelow, 1);
    m_SubStepsAbove = std::max<PxU32>(stepsAbove, 1);
}

PxU32 PxVehicleWheelsSimData::getSubStepCount(PxReal forwardSpeed) const
{
    return std::fabs(forwardSpeed) < m_SubStepThreshold ? m_SubStepsBelow : m_SubStepsAbove;
}

void PxVehicleWheelsSimData::setTireLoadFilterData(PxReal minNormalisedLoad, PxReal maxNormalisedLoad)
{
    m_MinNormalisedLoad = minNormalisedLoad;
    m_MaxNormalisedLoad = std::max(maxNormalisedLoad, minNormalisedLoad);
}

void PxVehicleWheelsSimData::copy(const PxVehicleWheelsSimData& source, PxU32 sourceWheel, PxU32 targetWheel)
{
    if (sourceWheel < kPxVehicleMaxWheels && targetWheel < kPxVehicleMaxWheels)
        m_Wheels[targetWheel] = source.m_Wheels[sourceWheel];
}

PxVehicleWheelsDynData::PxVehicleWheelsDynData(PxU32 wheelCount)
    : m_WheelCount(std::min(wheelCount, kPxVehicleMaxWheels))
{
}

void PxVehicleWheelsDynData::setToRestState()
{
    for (PxU32 i = 0; i < m_WheelCount; ++i)
    {
        m_Wheels[i].rotationSpeed = 0.0f;
        m_Wheels[i].rotationAngle = 0.0f;
        m_Wheels[i].jounce = 0.0f;
    }
}

PxVehicleNoDrive::PxVehicleNoDrive(PxU32 wheelCount)
    : mWheelsSimData(wheelCount)
    , mWheelsDynData(wheelCount)
{
}

PxVehicleNoDrive* PxVehicleNoDrive::allocate(PxU32 wheelCount)
{
    if (wheelCount == 0 || wheelCount > kPxVehicleMaxWheels)
    {
        PX_KIT_INVALID_PARAMETER("PxVehicleNoDrive::allocate: wheel count out of range");
        return nullptr;
    }
    return KitNew<PxVehicleNoDrive>("PxVehicleNoDrive", wheelCount);
}

void PxVehicleNoDrive::free()
{
    KitDelete(this);
}

void PxVehicleNoDrive::setup(PxPhysics*, PxRigidDynamic* actor, const PxVehicleWheelsSimData& wheelsData)
{
    m_Actor = actor;
    const PxU32 count = mWheelsSimData.getNbWheels();
    for (PxU32 i = 0; i < count && i < wheelsData.getNbWheels(); ++i)
        mWheelsSimData.copy(wheelsData, i, i);
    KIT_RECORD("PxVehicleNoDrive::setup", actor != nullptr ? actor->getKitId() : 0, std::to_string(count));
}

void PxVehicleNoDrive::setToRestState()
{
    mWheelsDynData.setToRestState();
    for (PxU32 i = 0; i < kPxVehicleMaxWheels; ++i)
        m_DriveTorque[i] = m_BrakeTorque[i] = m_SteerAngle[i] = 0.0f;
}

void PxVehicleNoDrive::setDriveTorque(PxU32 wheel, PxReal torque)
{
    if (wheel < getNbWheels())
        m_DriveTorque[wheel] = PxIsFinite(torque) ? torque : 0.0f;
}

PxReal PxVehicleNoDrive::getDriveTorque(PxU32 wheel) const
{
    return wheel < getNbWheels() ? m_DriveTorque[wheel] : 0.0f;
}

void PxVehicleNoDrive::setBrakeTorque(PxU32 wheel, PxReal torque)
{
    if (wheel < getNbWheels())
        m_BrakeTorque[wheel] = PxIsFinite(torque) ? torque : 0.0f;
}

PxReal PxVehicleNoDrive::getBrakeTorque(PxU32 wheel) const
{
    return wheel < getNbWheels() ? m_BrakeTorque[wheel] : 0.0f;
}

void PxVehicleNoDrive::setSteerAngle(PxU32 wheel, PxReal angle)
{
    if (wheel < getNbWheels())
        m_SteerAngle[wheel] = PxIsFinite(angle) ? angle : 0.0f;
}

PxReal PxVehicleNoDrive::getSteerAngle(PxU32 wheel) const
{
    return wheel < getNbWheels() ? m_SteerAngle[wheel] : 0.0f;
}

void PxVehicleSuspensionRaycasts(PxScene& scene, PxQueryFilterCallback* filter, PxU32 vehicleCount,
    PxVehicleNoDrive* const* vehicles, const PxVehicleWheelQueryResult* results)
{
    for (PxU32 v = 0; v < vehicleCount; ++v)
    {
        PxVehicleNoDrive* vehicle = vehicles[v];
        PxRigidDynamic* actor = vehicle != nullptr ? vehicle->getRigidDynamicActor() : nullptr;
        const PxU32 count = std::min(vehicle != nullptr ? vehicle->getNbWheels() : 0, results[v].nbWheelQueryResults);
        const PxTransform pose = actor != nullptr ? actor->getGlobalPose() : PxTransform();
        for (PxU32 w = 0; w < count; ++w)
        {
            PxWheelQueryResult& result = results[v].wheelQueryResults[w];
            const PxVehicleWheelsSimData& sim = vehicle->mWheelsSimData;
            result.isInAir = true;
            result.tireContactActor = nullptr;
            result.tireContactShape = nullptr;
            result.tireSurfaceMaterial = nullptr;
            if (actor == nullptr || sim.getIsWheelDisabled(w))
                continue;
            const PxVehicleSuspensionData& suspension = sim.getSuspensionData(w);
            const PxReal radius = sim.getWheelData(w).mRadius;
            const PxVec3 travel
                = VehicleNormalized(pose.q.rotate(sim.getSuspTravelDirection(w)), PxVec3(0.0f, -1.0f, 0.0f));
            const PxVec3 start = pose.transform(sim.getWheelCentreOffset(w)) - travel * suspension.mMaxCompression;
            const PxReal length = suspension.mMaxCompression + suspension.mMaxDroop + radius;
            result.suspLineStart = start;
            result.suspLineDir = travel;
            result.suspLineLength = length;
            result.suspJounce = -suspension.mMaxDroop;
            if (!start.isFinite() || !PxIsFinite(length) || length <= 0.0f)
                continue;
            PxRaycastBuffer hit;
            PxQueryFlags flags = PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC;
            if (filter != nullptr)
                flags = static_cast<PxQueryFlags>(flags | PxQueryFlag::ePREFILTER);
            const PxQueryFilterData filterData(sim.getSceneQueryFilterData(w), flags);
            if (!scene.raycast(start, travel, length, hit,
                    static_cast<PxHitFlags>(PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE),
                    filterData, filter)
                || !hit.hasBlock)
                continue;
            result.isInAir = false;
            result.tireContactActor = hit.block.actor;
            result.tireContactShape = hit.block.shape;
            result.tireContactPoint = hit.block.position;
            result.tireContactNormal = hit.block.normal;
            result.tireSurfaceType = 0;
            result.tireFriction = 1.0f;
            result.suspJounce
                = std::min(suspension.mMaxCompression - (hit.block.distance - radius), suspension.mMaxCompression);
        }
    }
}

void PxVehicleUpdates(PxReal dt, const PxVec3& gravity, PxU32 vehicleCount, PxVehicleNoDrive* const* vehicles,
    const PxVehicleWheelQueryResult* results)
{
    if (!(dt > 0.0f) || !PxIsFinite(dt))
        return;
    const PxReal g = gravity.magnitude();
    for (PxU32 v = 0; v < vehicleCount; ++v)
    {
        PxVehicleNoDrive* vehicle = vehicles[v];
        PxRigidDynamic* actor = vehicle != nullptr ? vehicle->getRigidDynamicActor() : nullptr;
        if (actor == nullptr || actor->isKinematic())
            continue;
        const PxU32 count = std::min(vehicle->getNbWheels(), results[v].nbWheelQueryResults);
        const PxTransform pose = actor->getGlobalPose();
        const PxReal forwardSpeed = actor->getLinearVelocity().dot(pose.q.rotate(PxVec3(0.0f, 0.0f, 1.0f)));
        const PxU32 steps = vehicle->mWheelsSimData.getSubStepCount(forwardSpeed);
        const PxReal h = dt / steps;
        PxWheelQueryResult* wheelResults = results[v].wheelQueryResults;
        WheelFrame frames[kPxVehicleMaxWheels];
        bool enabled[kPxVehicleMaxWheels];
        for (PxU32 w = 0; w < count; ++w)
        {
            enabled[w] = !vehicle->mWheelsSimData.getIsWheelDisabled(w);
            if (enabled[w])
                FrameWheel(*vehicle, w, g, pose, wheelResults[w], frames[w]);
        }
        // Every wheel's force of every sub-step, summed afterwards wheel by wheel in sub-step order.
        WheelStep fewSteps[kPxVehicleMaxWheels * kFewSubSteps];
        std::vector<WheelStep> manySteps;
        if (steps > kFewSubSteps)
            manySteps.resize(static_cast<size_t>(count) * steps);
        WheelStep* stepsOut = steps > kFewSubSteps ? manySteps.data() : fewSteps;
        for (PxU32 s = 0; s < steps; ++s)
            StepWheels(*vehicle, count, enabled, h, g, frames, wheelResults, stepsOut + s * count);
        PxVec3 force(0.0f), torque(0.0f);
        for (PxU32 w = 0; w < count; ++w)
        {
            PxWheelQueryResult& result = wheelResults[w];
            if (!enabled[w])
                continue;
            for (PxU32 s = 0; s < steps; ++s)
            {
                const WheelStep& step = stepsOut[s * count + w];
                force = force + step.Force() * (1.0f / steps);
                torque = torque + step.Torque() * (1.0f / steps);
            }
            result.steerAngle = vehicle->getSteerAngle(w);
            const PxVec3 centre = vehicle->mWheelsSimData.getWheelCentreOffset(w)
                - vehicle->mWheelsSimData.getSuspTravelDirection(w) * result.suspJounce;
            result.localPose = PxTransform(centre,
                QuatAboutAxis(result.steerAngle, PxVec3(0.0f, 1.0f, 0.0f))
                    * QuatAboutAxis(vehicle->mWheelsDynData.getWheelRotationAngle(w), PxVec3(1.0f, 0.0f, 0.0f)));
        }
        if (!force.isFinite() || !torque.isFinite())
            continue;
        if (force.magnitudeSquared() > 0.0f)
            actor->addForce(force, PxForceMode::eFORCE, true);
        if (torque.magnitudeSquared() > 0.0f)
            actor->addTorque(torque, PxForceMode::eFORCE, true);
    }
}

void PxVehicleComputeSprungMasses(PxU32 wheelCount, const PxVec3* offsets, const PxVec3& centreOfMass, PxReal totalMass,
    PxU32 gravityDirection, PxReal* sprungMasses)
{
    if (wheelCount == 0)
        return;
    // The two axes across gravity; the shares are the least-norm answer of: their sum is the mass
    // and their moments about each axis match the centre of mass's.
    const PxU32 a = gravityDirection == 0 ? 1 : 0;
    const PxU32 b = gravityDirection == 2 ? 1 : 2;
    auto along = [](const PxVec3& v, PxU32 axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); };
    PxReal m[3][3] = {};
    for (PxU32 i = 0; i < wheelCount; ++i)
    {
        const PxReal row[3] = { 1.0f, along(offsets[i], a), along(offsets[i], b) };
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] += row[r] * row[c];
    }
    const PxReal target[3] = { totalMass, totalMass * along(centreOfMass, a), totalMass * along(centreOfMass, b) };
    PxReal lambda[3];
    if (wheelCount < 3 || !SolveSprungSystem(m, target, lambda))
    {
        for (PxU32 i = 0; i < wheelCount; ++i)
            sprungMasses[i] = totalMass / wheelCount;
        return;
    }
    for (PxU32 i = 0; i < wheelCount; ++i)
        sprungMasses[i] = lambda[0] + lambda[1] * along(offsets[i], a) + lambda[2] * along(offsets[i], b);
}
} // namespace physx
