#pragma once

#include <cmath>

// Small vector and geometry functions the navigation runtime shares. Positions are three floats;
// "2D" means the x-z plane, y being up.

inline void dtVcopy(float* out, const float* a)
{
    out[0] = a[0];
    out[1] = a[1];
    out[2] = a[2];
}
inline void dtVset(float* out, float x, float y, float z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
inline void dtVadd(float* out, const float* a, const float* b)
{
    out[0] = a[0] + b[0];
    out[1] = a[1] + b[1];
    out[2] = a[2] + b[2];
}
inline void dtVsub(float* out, const float* a, const float* b)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}
inline void dtVscale(float* out, const float* a, float s)
{
    out[0] = a[0] * s;
    out[1] = a[1] * s;
    out[2] = a[2] * s;
}
inline void dtVmad(float* out, const float* a, const float* b, float s)
{
    out[0] = a[0] + b[0] * s;
    out[1] = a[1] + b[1] * s;
    out[2] = a[2] + b[2] * s;
}
inline void dtVlerp(float* out, const float* a, const float* b, float t)
{
    out[0] = a[0] + (b[0] - a[0]) * t;
    out[1] = a[1] + (b[1] - a[1]) * t;
    out[2] = a[2] + (b[2] - a[2]) * t;
}
inline void dtVmin(float* mn, const float* v)
{
    for (int k = 0; k < 3; ++k)
        mn[k] = v[k] < mn[k] ? v[k] : mn[k];
}
inline void dtVmax(float* mx, const float* v)
{
    for (int k = 0; k < 3; ++k)
        mx[k] = v[k] > mx[k] ? v[k] : mx[k];
}
inline float dtVdot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline float dtVlenSqr(const float* v)
{
    return dtVdot(v, v);
}
inline float dtVlen(const float* v)
{
    return std::sqrt(dtVlenSqr(v));
}
inline float dtVdistSqr(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return dx * dx + dy * dy + dz * dz;
}
inline float dtVdist(const float* a, const float* b)
{
    return std::sqrt(dtVdistSqr(a, b));
}
inline float dtVdist2DSqr(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return dx * dx + dz * dz;
}
inline float dtVdist2D(const float* a, const float* b)
{
    return std::sqrt(dtVdist2DSqr(a, b));
}
inline bool dtVequal(const float* a, const float* b)
{
    return dtVdistSqr(a, b) < 1e-12f;
}
// Twice the signed area of triangle abc in the x-z plane.
inline float dtTriArea2D(const float* a, const float* b, const float* c)
{
    const float abx = b[0] - a[0], abz = b[2] - a[2];
    const float acx = c[0] - a[0], acz = c[2] - a[2];
    return acx * abz - abx * acz;
}
inline bool dtOverlapQuantBounds(
    const unsigned short* amin, const unsigned short* amax, const unsigned short* bmin, const unsigned short* bmax)
{
    return !(amin[0] > bmax[0] || amax[0] < bmin[0] || amin[1] > bmax[1] || amax[1] < bmin[1] || amin[2] > bmax[2]
        || amax[2] < bmin[2]);
}
inline bool dtOverlapBounds(const float* amin, const float* amax, const float* bmin, const float* bmax)
{
    return !(amin[0] > bmax[0] || amax[0] < bmin[0] || amin[1] > bmax[1] || amax[1] < bmin[1] || amin[2] > bmax[2]
        || amax[2] < bmin[2]);
}

// Inline: the path search measures every polygon it reaches to the goal with it.
inline float dtDistancePtSegSqr2D(const float* pt, const float* p, const float* q, float& t)
{
    const float pqx = q[0] - p[0], pqz = q[2] - p[2];
    float dx = pt[0] - p[0], dz = pt[2] - p[2];
    const float d = pqx * pqx + pqz * pqz;
    t = pqx * dx + pqz * dz;
    if (d > 0)
        t /= d;
    else
        t = 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    dx = p[0] + t * pqx - pt[0];
    dz = p[2] + t * pqz - pt[2];
    return dx * dx + dz * dz;
}
float dtDistancePtSegSqr(const float* pt, const float* p, const float* q, float& t);
void dtClosestPtPointTriangle(float* closest, const float* p, const float* a, const float* b, const float* c);
bool dtClosestHeightPointTriangle(const float* p, const float* a, const float* b, const float* c, float& h);
bool dtIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts, float& tmin,
    float& tmax, int& segMin, int& segMax);
bool dtPointInPolygon(const float* pt, const float* verts, int nverts);
bool dtDistancePtPolyEdgesSqr(const float* pt, const float* verts, int nverts, float* ed, float* et);
bool dtOverlapPolyPoly2D(const float* polya, int npolya, const float* polyb, int npolyb);
float dtDistancePtAABB(const float* pt, const float* bmin, const float* bmax);
// The side of a tile's bounds beyond which pt lies, as a tile direction, or 255 inside.
unsigned char dtClassifyPointOutsideBounds(const float* pt, const float* bmin, const float* bmax);
