#include "Modules/AI/NavMesh/NavMeshGeometry.h"

#include <cfloat>

float dtDistancePtSegSqr(const float* pt, const float* p, const float* q, float& t)
{
    float pq[3], d[3];
    dtVsub(pq, q, p);
    dtVsub(d, pt, p);
    const float len = dtVlenSqr(pq);
    t = len > 0 ? dtVdot(pq, d) / len : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    float closest[3];
    dtVmad(closest, p, pq, t);
    return dtVdistSqr(closest, pt);
}

void dtClosestPtPointTriangle(float* closest, const float* p, const float* a, const float* b, const float* c)
{
    float ab[3], ac[3], ap[3];
    dtVsub(ab, b, a);
    dtVsub(ac, c, a);
    dtVsub(ap, p, a);
    const float d1 = dtVdot(ab, ap), d2 = dtVdot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return dtVcopy(closest, a);
    float bp[3];
    dtVsub(bp, p, b);
    const float d3 = dtVdot(ab, bp), d4 = dtVdot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return dtVcopy(closest, b);
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return dtVmad(closest, a, ab, d1 / (d1 - d3));
    float cp[3];
    dtVsub(cp, p, c);
    const float d5 = dtVdot(ab, cp), d6 = dtVdot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return dtVcopy(closest, c);
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return dtVmad(closest, a, ac, d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        float bc[3];
        dtVsub(bc, c, b);
        return dtVmad(closest, b, bc, w);
    }
    const float denom = 1.0f / (va + vb + vc);
    const float v = vb * denom, w = vc * denom;
    closest[0] = a[0] + ab[0] * v + ac[0] * w;
    closest[1] = a[1] + ab[1] * v + ac[1] * w;
    closest[2] = a[2] + ab[2] * v + ac[2] * w;
}

bool dtClosestHeightPointTriangle(const float* p, const float* a, const float* b, const float* c, float& h)
{
    float v0[3], v1[3], v2[3];
    dtVsub(v0, c, a);
    dtVsub(v1, b, a);
    dtVsub(v2, p, a);
    const float dot00 = v0[0] * v0[0] + v0[2] * v0[2];
    const float dot01 = v0[0] * v1[0] + v0[2] * v1[2];
    const float dot02 = v0[0] * v2[0] + v0[2] * v2[2];
    const float dot11 = v1[0] * v1[0] + v1[2] * v1[2];
    const float dot12 = v1[0] * v2[0] + v1[2] * v2[2];
    const float denom = dot00 * dot11 - dot01 * dot01;
    if (denom == 0)
        return false;
    const float inv = 1.0f / denom;
    const float u = (dot11 * dot02 - dot01 * dot12) * inv;
    const float v = (dot00 * dot12 - dot01 * dot02) * inv;
    const float kEps = 1e-4f;
    if (u >= -kEps && v >= -kEps && (u + v) <= 1 + kEps)
    {
        h = a[1] + v0[1] * u + v1[1] * v;
        return true;
    }
    return false;
}

bool dtIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts, float& tmin,
    float& tmax, int& segMin, int& segMax)
{
    const float kEps = 1e-8f;
    tmin = 0;
    tmax = 1;
    segMin = -1;
    segMax = -1;
    float dir[3];
    dtVsub(dir, p1, p0);
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        float edge[3], diff[3];
        dtVsub(edge, &verts[i * 3], &verts[j * 3]);
        dtVsub(diff, p0, &verts[j * 3]);
        const float n = edge[2] * diff[0] - edge[0] * diff[2];
        const float d = dir[2] * edge[0] - dir[0] * edge[2];
        if (std::fabs(d) < kEps)
        {
            if (n < 0)
                return false;
            continue;
        }
        const float t = n / d;
        if (d < 0)
        {
            if (t > tmin)
            {
                tmin = t;
                segMin = j;
                if (tmin > tmax)
                    return false;
            }
        }
        else if (t < tmax)
        {
            tmax = t;
            segMax = j;
            if (tmax < tmin)
                return false;
        }
    }
    return true;
}

bool dtPointInPolygon(const float* pt, const float* verts, int nverts)
{
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* a = &verts[j * 3];
        const float* b = &verts[i * 3];
        if ((pt[0] - a[0]) * (b[2] - a[2]) < (pt[2] - a[2]) * (b[0] - a[0]))
            return false;
    }
    return true;
}

bool dtDistancePtPolyEdgesSqr(const float* pt, const float* verts, int nverts, float* ed, float* et)
{
    bool inside = false;
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        if (((vi[2] > pt[2]) != (vj[2] > pt[2]))
            && (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            inside = !inside;
        ed[j] = dtDistancePtSegSqr2D(pt, vj, vi, et[j]);
    }
    return inside;
}

namespace
{
void ProjectNavPoly(const float* axis, const float* poly, int npoly, float& rmin, float& rmax)
{
    rmin = rmax = axis[0] * poly[0] + axis[2] * poly[2];
    for (int i = 1; i < npoly; ++i)
    {
        const float d = axis[0] * poly[i * 3] + axis[2] * poly[i * 3 + 2];
        rmin = d < rmin ? d : rmin;
        rmax = d > rmax ? d : rmax;
    }
}

bool SeparatedOnEdgesOfNavPoly(
    const float* edges, int nedges, const float* polya, int npolya, const float* polyb, int npolyb)
{
    const float kEps = 1e-4f;
    for (int i = 0, j = nedges - 1; i < nedges; j = i++)
    {
        const float* va = &edges[j * 3];
        const float* vb = &edges[i * 3];
        const float n[3] = { vb[2] - va[2], 0, -(vb[0] - va[0]) };
        float amin, amax, bmin, bmax;
        ProjectNavPoly(n, polya, npolya, amin, amax);
        ProjectNavPoly(n, polyb, npolyb, bmin, bmax);
        if (!((amin + kEps) <= bmax && (amax - kEps) >= bmin))
            return true;
    }
    return false;
}
} // namespace

bool dtOverlapPolyPoly2D(const float* polya, int npolya, const float* polyb, int npolyb)
{
    return !SeparatedOnEdgesOfNavPoly(polya, npolya, polya, npolya, polyb, npolyb)
        && !SeparatedOnEdgesOfNavPoly(polyb, npolyb, polya, npolya, polyb, npolyb);
}

float dtDistancePtAABB(const float* pt, const float* bmin, const float* bmax)
{
    float clamped[3];
    for (int k = 0; k < 3; ++k)
        clamped[k] = pt[k] < bmin[k] ? bmin[k] : (pt[k] > bmax[k] ? bmax[k] : pt[k]);
    return dtVdist(pt, clamped);
}

unsigned char dtClassifyPointOutsideBounds(const float* pt, const float* bmin, const float* bmax)
{
    const int xo = pt[0] >= bmax[0] ? 1 : (pt[0] < bmin[0] ? -1 : 0);
    const int zo = pt[2] >= bmax[2] ? 1 : (pt[2] < bmin[2] ? -1 : 0);
    // Indexed by (xo + 1) * 3 + (zo + 1).
    static const unsigned char kSides[9] = { 5, 4, 3, 6, 255, 2, 7, 0, 1 };
    return kSides[(xo + 1) * 3 + (zo + 1)];
}
