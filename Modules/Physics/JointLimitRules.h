#pragma once

#include "Modules/Physics/JointRecords.h"
#include "Platform/PhysicsKit/PxJoint.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

// The sanitising rules of the character and configurable joints' limits, springs and drives.
namespace JointLimitRules
{
SoftJointLimitSpring SanitizeLimitSpring(SoftJointLimitSpring spring);
SoftJointLimit SanitizeSwingLimit(SoftJointLimit limit);
// The low or the high end of a twist pair.
SoftJointLimit SanitizeTwistLimit(const SoftJointLimit& low, const SoftJointLimit& high, bool wantHigh);
SoftJointLimit SanitizeLinearLimit(SoftJointLimit limit);
JointDrive SanitizeJointDrive(JointDrive drive);
Vector3f ClampVectorToFloatRange(Vector3f v);
bool IsFinite(const Quaternionf& q);
// A version-1 pair: the larger spring and damper, limits keeping limit and bounciness.
void ConvertVelto4Pair(const SoftJointLimitVelto4& first, const SoftJointLimitVelto4& second, SoftJointLimit& outFirst,
    SoftJointLimit& outSecond, SoftJointLimitSpring& outSpring);
// The swing cone's contact distance for one of its angles.
float SwingContactDistance(const SoftJointLimit& limit, float yAngle, float zAngle);

// A pair of limits with their shared spring, as both joints store them: version 1 kept a spring
// inside each limit, later versions the spring first, then the two limits.
template<class TransferFunction>
void TransferLimitPair(TransferFunction& transfer, SoftJointLimitSpring& spring, const char* springName,
    SoftJointLimit& first, const char* firstName, SoftJointLimit& second, const char* secondName)
{
    if (transfer.IsOldVersion(1))
    {
        SoftJointLimitVelto4 oldFirst, oldSecond;
        transfer.Transfer(oldFirst, firstName);
        transfer.Transfer(oldSecond, secondName);
        ConvertVelto4Pair(oldFirst, oldSecond, first, second, spring);
        return;
    }
    transfer.Transfer(spring, springName);
    transfer.Transfer(first, firstName);
    transfer.Transfer(second, secondName);
}
} // namespace JointLimitRules
