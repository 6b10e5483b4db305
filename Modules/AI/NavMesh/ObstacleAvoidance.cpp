#include "Modules/AI/NavMesh/ObstacleAvoidance.h"

#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Modules/AI/NavMesh/NavMeshGeometry.h"
#include "Modules/AI/NavMesh/ObstacleShapes.h"
#include "Runtime/Core/Math/Simd/Lanes.h"

#include <cfloat>
#include <cmath>
#include <new>

namespace
{
const float kTouchDistanceSqr = 0.0025f;
const float kWallTimeScale = 0.5f;
const int kMaxPatternPoints = 1 + 7 * 3;

inline float Dot2(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1];
}

inline float DistSqrPointSegment2(const float* pt, const float* p, const float* q)
{
    const float dx = q[0] - p[0], dz = q[1] - p[1];
    const float d = dx * dx + dz * dz;
    float t = d > 0.0f ? ((pt[0] - p[0]) * dx + (pt[1] - p[1]) * dz) / d : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float ex = p[0] + t * dx - pt[0], ez = p[1] + t * dz - pt[1];
    return ex * ex + ez * ez;
}

// Time along w at which a circle of radius rad around c, moving with the agent at the origin of
// s = c - pos, is first touched; false when the paths never meet. c is |s|^2 - rad^2.
inline bool SweepCircle(const float* s, const float* w, float c, float& tmin, float& tmax)
{
    const float a = Dot2(w, w);
    if (a < 1e-4f)
        return false;
    const float b = Dot2(w, s);
    const float d = b * b - a * c;
    if (d < 0.0f)
        return false;
    const float root = std::sqrt(d);
    tmin = (b - root) / a;
    tmax = (b + root) / a;
    return true;
}

// An obstacle already overlapping the agent still ranks by how deep it is, as a positive time.
inline float OverlapAdjusted(float tmin, float tmax)
{
    if (tmin < 0.0f && tmax > 0.0f)
        return -2.0f * tmin / tmax;
    return tmin;
}
} // namespace

dtObstacleAvoidanceQuery::dtObstacleAvoidanceQuery()
    : m_Radius(0)
    , m_Height(0)
    , m_Horizon(0)
    , m_InvHorizon(0)
    , m_InvMaxSpeed(0)
    , m_MaxSpeed(0)
    , m_Params()
    , m_CircleCount(0)
    , m_BoundaryCount(0)
    , m_SegmentCount(0)
{
    const float origin[3] = { 0, 0, 0 };
    reset(origin, 0.0f, 0.0f);
}

void dtObstacleAvoidanceQuery::reset(const float* pos, float radius, float height)
{
    m_CircleCount = 0;
    m_BoundaryCount = 0;
    m_SegmentCount = 0;
    dtVcopy(m_Pos, pos);
    m_Radius = radius;
    m_Height = height;
}

void dtObstacleAvoidanceQuery::addCircle(
    const float* pos, float radius, float responsibility, const float* vel, const float* /*dvel*/)
{
    if (m_CircleCount >= kMaxItems)
        return;
    dtObstacleCircle& circle = m_Circles[m_CircleCount++];
    circle.p[0] = pos[0];
    circle.p[1] = pos[2];
    circle.vel[0] = vel[0];
    circle.vel[1] = vel[2];
    circle.rad = radius + m_Radius;
    circle.responsibility = responsibility;
}

void dtObstacleAvoidanceQuery::addSegment(
    const float* p, const float* q, const float* vel, float rad, float responsibility)
{
    if (m_SegmentCount >= kMaxItems)
        return;
    dtObstacleSegment& seg = m_Segments[m_SegmentCount++];
    seg.p[0] = p[0];
    seg.p[1] = p[1];
    seg.q[0] = q[0];
    seg.q[1] = q[1];
    seg.vel[0] = vel[0];
    seg.vel[1] = vel[2];
    seg.mid[0] = seg.mid[1] = 0.0f;
    seg.dir[0] = seg.dir[1] = 0.0f;
    seg.halfLength = 0.0f;
    seg.rad = rad;
    seg.responsibility = responsibility;
}

