#include "Modules/Physics/JointLimitRules.h"

#include "Modules/Physics/JointUtility.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace JointUtility;

namespace JointLimitRules
{
SoftJointLimitSpring SanitizeLimitSpring(SoftJointLimitSpring spring)
{
    spring.spring = ClampSetting(spring.spring, 0.0f, kFloatBelowMax);
    spring.damper = ClampSetting(spring.damper, 0.0f, kFloatBelowMax);
    return spring;
}

SoftJointLimit SanitizeSwingLimit(SoftJointLimit limit)
{
    if (limit.limit != 0.0f)
        limit.limit = ClampSetting(limit.limit, 3.0f, 177.0f);
    limit.bounciness = ClampSetting(limit.bounciness, 0.0f, 1.0f);
    limit.contactDistance = ClampSetting(limit.contactDistance, 0.0f, kFloatBelowMax);
    return limit;
}

SoftJointLimit SanitizeTwistLimit(const SoftJointLimit& low, const SoftJointLimit& high, bool wantHigh)
{
    const float lowLimit = ClampSetting(low.limit, -177.0f, 177.0f);
    const float highLimit = ClampSetting(high.limit, -177.0f, 177.0f);
    SoftJointLimit result = wantHigh ? high : low;
    result.limit = wantHigh ? std::max(lowLimit, highLimit) : std::min(lowLimit, highLimit);
    result.bounciness = ClampSetting(result.bounciness, 0.0f, 1.0f);
    result.contactDistance = ClampSetting(result.contactDistance, 0.0f, kFloatBelowMax);
    return result;
}

SoftJointLimit SanitizeLinearLimit(SoftJointLimit limit)
{
    if (limit.limit != 0.0f)
        limit.limit = ClampSetting(limit.limit, 0.001f, kFloatBelowMax);
    limit.bounciness = ClampSetting(limit.bounciness, 0.0f, 1.0f);
    limit.contactDistance = ClampSetting(limit.contactDistance, 0.0f, kFloatBelowMax);
    return limit;
}

JointDrive SanitizeJointDrive(JointDrive drive)
{
    drive.positionSpring = ClampSetting(drive.positionSpring, 0.0f, kFloatBelowMax);
    drive.positionDamper = ClampSetting(drive.positionDamper, 0.0f, kFloatBelowMax);
    drive.maximumForce = ClampSetting(drive.maximumForce, 0.0f, kFloatBelowMax);
    return drive;
}

Vector3f ClampVectorToFloatRange(Vector3f v)
{
    for (float* component : { &v.x, &v.y, &v.z })
        *component
            = std::isnan(*component) ? kFloatBelowMax : ClampSetting(*component, -kFloatBelowMax, kFloatBelowMax);
    return v;
}

bool IsFinite(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

void ConvertVelto4Pair(const SoftJointLimitVelto4& first, const SoftJointLimitVelto4& second, SoftJointLimit& outFirst,
    SoftJointLimit& outSecond, SoftJointLimitSpring& outSpring)
{
    outSpring.spring = std::max(first.spring, second.spring);
    outSpring.damper = std::max(first.damper, second.damper);
    outFirst.limit = first.limit;
    outFirst.bounciness = first.bounciness;
    outFirst.contactDistance = 0.0f;
    outSecond.limit = second.limit;
    outSecond.bounciness = second.bounciness;
    outSecond.contactDistance = 0.0f;
}

float SwingContactDistance(const SoftJointLimit& limit, float yAngle, float zAngle)
{
    if (limit.bounciness > 0.0f)
        return 1e-5f;
    const float contact = limit.contactDistance > 0.0f ? Radians(limit.contactDistance) : -1.0f;
    const physx::PxJointLimitCone cone(yAngle, zAngle, contact);
    return std::max(0.2f, cone.contactDistance);
}
} // namespace JointLimitRules
