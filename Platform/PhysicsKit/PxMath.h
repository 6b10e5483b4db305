#pragma once

#include <cmath>
#include <cstdint>

// The kit's vector, quaternion, pose and box types, with the arithmetic the engine uses on them.
namespace physx
{
typedef float PxReal;
typedef uint8_t PxU8;
typedef uint16_t PxU16;
typedef int16_t PxI16;
typedef uint32_t PxU32;
typedef int32_t PxI32;

inline bool PxIsFinite(PxReal value)
{
    return std::isfinite(value);
}

struct PxVec3
{
    PxReal x = 0.0f, y = 0.0f, z = 0.0f;

    PxVec3() = default;
    PxVec3(PxReal vx, PxReal vy, PxReal vz)
        : x(vx)
        , y(vy)
        , z(vz)
    {
    }
    explicit PxVec3(PxReal v)
        : x(v)
        , y(v)
        , z(v)
    {
    }

    PxVec3 operator+(const PxVec3& o) const { return PxVec3(x + o.x, y + o.y, z + o.z); }
    PxVec3 operator-(const PxVec3& o) const { return PxVec3(x - o.x, y - o.y, z - o.z); }
    PxVec3 operator-() const { return PxVec3(-x, -y, -z); }
    PxVec3 operator*(PxReal s) const { return PxVec3(x * s, y * s, z * s); }
    PxVec3& operator+=(const PxVec3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    bool operator==(const PxVec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const PxVec3& o) const { return !(*this == o); }
    PxReal dot(const PxVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    PxVec3 cross(const PxVec3& o) const { return PxVec3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
    PxReal magnitudeSquared() const { return dot(*this); }
    PxReal magnitude() const { return std::sqrt(magnitudeSquared()); }
    PxVec3 multiply(const PxVec3& o) const { return PxVec3(x * o.x, y * o.y, z * o.z); }
    PxVec3 getNormalized() const
    {
        const PxReal m = magnitude();
        return m > 0.0f ? *this * (1.0f / m) : PxVec3();
    }
    bool isFinite() const { return PxIsFinite(x) && PxIsFinite(y) && PxIsFinite(z); }
};

struct PxQuat
{
    PxReal x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    PxQuat() = default;
    PxQuat(PxReal qx, PxReal qy, PxReal qz, PxReal qw)
        : x(qx)
        , y(qy)
        , z(qz)
        , w(qw)
    {
    }

    PxReal magnitudeSquared() const { return x * x + y * y + z * z + w * w; }
    bool isFinite() const { return PxIsFinite(x) && PxIsFinite(y) && PxIsFinite(z) && PxIsFinite(w); }
    // Finite and of unit length within the kit's tolerance.
    bool isSane() const { return isFinite() && std::fabs(magnitudeSquared() - 1.0f) < 1e-2f; }
    PxQuat getConjugate() const { return PxQuat(-x, -y, -z, w); }
    PxQuat getNormalized() const
    {
        const PxReal m = std::sqrt(magnitudeSquared());
        return m > 0.0f ? PxQuat(x / m, y / m, z / m, w / m) : PxQuat();
    }
    PxQuat operator*(const PxQuat& q) const
    {
        return PxQuat(w * q.x + q.w * x + y * q.z - q.y * z, w * q.y + q.w * y + z * q.x - q.z * x,
            w * q.z + q.w * z + x * q.y - q.x * y, w * q.w - x * q.x - y * q.y - z * q.z);
    }
    bool operator==(const PxQuat& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    PxVec3 rotate(const PxVec3& v) const
    {
        const PxVec3 u(x, y, z);
        const PxVec3 t = u.cross(v) * 2.0f;
        return v + t * w + u.cross(t);
    }
    PxVec3 rotateInv(const PxVec3& v) const { return getConjugate().rotate(v); }
};

struct PxTransform
{
    PxQuat q;
    PxVec3 p;

    PxTransform() = default;
    explicit PxTransform(const PxVec3& position)
        : p(position)
    {
    }
    PxTransform(const PxVec3& position, const PxQuat& rotation)
        : q(rotation)
        , p(position)
    {
    }

    PxVec3 transform(const PxVec3& v) const { return q.rotate(v) + p; }
    PxVec3 transformInv(const PxVec3& v) const { return q.rotateInv(v - p); }
    PxTransform operator*(const PxTransform& o) const { return PxTransform(q.rotate(o.p) + p, q * o.q); }
    PxTransform getInverse() const { return PxTransform(q.rotateInv(-p), q.getConjugate()); }
    bool isFinite() const { return p.isFinite() && q.isFinite(); }
    bool isValid() const { return p.isFinite() && q.isSane(); }
    bool operator==(const PxTransform& o) const { return p == o.p && q == o.q; }
};

struct PxBounds3
{
    PxVec3 minimum, maximum;

    PxVec3 getCenter() const { return (minimum + maximum) * 0.5f; }
    PxVec3 getExtents() const { return (maximum - minimum) * 0.5f; }
};
} // namespace physx