void dtObstacleAvoidanceQuery::addCapsule(const float* pos, const float* extents, const float* up, const float* vel)
{
    float seg[4];
    float radius = 0.0f;
    const int count = CalculateClippedCapsule(seg, &radius, pos, extents, up, m_Pos[1], m_Pos[1] + m_Height);
    if (count == 0)
        return;
    const float combined = radius + m_Radius;
    for (int i = 0; i < count; ++i)
    {
        // Circles take world positions; y does not matter in the plane.
        const float at[3] = { seg[2 * i], 0.0f, seg[2 * i + 1] };
        addCircle(at, radius, 1.0f, vel, vel);
    }
    if (count == 2)
        addSegment(seg, seg + 2, vel, combined, 1.0f);
}

void dtObstacleAvoidanceQuery::addBox(const float* pos, const float* extents, const float* xAxis, const float* yAxis,
    const float* zAxis, const float* vel)
{
    Vector3f corners[8];
    CalculateOrientedBoxCorners(corners, Vector3f(pos[0], pos[1], pos[2]), Vector3f(extents[0], extents[1], extents[2]),
        Vector3f(xAxis[0], xAxis[1], xAxis[2]), Vector3f(yAxis[0], yAxis[1], yAxis[2]),
        Vector3f(zAxis[0], zAxis[1], zAxis[2]));
    float cornerFloats[24];
    for (int i = 0; i < 8; ++i)
    {
        cornerFloats[3 * i] = corners[i].x;
        cornerFloats[3 * i + 1] = corners[i].y;
        cornerFloats[3 * i + 2] = corners[i].z;
    }
    // A box clipped by two planes has at most 16 points on its hull.
    float segments[4 * 16];
    float points[2 * 16];
    const int count = CalculateExpandedClippedBoxConvexHull(
        segments, points, cornerFloats, m_Pos[1], m_Pos[1] + m_Height, m_Radius);
    if (count == 0)
        return;

    const float agent[2] = { m_Pos[0], m_Pos[2] };
    bool facing[16];
    for (int k = 0; k < count; ++k)
    {
        const float* a = points + 2 * k;
        const float* b = points + 2 * ((k + 1) % count);
        const float side = (b[1] - a[1]) * (agent[0] - a[0]) - (b[0] - a[0]) * (agent[1] - a[1]);
        facing[k]
            = side <= 0.0f || DistSqrPointSegment2(agent, segments + 4 * k, segments + 4 * k + 2) < kTouchDistanceSqr;
    }
    for (int i = 0; i < count; ++i)
    {
        const int h = (i + count - 1) % count;
        if (facing[h])
            addSegment(points + 2 * h, points + 2 * i, vel, m_Radius, 1.0f);
        if (facing[h] || facing[i])
        {
            const float at[3] = { points[2 * i], 0.0f, points[2 * i + 1] };
            addCircle(at, 0.0f, 1.0f, vel, vel);
        }
    }
}

void dtObstacleAvoidanceQuery::addBoundarySegment(const float* p, const float* q)
{
    if (m_BoundaryCount >= kMaxItems)
        return;
    const float p2[2] = { p[0], p[2] };
    const float q2[2] = { q[0], q[2] };
    const float agent[2] = { m_Pos[0], m_Pos[2] };
    const bool touch = DistSqrPointSegment2(agent, p2, q2) < kTouchDistanceSqr;
    if (!touch && (q2[1] - p2[1]) * (agent[0] - p2[0]) - (q2[0] - p2[0]) * (agent[1] - p2[1]) < 0.0f)
        return;
    dtObstacleBoundarySegment& seg = m_Boundary[m_BoundaryCount++];
    seg.p[0] = p2[0];
    seg.p[1] = p2[1];
    seg.q[0] = q2[0];
    seg.q[1] = q2[1];
    seg.timeScale = kWallTimeScale;
    seg.touch = touch ? 1 : 0;
}

void dtObstacleAvoidanceQuery::prepare(const float* /*pos*/, const float* /*dvel*/, float /*radius*/, float /*height*/,
    float maxSpeed, float horizon, const dtObstacleAvoidanceParams* params)
{
    for (int i = 0; i < m_SegmentCount; ++i)
    {
        dtObstacleSegment& seg = m_Segments[i];
        seg.mid[0] = 0.5f * (seg.p[0] + seg.q[0]);
        seg.mid[1] = 0.5f * (seg.p[1] + seg.q[1]);
        const float dx = seg.q[0] - seg.p[0], dz = seg.q[1] - seg.p[1];
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length < 1e-6f)
        {
            seg.dir[0] = seg.dir[1] = 0.0f;
            seg.halfLength = 0.0f;
        }
        else
        {
            seg.dir[0] = dx / length;
            seg.dir[1] = dz / length;
            seg.halfLength = 0.5f * length;
        }
    }
    m_Params = *params;
    m_MaxSpeed = maxSpeed;
    m_Horizon = horizon;
    m_InvHorizon = 1.0f / horizon;
    m_InvMaxSpeed = 1.0f / maxSpeed;
}

