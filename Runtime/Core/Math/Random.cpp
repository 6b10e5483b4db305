#include "Runtime/Core/Math/Random.h"

#include <ctime>

Rand gScriptingRand(static_cast<std::uint32_t>(std::time(nullptr)));

Rand& GetScriptingRand()
{
    return gScriptingRand;
}

Vector3f RandomUnitVector(Rand& r)
{
    float z = RangedRandom(r, -1.0f, 1.0f);
    float a = RangedRandom(r, 0.0f, kTwoPI);
    float radius = std::sqrt(1.0f - z * z);
    return Vector3f(radius * std::cos(a), radius * std::sin(a), z);
}

Vector2f RandomUnitVector2(Rand& r)
{
    float a = RangedRandom(r, 0.0f, kTwoPI);
    return Vector2f(std::cos(a), std::sin(a));
}

Vector3f RandomPointInsideUnitSphere(Rand& r)
{
    Vector3f direction = RandomUnitVector(r);
    return direction * std::pow(r.GetFloat(), 0.33333334f);
}

Vector2f RandomPointInsideUnitCircle(Rand& r)
{
    Vector2f direction = RandomUnitVector2(r);
    return direction * std::pow(RangedRandom(r, 0.0f, 1.0f), 0.5f);
}

Quaternionf RandomQuaternion(Rand& r)
{
    Quaternionf q;
    q.x = RangedRandom(r, -1.0f, 1.0f);
    q.y = RangedRandom(r, -1.0f, 1.0f);
    q.z = RangedRandom(r, -1.0f, 1.0f);
    q.w = RangedRandom(r, -1.0f, 1.0f);
    float length = std::sqrt(Dot(q, q));
    q = length < Vector3f::epsilon ? Quaternionf::identity() : q / length;
    if (q.w < 0.0f)
        q = -q;
    return q;
}

Quaternionf RandomQuaternionUniformDistribution(Rand& r)
{
    float u = RangedRandom(r, 0.0f, 1.0f);
    float a1 = RangedRandom(r, 0.0f, kTwoPI);
    float a2 = RangedRandom(r, 0.0f, kTwoPI);
    float s1 = std::sqrt(1.0f - u);
    float s2 = std::sqrt(u);
    Quaternionf q(s1 * std::sin(a1), s1 * std::cos(a1), s2 * std::sin(a2), s2 * std::cos(a2));
    if (q.w < 0.0f)
        q = -q;
    return q;
}
