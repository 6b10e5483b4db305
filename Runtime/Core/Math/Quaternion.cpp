#include "Runtime/Core/Math/Quaternion.h"

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    float d = Dot(a, b);
    Quaternionf target = b;
    if (d < 0.0f)
    {
        target = -b;
        d = -d;
    }

    if (d < 0.95f)
    {
        float angle = std::acos(d);
        float inverseSin = 1.0f / std::sin(angle);
        return (a * std::sin(angle * (1.0f - t)) + target * std::sin(angle * t)) * inverseSin;
    }

    // Close rotations: normalised linear interpolation avoids dividing by a vanishing sine.
    return Lerp(a, target, t);
}