float dtObstacleAvoidanceQuery::processSample(
    const float* vcand, const float* pos, const float* vel, const float* dvel, float /*unused*/)
{
    prepareSweeps(pos, vel);
    return samplePenalty(vcand, pos, vel, dvel);
}

void dtObstacleAvoidanceQuery::prepareSweeps(const float* pos, const float* vel)
{
    const float cur[2] = { vel[0], vel[2] };
    const float agent[2] = { pos[0], pos[2] };
    for (int i = 0; i < m_CircleCount; ++i)
    {
        const dtObstacleCircle& c = m_Circles[i];
        const float s[2] = { c.p[0] - agent[0], c.p[1] - agent[1] };
        m_Sweeps.velX[i] = c.responsibility * c.vel[0] + (1.0f - c.responsibility) * cur[0];
        m_Sweeps.velZ[i] = c.responsibility * c.vel[1] + (1.0f - c.responsibility) * cur[1];
        m_Sweeps.sx[i] = s[0];
        m_Sweeps.sz[i] = s[1];
        m_Sweeps.c[i] = Dot2(s, s) - c.rad * c.rad;
    }
    // An infinite c gives every lane past the last circle no real root (or, for a still
    // candidate, too slow a sweep), whatever the candidate velocity.
    for (int i = m_CircleCount; i < kSweepLanes && (i & 3) != 0; ++i)
    {
        m_Sweeps.sx[i] = m_Sweeps.sz[i] = m_Sweeps.velX[i] = m_Sweeps.velZ[i] = 0.0f;
        m_Sweeps.c[i] = INFINITY;
    }
}

float dtObstacleAvoidanceQuery::circlesImpactTime(const float* v, float t) const
{
    // Each lane does what one circle's sweep does (the same operations, so the same bits): a
    // relative speed below 0.01 or no real root misses; an overlap ranks by its depth; a hit
    // counts from time 0 on. The nearest of each lane is kept and the lanes' nearest taken last,
    // which gives the least time as taking them one by one does.
    namespace lanes = math::lanes;
    using Register = lanes::Register;
    const Register vx = lanes::splat(v[0]), vz = lanes::splat(v[1]);
    const Register zero = lanes::zero(), slowest = lanes::splat(1e-4f), minusTwo = lanes::splat(-2.0f);
    const Register never = lanes::splat(INFINITY);
    Register nearest = never;
    for (int i = 0; i < m_CircleCount; i += 4)
    {
        const Register wx = lanes::sub(vx, lanes::load(m_Sweeps.velX + i));
        const Register wz = lanes::sub(vz, lanes::load(m_Sweeps.velZ + i));
        const Register a = lanes::add(lanes::mul(wx, wx), lanes::mul(wz, wz));
        const Register b
            = lanes::add(lanes::mul(wx, lanes::load(m_Sweeps.sx + i)), lanes::mul(wz, lanes::load(m_Sweeps.sz + i)));
        const Register d = lanes::sub(lanes::mul(b, b), lanes::mul(a, lanes::load(m_Sweeps.c + i)));
        const Register root = lanes::sqrt(d);
        const Register tmin = lanes::div(lanes::sub(b, root), a);
        const Register tmax = lanes::div(lanes::add(b, root), a);
        const Register overlap = lanes::bitAnd(lanes::greater(zero, tmin), lanes::greater(tmax, zero));
        const Register depth = lanes::div(lanes::mul(minusTwo, tmin), tmax);
        const Register time = lanes::bitOr(lanes::bitAnd(overlap, depth), lanes::bitAndNot(overlap, tmin));
        const Register missed = lanes::bitOr(lanes::greater(slowest, a), lanes::greater(zero, d));
        const Register ahead = lanes::bitOr(lanes::greater(time, zero), lanes::equal(time, zero));
        const Register hit = lanes::bitAndNot(missed, ahead);
        nearest = lanes::min(nearest, lanes::bitOr(lanes::bitAnd(hit, time), lanes::bitAndNot(hit, never)));
    }
    float times[4];
    lanes::store(times, nearest);
    for (int k = 0; k < 4; ++k)
        if (times[k] < t)
            t = times[k];
    return t;
}

