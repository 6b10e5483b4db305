#pragma once

#include "Modules/Animation/Humanoid/SkeletonPose.h"
#include "Modules/Animation/Humanoid/TransformX.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraArena.h"
#include "Runtime/Serialization/BlobWrite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

// Double-precision references and comparisons that the humanoid tests share: expected values are
// computed here from the formulas, then compared with the engine's float results.

// The size a blob with 32-bit offset pointers gives the record: its in-memory size when the blob
// lays it out as memory does.
template<class T>
size_t HumanoidBlobRecordSize(T& record)
{
    size_t size = 0, alignment = 0;
    BlobSize::Measure(record, false, &size, &alignment);
    return size;
}

struct HumanoidRefQuat
{
    double x, y, z, w;
};

inline HumanoidRefQuat HumanoidRefMul(const HumanoidRefQuat& a, const HumanoidRefQuat& b)
{
    return { a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z };
}

inline HumanoidRefQuat HumanoidRefConj(const HumanoidRefQuat& q)
{
    return { -q.x, -q.y, -q.z, q.w };
}

inline HumanoidRefQuat HumanoidRefNormalize(const HumanoidRefQuat& q)
{
    const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return { q.x / length, q.y / length, q.z / length, q.w / length };
}

// The rotation of angle radians about a unit axis.
inline HumanoidRefQuat HumanoidRefAxisAngle(double ax, double ay, double az, double angle)
{
    const double s = std::sin(angle / 2.0);
    return { ax * s, ay * s, az * s, std::cos(angle / 2.0) };
}

// v rotated by q, as q ⊗ v ⊗ conj(q).
inline void HumanoidRefRotate(const HumanoidRefQuat& q, const double v[3], double out[3])
{
    const HumanoidRefQuat r = HumanoidRefMul(HumanoidRefMul(q, { v[0], v[1], v[2], 0.0 }), HumanoidRefConj(q));
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.z;
}

inline math::_float4 HumanoidToFloat4(const HumanoidRefQuat& q)
{
    return math::_float4(float(q.x), float(q.y), float(q.z), float(q.w));
}

inline HumanoidRefQuat HumanoidToRef(const math::_float4& q)
{
    return { q.x, q.y, q.z, q.w };
}

inline ::testing::AssertionResult HumanoidFloat4Near(
    const math::_float4& expected, const math::_float4& actual, double tolerance)
{
    for (int lane = 0; lane < 4; ++lane)
        if (!(std::fabs(double(expected[lane]) - double(actual[lane])) <= tolerance))
            return ::testing::AssertionFailure()
                << "lane " << lane << ": expected (" << expected.x << ", " << expected.y << ", " << expected.z << ", "
                << expected.w << "), got (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
                << ")";
    return ::testing::AssertionSuccess();
}

// Rotations compared up to their overall sign, which names the same rotation.
inline ::testing::AssertionResult HumanoidRotationNear(
    const math::_float4& expected, const math::_float4& actual, double tolerance)
{
    const double dot = double(expected.x) * actual.x + double(expected.y) * actual.y + double(expected.z) * actual.z
        + double(expected.w) * actual.w;
    return HumanoidFloat4Near(expected, dot < 0.0 ? -actual : actual, tolerance);
}

inline ::testing::AssertionResult HumanoidTrsNear(
    const math::trsX& expected, const math::trsX& actual, double tolerance)
{
    ::testing::AssertionResult t = HumanoidFloat4Near(expected.t, actual.t, tolerance);
    if (!t)
        return t << " in t";
    ::testing::AssertionResult q = HumanoidRotationNear(expected.q, actual.q, tolerance);
    if (!q)
        return q << " in q";
    ::testing::AssertionResult s = HumanoidFloat4Near(expected.s, actual.s, tolerance);
    if (!s)
        return s << " in s";
    return ::testing::AssertionSuccess();
}

// A fixture whose records come from the animation label and must all be freed by the test's end.
class HumanoidRecordTest : public ::testing::Test
{
protected:
    void SetUp() override { m_StartBytes = kelvora::memory::KelvoraArena::GetAllocatedBytes(kMemAnimation); }
    void TearDown() override
    {
        EXPECT_EQ(m_StartBytes, kelvora::memory::KelvoraArena::GetAllocatedBytes(kMemAnimation))
            << "records were left allocated";
    }

    // A skeleton of the given parents (-1 for the root) and ids; node i gets axes i when withAxes.
    kelvora::skeleton::Skeleton* MakeSkeleton(
        const std::vector<int>& parents, const std::vector<uint32_t>& ids, bool withAxes = false)
    {
        kelvora::skeleton::Skeleton* skeleton
            = kelvora::skeleton::CreateSkeleton(int(parents.size()), withAxes ? int(parents.size()) : 0, m_Allocator);
        for (size_t i = 0; i < parents.size(); ++i)
        {
            skeleton->m_Node[uint32_t(i)].m_ParentId = parents[i];
            skeleton->m_Node[uint32_t(i)].m_AxesId = withAxes ? int(i) : -1;
            skeleton->m_ID[uint32_t(i)] = i < ids.size() ? ids[i] : uint32_t(1000 + i);
        }
        return skeleton;
    }

    kelvora::memory::KelvoraAllocator m_Allocator { kMemAnimation };
    size_t m_StartBytes = 0;
};