float dtObstacleAvoidanceQuery::samplePenalty(
    const float* vcand, const float* pos, const float* vel, const float* dvel) const
{
    const float v[2] = { vcand[0], vcand[2] };
    const float cur[2] = { vel[0], vel[2] };
    const float agent[2] = { pos[0], pos[2] };
    float t = circlesImpactTime(v, m_Horizon);

    for (int i = 0; i < m_SegmentCount; ++i)
    {
        const dtObstacleSegment& seg = m_Segments[i];
        const float w[2] = { v[0] - (seg.responsibility * seg.vel[0] + (1.0f - seg.responsibility) * cur[0]),
            v[1] - (seg.responsibility * seg.vel[1] + (1.0f - seg.responsibility) * cur[1]) };
        float tmin, tmax;
        if (seg.halfLength < 1e-6f)
        {
            const float s[2] = { seg.mid[0] - agent[0], seg.mid[1] - agent[1] };
            if (!SweepCircle(s, w, Dot2(s, s) - seg.rad * seg.rad, tmin, tmax))
                continue;
        }
        else
        {
            // The ray against the rectangle around the segment, one slab per axis.
            const float rel[2] = { agent[0] - seg.mid[0], agent[1] - seg.mid[1] };
            const float axes[2][2] = { { seg.dir[0], seg.dir[1] }, { -seg.dir[1], seg.dir[0] } };
            const float halves[2] = { seg.halfLength, seg.rad };
            tmin = -FLT_MAX;
            tmax = FLT_MAX;
            bool anyAxis = false, miss = false;
            for (int k = 0; k < 2 && !miss; ++k)
            {
                const float ew = Dot2(axes[k], w);
                const float er = Dot2(axes[k], rel);
                if (std::fabs(ew) <= 1e-6f)
                {
                    // Moving along the slab: a start outside it never enters.
                    miss = std::fabs(er) > halves[k];
                    continue;
                }
                anyAxis = true;
                float t1 = -(er + halves[k]) / ew;
                float t2 = -(er - halves[k]) / ew;
                if (t1 > t2)
                {
                    const float swap = t1;
                    t1 = t2;
                    t2 = swap;
                }
                tmin = t1 > tmin ? t1 : tmin;
                tmax = t2 < tmax ? t2 : tmax;
            }
            if (miss || !anyAxis || tmin > tmax)
                continue;
        }
        tmin = OverlapAdjusted(tmin, tmax);
        const float hit[2] = { agent[0] + w[0] * tmin, agent[1] + w[1] * tmin };
        const float pq[2] = { seg.q[0] - seg.p[0], seg.q[1] - seg.p[1] };
        const float lengthSqr = Dot2(pq, pq);
        float u = 0.0f;
        if (lengthSqr > 0.0f)
        {
            const float ph[2] = { hit[0] - seg.p[0], hit[1] - seg.p[1] };
            u = Dot2(ph, pq) / lengthSqr;
            u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
        }
        const float centred = 1.0f - 2.0f * u;
        const float scaled = tmin * (0.5f + 0.5f * centred * centred);
        if (scaled >= 0.0f && scaled < t)
            t = scaled;
    }

    for (int i = 0; i < m_BoundaryCount; ++i)
    {
        const dtObstacleBoundarySegment& seg = m_Boundary[i];
        const float d[2] = { seg.q[0] - seg.p[0], seg.q[1] - seg.p[1] };
        if (seg.touch)
        {
            if (d[1] * v[0] - d[0] * v[1] > 0.0f)
                continue;
            t = 0.0f;
            break;
        }
        const float den = v[1] * d[0] - v[0] * d[1];
        if (std::fabs(den) < 1e-6f)
            continue;
        const float w[2] = { agent[0] - seg.p[0], agent[1] - seg.p[1] };
        const float hitTime = (d[1] * w[0] - d[0] * w[1]) / den;
        const float along = (v[1] * w[0] - v[0] * w[1]) / den;
        if (hitTime < 0.0f || along < 0.0f || along > 1.0f)
            continue;
        const float scaled = hitTime / seg.timeScale;
        if (scaled <= t)
            t = scaled;
    }

    const float ddx = dvel[0] - v[0], ddz = dvel[2] - v[1];
    const float dcx = cur[0] - v[0], dcz = cur[1] - v[1];
    const float desiredPenalty = m_Params.weightDesVel * std::sqrt(ddx * ddx + ddz * ddz) * m_InvMaxSpeed;
    const float currentPenalty = m_Params.weightCurVel * std::sqrt(dcx * dcx + dcz * dcz) * m_InvMaxSpeed;
    const float impactPenalty = m_Params.weightToi / (0.1f + t * m_InvHorizon);
    return desiredPenalty + currentPenalty + impactPenalty;
}

int dtObstacleAvoidanceQuery::sampleVelocityAdaptive(const float* vel, const float* dvel, float radius, float height,
    float maxSpeed, float* nvel, float horizon, const dtObstacleAvoidanceParams* params,
    dtCrowdAgentDebugInfo* /*debug*/)
{
    if (horizon < 1e-5f || (m_CircleCount == 0 && m_BoundaryCount == 0))
    {
        dtVset(nvel, dvel[0], 0.0f, dvel[2]);
        return 0;
    }
    dtVset(nvel, 0.0f, 0.0f, 0.0f);
    if (maxSpeed < 1e-5f)
        return 0;

    prepare(m_Pos, dvel, radius, height, maxSpeed, horizon, params);
    prepareSweeps(m_Pos, vel);

    int divisions = params->adaptiveDivs == 0 ? 1 : params->adaptiveDivs;
    divisions = divisions > 7 ? 7 : divisions;
    int rings = params->adaptiveRings == 0 ? 1 : params->adaptiveRings;
    rings = rings > 3 ? 3 : rings;

    float pattern[kMaxPatternPoints * 2];
    int patternCount = 1;
    pattern[0] = pattern[1] = 0.0f;
    const float step = 2.0f * float(M_PI) / float(divisions);
    const float base = std::atan2(dvel[2], dvel[0]);
    for (int j = 0; j < rings; ++j)
    {
        const float factor = float(rings - j) / float(rings);
        const float start = base + ((j & 1) ? 0.5f * step : 0.0f);
        for (int i = 0; i < divisions; ++i)
        {
            const float a = start + step * float(i);
            pattern[2 * patternCount] = std::cos(a) * factor;
            pattern[2 * patternCount + 1] = std::sin(a) * factor;
            ++patternCount;
        }
    }

    float centre[2] = { dvel[0] * params->velBias + 0.04f * dvel[2], dvel[2] * params->velBias - 0.04f * dvel[0] };
    float spread = maxSpeed * (1.0f - params->velBias);
    const float limit = (maxSpeed + 0.001f) * (maxSpeed + 0.001f);
    int samples = 0;
    for (int pass = 0; pass < params->adaptiveDepth; ++pass)
    {
        float bestPenalty = FLT_MAX;
        float best[2] = { 0.0f, 0.0f };
        for (int i = 0; i < patternCount; ++i)
        {
            float candidate[3];
            if (pass == 0 && i == 0)
            {
                dtVset(candidate, dvel[0], 0.0f, dvel[2]);
            }
            else
            {
                dtVset(candidate, centre[0] + spread * pattern[2 * i], 0.0f, centre[1] + spread * pattern[2 * i + 1]);
                if (candidate[0] * candidate[0] + candidate[2] * candidate[2] > limit)
                    continue;
            }
            const float penalty = samplePenalty(candidate, m_Pos, vel, dvel);
            ++samples;
            if (penalty < bestPenalty)
            {
                bestPenalty = penalty;
                best[0] = candidate[0];
                best[1] = candidate[2];
            }
        }
        centre[0] = best[0];
        centre[1] = best[1];
        spread *= 0.5f;
    }
    dtVset(nvel, centre[0], 0.0f, centre[1]);
    return samples;
}

dtObstacleAvoidanceQuery* dtAllocObstacleAvoidanceQuery()
{
    void* memory = dtAlloc(int(sizeof(dtObstacleAvoidanceQuery)));
    if (memory == nullptr)
        return nullptr;
    return new (memory) dtObstacleAvoidanceQuery();
}

void dtFreeObstacleAvoidanceQuery(dtObstacleAvoidanceQuery* query)
{
    if (query == nullptr)
        return;
    query->~dtObstacleAvoidanceQuery();
    dtFree(query);
}
