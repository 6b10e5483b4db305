#include "Runtime/Meshes/Sprites/SpriteMeshGenerator.h"

#include "Runtime/Meshes/Sprites/SpriteTessellator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
struct GridPoint
{
    int x, y;
};

// The eight neighbours in tracing order (y up): left first, then on around counter-clockwise.
const GridPoint kNeighbours[8]
    = { { -1, 0 }, { -1, -1 }, { 0, -1 }, { 1, -1 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { -1, 1 } };
const int kTightCornerUlps = 10;
const float kParallelEpsilon = 0.00001f;
const float kMergeEpsilon = 0.00001f;
const float kRedundantDistance = 0.0001f;
// The float nearest 5/12288: the share of vertices that a shape's area pays for.
const float kAutomaticDetailScale = 0.000406901f;

int NeighbourIndex(int dx, int dy)
{
    for (int i = 0; i < 8; ++i)
    {
        if (kNeighbours[i].x == dx && kNeighbours[i].y == dy)
            return i;
    }
    return -1;
}

// The direction code of a step from p to q; -1 for no step (or one that is no neighbour step).
int StepCode(const Vector2f& p, const Vector2f& q)
{
    const float dx = p.x - q.x, dy = p.y - q.y;
    if (dx == 0.0f && dy == 0.0f)
        return -1;
    if (std::fabs(dx) > 1.0f || std::fabs(dy) > 1.0f || dx != std::floor(dx) || dy != std::floor(dy))
        return -1;
    const int index = NeighbourIndex(int(dx), int(dy));
    return index < 0 ? -1 : (index + 1) % 8;
}

float Cross(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

// Twice the signed area of the triangle a, b, c.
float Det(const Vector2f& a, const Vector2f& b, const Vector2f& c)
{
    return (b.x - a.x) * (c.y - a.y) - (a.x - c.x) * (a.y - b.y);
}

Vector2f Perp(const Vector2f& v)
{
    return Vector2f(-v.y, v.x);
}

// The line through two points as a x + b y + c, with the side a point exactly on it counts as.
struct edge
{
    edge(const Vector2f& p0, const Vector2f& p1)
        : a(p0.y - p1.y)
        , b(p1.x - p0.x)
        , c(-(p0.y * b) - p0.x * a)
        , tie(a == 0.0f ? b < 0.0f : a < 0.0f)
    {
    }
    float Evaluate(const Vector2f& p) const { return a * p.x + b * p.y + c; }

    float a, b, c;
    bool tie;
};

float DistanceToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab = b - a;
    const float lengthSq = Dot(ab, ab);
    float t = lengthSq > 0.0f ? Dot(p - a, ab) / lengthSq : 0.0f;
    t = std::min(1.0f, std::max(0.0f, t));
    return Magnitude(p - (a + ab * t));
}

bool IsRedundant(const Vector2f& p, const Vector2f& previous, const Vector2f& next)
{
    return DistanceToSegment(p, previous, next) <= kRedundantDistance;
}

// Removes the traced region from the tracing mask: a parity fill of each row against the start's
// column, so the shape's inside goes and each hole inside it becomes set cells, traced later.
void RemoveTracedRegion(SpriteMeshGenerator::mask& tracing, const std::vector<Vector2f>& points)
{
    const int n = int(points.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
    {
        if (points[i].y != points[(i + n - 1) % n].y)
        {
            start = i;
            break;
        }
    }
    if (start >= 0)
    {
        const int reference = int(points[0].x);
        int i = start, processed = 0;
        while (processed < n)
        {
            const int row = int(points[i].y);
            const int previousRow = int(points[(i + n - 1) % n].y);
            int column = int(points[i].x);
            int last = i, count = 1;
            while (count < n && int(points[(last + 1) % n].y) == row)
            {
                const int next = (last + 1) % n;
                const int code = StepCode(points[last], points[next]);
                if ((code == 1 && previousRow < row) || (code == 5 && previousRow > row))
                    column = int(points[next].x);
                last = next;
                ++count;
            }
            const int nextRow = int(points[(last + 1) % n].y);
            // A local extremum crosses the row twice: the two inversions cancel.
            const bool extremum = previousRow != row && previousRow == nextRow;
            if (!extremum)
            {
                for (int x = std::min(reference, column); x < std::max(reference, column); ++x)
                    tracing.inv(x, row);
            }
            processed += count;
            i = (last + 1) % n;
        }
    }
    for (const Vector2f& p : points)
        tracing.clr(int(p.x), int(p.y));
}

bool TraceOnce(SpriteMeshGenerator::mask& tracing, const SpriteMeshGenerator::mask& classification,
    std::vector<Vector2f>& points, bool& outer, float& area)
{
    int sx, sy;
    if (!tracing.first(sx, sy))
        return false;
    outer = classification.tst(sx, sy);
    points.clear();
    area = 0.0f;
    GridPoint previous = { sx - 1, sy }, current = { sx, sy };
    // Every step visits a corner of the mask from one of eight sides, so this bounds any walk.
    const size_t maxSteps = size_t(tracing.width() + 2) * size_t(tracing.height() + 2) * 8;
    for (size_t step = 0; step < maxSteps; ++step)
    {
        points.push_back(Vector2f(float(current.x), float(current.y)));
        const int from = (NeighbourIndex(previous.x - current.x, previous.y - current.y) + 1) % 8;
        bool found = false;
        GridPoint next = current;
        for (int k = 0; k < 8 && !found; ++k)
        {
            const GridPoint& d = kNeighbours[(from + k) % 8];
            if (tracing.tst(current.x + d.x, current.y + d.y))
            {
                next = { current.x + d.x, current.y + d.y };
                found = true;
            }
        }
        if (!found)
            break;
        area += float(current.x * next.y - current.y * next.x) * 0.5f;
        if (next.x == sx && next.y == sy)
            break;
        previous = current;
        current = next;
    }
    RemoveTracedRegion(tracing, points);
    return true;
}
} // namespace

bool CompareFloatRobust(float a, float b, int ulps)
{
    if (std::signbit(a) != std::signbit(b))
        return a == b;
    int32_t ia, ib;
    memcpy(&ia, &a, sizeof(ia));
    memcpy(&ib, &b, sizeof(ib));
    const int64_t foldedA = ia < 0 ? int64_t(INT32_MIN) - ia : ia;
    const int64_t foldedB = ib < 0 ? int64_t(INT32_MIN) - ib : ib;
    return std::llabs(foldedA - foldedB) <= ulps;
}

void RemoveRedundantPathPoints(std::vector<Vector2f>& points)
{
    if (points.size() < 2)
        return;
    size_t i = 0;
    while (points.size() >= 3 && i + 2 < points.size())
    {
        if (IsRedundant(points[i + 1], points[i], points[i + 2]))
            points.erase(points.begin() + long(i + 1));
        else
            ++i;
    }
    if (points.size() >= 3 && IsRedundant(points.front(), points.back(), points[1]))
        points.erase(points.begin());
    if (points.size() >= 3 && IsRedundant(points.back(), points[points.size() - 2], points.front()))
        points.pop_back();
}

// ---- mask

SpriteMeshGenerator::mask::mask()
    : m_Bits(kMemTempAlloc)
{
}

SpriteMeshGenerator::mask::mask(
    const ColorRGBA32* pixels, int width, int height, uint8_t alphaTolerance, unsigned extrude)
    : m_Width(width + 1)
    , m_Height(height + 1)
    , m_Bits(size_t(width + 1) * size_t(height + 1), kMemTempAlloc)
{
    const size_t pixelCount = size_t(width) * size_t(height);
    dynamic_bitset solid(pixelCount, kMemTempAlloc);
    for (size_t i = 0; i < pixelCount; ++i)
        solid.set(i, pixels[i].a > alphaTolerance);

    if (extrude != 0 && pixelCount != 0)
    {
        // Manhattan distance to the nearest solid pixel, in two passes.
        dynamic_array<int> distance(pixelCount, kMemTempAlloc);
        for (size_t i = 0; i < pixelCount; ++i)
            distance[i] = solid.test(i) ? 0 : width + height;
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                int& d = distance[size_t(x) + size_t(y) * size_t(width)];
                if (y > 0)
                    d = std::min(d, distance[size_t(x) + size_t(y - 1) * size_t(width)] + 1);
                if (x > 0)
                    d = std::min(d, distance[size_t(x - 1) + size_t(y) * size_t(width)] + 1);
            }
        }
        for (int y = height - 1; y >= 0; --y)
        {
            for (int x = width - 1; x >= 0; --x)
            {
                int& d = distance[size_t(x) + size_t(y) * size_t(width)];
                if (y + 1 < height)
                    d = std::min(d, distance[size_t(x) + size_t(y + 1) * size_t(width)] + 1);
                if (x + 1 < width)
                    d = std::min(d, distance[size_t(x + 1) + size_t(y) * size_t(width)] + 1);
            }
        }
        for (size_t i = 0; i < pixelCount; ++i)
        {
            if (unsigned(distance[i]) <= extrude)
                solid.set(i);
        }
    }

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            if (!solid.test(size_t(x) + size_t(y) * size_t(width)))
                continue;
            for (int cy = y; cy <= y + 1; ++cy)
                for (int cx = x; cx <= x + 1; ++cx)
                    m_Bits.set(size_t(cx) + size_t(cy) * size_t(m_Width));
        }
    }
}

bool SpriteMeshGenerator::mask::tst(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return false;
    return m_Bits.test(size_t(x) + size_t(y) * size_t(m_Width));
}

void SpriteMeshGenerator::mask::inv(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    const size_t bit = size_t(x) + size_t(y) * size_t(m_Width);
    m_Bits.set(bit, !m_Bits.test(bit));
}

void SpriteMeshGenerator::mask::clr(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    m_Bits.reset(size_t(x) + size_t(y) * size_t(m_Width));
}

bool SpriteMeshGenerator::mask::first(int& x, int& y) const
{
    const size_t words = m_Bits.num_blocks();
    const dynamic_bitset::word_type* data = m_Bits.data();
    for (size_t word = 0; word < words; ++word)
    {
        if (data[word] == 0)
            continue;
        const size_t bit = word * dynamic_bitset::kBitsPerWord + size_t(__builtin_ctz(data[word]));
        x = int(bit % size_t(m_Width));
        y = int(bit / size_t(m_Width));
        return true;
    }
    return false;
}

// ---- path

SpriteMeshGenerator::path::path(const std::vector<Vector2f>& points, int width, int height, char sign, float area)
    : m_Width(width)
    , m_Height(height)
    , m_Sign(sign)
    , m_Area(area)
{
    m_Path.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        m_Path[i].p = points[i];
    m_Saved = m_Path;
    bounds();
}

int SpriteMeshGenerator::path::wrap(int i) const
{
    const int n = int(m_Path.size());
    if (n == 0)
        return 0;
    i %= n;
    return i < 0 ? i + n : i;
}

void SpriteMeshGenerator::path::SetSizeUnOptimized(int width, int height)
{
    m_Width = width;
    m_Height = height;
    bounds();
}

void SpriteMeshGenerator::path::bounds()
{
    if (m_Path.empty())
    {
        m_MinX = m_MinY = m_MaxX = m_MaxY = 0.0f;
        return;
    }
    float minX = m_Path[0].p.x, maxX = minX, minY = m_Path[0].p.y, maxY = minY;
    for (const vertex& v : m_Path)
    {
        minX = std::min(minX, v.p.x);
        maxX = std::max(maxX, v.p.x);
        minY = std::min(minY, v.p.y);
        maxY = std::max(maxY, v.p.y);
    }
    const float w = float(m_Width), h = float(m_Height);
    m_MinX = std::min(w, std::max(0.0f, minX));
    m_MaxX = std::min(w, std::max(0.0f, maxX));
    m_MinY = std::min(h, std::max(0.0f, minY));
    m_MaxY = std::min(h, std::max(0.0f, maxY));
}

void SpriteMeshGenerator::path::fit(const std::vector<vertex>& source, int start, int end, std::vector<int>& kept) const
{
    const int n = int(source.size());
    if (end == (start + 1) % n || end == start)
    {
        kept.push_back(end);
        return;
    }
    const edge line(source[size_t(start)].p, source[size_t(end)].p);
    int farthest = start;
    float largest = -1.0f;
    for (int i = start;; i = (i + 1) % n)
    {
        const float value = std::fabs(line.Evaluate(source[size_t(i)].p));
        if (value > largest)
        {
            largest = value;
            farthest = i;
        }
        if (i == end)
            break;
    }
    if (largest > std::max(std::fabs(line.a) * 0.5f, std::fabs(line.b) * 0.5f))
    {
        fit(source, start, farthest, kept);
        fit(source, farthest, end, kept);
    }
    else
        kept.push_back(end);
}

void SpriteMeshGenerator::path::dec(int i)
{
    vertex& v = m_Path[size_t(wrap(i))];
    const Vector2f& previous = m_Path[size_t(wrap(i - 1))].p;
    const Vector2f& next = m_Path[size_t(wrap(i + 1))].p;
    v.n = NormalizeSafe(NormalizeSafe(Perp(previous - v.p)) + NormalizeSafe(Perp(v.p - next)));
}

int SpriteMeshGenerator::path::inf(int i) const
{
    const Vector2f& previous = m_Path[size_t(wrap(i - 1))].p;
    const Vector2f& current = m_Path[size_t(wrap(i))].p;
    const Vector2f& next = m_Path[size_t(wrap(i + 1))].p;
    const float cross = Cross(next - previous, current - previous);
    if (cross > 0.0f || (cross == 0.0f && edge(previous, next).tie))
        return 1;
    return -1;
}

void SpriteMeshGenerator::path::opt(float d)
{
    const int n = int(m_Path.size());
    if (n < 3)
    {
        m_Saved = m_Path;
        bounds();
        return;
    }
    std::vector<int> breaks(1, 0);
    int base = -1, distinct = 0;
    bool seen[8] = {};
    for (int i = 0; i < n; ++i)
    {
        const int code = StepCode(m_Path[size_t(i)].p, m_Path[size_t((i + 1) % n)].p);
        if (code < 0)
            continue;
        if (base >= 0)
        {
            const bool near = code == base || code == (base + 1) % 8 || code == (base + 7) % 8;
            const int wouldBe = distinct + (seen[code] ? 0 : 1);
            if (near && wouldBe <= 2)
            {
                if (!seen[code])
                    ++distinct;
                seen[code] = true;
                continue;
            }
            std::fill(seen, seen + 8, false);
            if (i != 0)
                breaks.push_back(i);
        }
        base = code;
        seen[code] = true;
        distinct = 1;
    }

    std::vector<int> kept;
    for (size_t j = 0; j < breaks.size(); ++j)
        fit(m_Path, breaks[j], breaks[(j + 1) % breaks.size()], kept);
    std::vector<vertex> fitted(kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        fitted[i].p = m_Path[size_t(kept[i])].p;
    m_Path.swap(fitted);

    if (m_Path.size() >= 3)
    {
        for (int i = 0; i < int(m_Path.size()); ++i)
            dec(i);
        for (vertex& v : m_Path)
            v.p = v.p + v.n * d;
    }
    bounds();
    m_Saved = m_Path;
}

void SpriteMeshGenerator::path::cve_cost(int i)
{
    if (m_Path.size() < 3)
        return;
    vertex& current = m_Path[size_t(wrap(i))];
    const float x = Det(m_Path[size_t(wrap(i - 1))].p, m_Path[size_t(wrap(i + 1))].p, current.p);
    current.dist = 0.0f;
    current.cost = (x > 0.0f || CompareFloatRobust(x, 0.0f, kTightCornerUlps)) ? x : -1.0f;
}

void SpriteMeshGenerator::path::cvx_cost(int i)
{
    if (m_Path.size() < 5)
        return;
    vertex& corner = m_Path[size_t(wrap(i))];
    const vertex& previous = m_Path[size_t(wrap(i - 1))];
    const vertex& next = m_Path[size_t(wrap(i + 1))];
    const Vector2f& beforePrevious = m_Path[size_t(wrap(i - 2))].p;
    const Vector2f& afterNext = m_Path[size_t(wrap(i + 2))].p;
    corner.cost = -1.0f;
    corner.dist = 0.0f;

    const Vector2f D = next.p - previous.p, E = next.n - previous.n, F = corner.p - previous.p;
    const float g = Dot(previous.n, next.n);
    if (g < 0.0f || CompareFloatRobust(g, 0.0f, kTightCornerUlps) || CompareFloatRobust(g, 1.0f, kTightCornerUlps))
        return;
    const float u = -Cross(D, F), v = Cross(E, previous.n), w = Cross(E, F) - Cross(D, previous.n);
    float t;
    if (std::fabs(v) < 0.00001f)
    {
        if (!(std::fabs(w) > 0.00001f))
            return;
        t = std::max(u / w, -1.0f);
    }
    else
    {
        const float discriminant = w * w - 4.0f * v * u;
        if (discriminant < 0.0f)
            return;
        const float s = std::sqrt(discriminant);
        const float r0 = 0.5f / v * (w + s), r1 = 0.5f / v * (w - s);
        t = (r0 > 0.0f && r1 > 0.0f) ? std::min(r0, r1) : std::max(r0, r1);
    }
    if (!(t > 0.0f || CompareFloatRobust(t, 0.0f, kTightCornerUlps)))
        return;
    const Vector2f movedPrevious = previous.p + previous.n * t, movedNext = next.p + next.n * t;
    corner.cost = Det(beforePrevious, movedPrevious, previous.p) + Det(movedPrevious, corner.p, previous.p)
        + Det(corner.p, movedNext, next.p) + Det(movedNext, afterNext, next.p);
    corner.dist = t;
}

int SpriteMeshGenerator::path::min_cost() const
{
    int best = -1;
    float bestValue = 0.0f;
    for (int i = 0; i < int(m_Path.size()); ++i)
    {
        const vertex& v = m_Path[size_t(i)];
        if (!(v.cost >= 0.0f))
            continue;
        const float value = v.cost + v.c;
        if (best < 0 || value < bestValue)
        {
            best = i;
            bestValue = value;
        }
    }
    return best;
}

bool SpriteMeshGenerator::path::self_intersect(const Vector2f& a, const Vector2f& b) const
{
    const size_t n = m_Path.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2f& p = m_Path[i].p;
        const Vector2f& q = m_Path[(i + 1) % n].p;
        if (a == p || a == q || b == p || b == q)
            continue;
        const float denominator = (q.y - p.y) * (b.x - a.x) - (q.x - p.x) * (b.y - a.y);
        if (std::fabs(denominator) < kParallelEpsilon)
            continue;
        const float ua = ((q.x - p.x) * (a.y - p.y) - (q.y - p.y) * (a.x - p.x)) / denominator;
        const float ub = ((b.x - a.x) * (a.y - p.y) - (b.y - a.y) * (a.x - p.x)) / denominator;
        if (ua >= 0.0f && ua <= 1.0f && ub >= 0.0f && ub <= 1.0f)
            return true;
    }
    return false;
}

bool SpriteMeshGenerator::path::select()
{
    const int n = int(m_Path.size());
    if (n < 5)
        return false;
    for (int attempt = 0; attempt <= n; ++attempt)
    {
        const int ci = min_cost();
        if (ci < 0)
            return false;
        vertex& corner = m_Path[size_t(ci)];
        const int pi = wrap(ci - 1), ni = wrap(ci + 1), ppi = wrap(ci - 2), nni = wrap(ci + 2);
        vertex& previous = m_Path[size_t(pi)];
        vertex& next = m_Path[size_t(ni)];
        if (corner.s == -1)
        {
            const Vector2f movedPrevious = previous.p + previous.n * corner.dist;
            const Vector2f movedNext = next.p + next.n * corner.dist;
            if (self_intersect(m_Path[size_t(ppi)].p, movedPrevious) || self_intersect(movedPrevious, movedNext)
                || self_intersect(movedNext, m_Path[size_t(nni)].p))
            {
                corner.cost = -1.0f;
                continue;
            }
            previous.p = movedPrevious;
            next.p = movedNext;
            previous.c += corner.cost;
            next.c += corner.cost;
            m_Queue.assign({ ppi, pi, ni, nni });
        }
        else
        {
            if (self_intersect(previous.p, next.p))
            {
                corner.cost = -1.0f;
                continue;
            }
            previous.c += corner.cost;
            next.c += corner.cost;
            m_Queue.assign({ ci, ni });
        }
        m_Path.erase(m_Path.begin() + ci);
        for (int& queued : m_Queue)
        {
            if (queued > ci)
                --queued;
        }
        return true;
    }
    return false;
}

void SpriteMeshGenerator::path::clip()
{
    struct Side
    {
        int axis; // 0 x, 1 y
        float limit;
        bool keepAbove;
    };
    const Side sides[4] = { { 0, m_MinX, true }, { 0, m_MaxX, false }, { 1, m_MinY, true }, { 1, m_MaxY, false } };
    for (const Side& side : sides)
    {
        if (m_Path.empty())
            return;
        auto inside = [&side](const Vector2f& p)
        {
            const float value = side.axis == 0 ? p.x : p.y;
            return side.keepAbove ? value >= side.limit : value <= side.limit;
        };
        auto crossing = [&side](const Vector2f& a, const Vector2f& b)
        {
            vertex v;
            if (side.axis == 0)
                v.p = Vector2f(side.limit, a.y + (b.y - a.y) * (side.limit - a.x) / (b.x - a.x));
            else
                v.p = Vector2f(b.y == a.y ? a.x : a.x + (side.limit - a.y) * (b.x - a.x) / (b.y - a.y), side.limit);
            return v;
        };
        std::vector<vertex> clipped;
        clipped.reserve(m_Path.size() + 4);
        for (size_t i = 0; i < m_Path.size(); ++i)
        {
            const vertex& current = m_Path[i];
            const vertex& previous = m_Path[(i + m_Path.size() - 1) % m_Path.size()];
            const bool currentIn = inside(current.p), previousIn = inside(previous.p);
            if (currentIn)
            {
                if (!previousIn)
                    clipped.push_back(crossing(previous.p, current.p));
                clipped.push_back(current);
            }
            else if (previousIn)
                clipped.push_back(crossing(previous.p, current.p));
        }
        m_Path.swap(clipped);
    }
}

void SpriteMeshGenerator::path::simplify(float detail, int)
{
    m_Path = m_Saved;
    const int n = int(m_Path.size());
    if (n > 4)
    {
        const float keep = 1.0f - std::min(1.0f, std::max(0.0f, detail));
        const int target = std::max(5, int(float(n) * keep));
        m_Queue.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            m_Queue[size_t(i)] = i;
        for (;;)
        {
            for (int queued : m_Queue)
            {
                dec(queued);
                m_Path[size_t(wrap(queued))].s = inf(queued);
            }
            for (int queued : m_Queue)
            {
                if (m_Path[size_t(wrap(queued))].s == -1)
                    cvx_cost(queued);
                else
                    cve_cost(queued);
            }
            m_Queue.clear();
            const int before = int(m_Path.size());
            if (!select() || before <= target)
                break;
        }
        m_Queue.clear();
    }
    if (m_Sign == '+')
        clip();
}

void SpriteMeshGenerator::path::snap()
{
    for (vertex& v : m_Path)
        v.p = Vector2f(std::floor(v.p.x + 0.5f), std::floor(v.p.y + 0.5f));
}

// ---- generator

bool SpriteMeshGenerator::contour(
    mask& tracing, const mask& classification, std::vector<Vector2f>& points, bool& outer, float& area)
{
    for (;;)
    {
        if (!TraceOnce(tracing, classification, points, outer, area))
            return false;
        if (std::fabs(area) < 4.0f)
            continue;
        if ((outer && area < 0.0f) || (!outer && area > 0.0f))
            std::reverse(points.begin(), points.end());
        area = std::fabs(area);
        return true;
    }
}

void SpriteMeshGenerator::MakeShape(const ColorRGBA32* pixels, int width, int height, float detail,
    uint8_t alphaTolerance, bool holeDetection, unsigned extrude, float expansion, int simplifyMode)
{
    m_Paths.clear();
    const mask classification(pixels, width, height, alphaTolerance, extrude);
    mask tracing = classification;
    std::vector<Vector2f> points;
    bool outer;
    float area, total = 0.0f;
    while (contour(tracing, classification, points, outer, area))
    {
        if (!outer && (!holeDetection || (detail < 0.0f && area < float(width) * float(height) * 0.25f)))
            continue;
        path traced(points, width, height, outer ? '+' : '-', area);
        traced.opt(expansion);
        total += outer ? area : -area;
        m_Paths.push_back(traced);
    }
    if (detail < 0.0f)
    {
        float vertexBudget = 0.0f;
        for (const path& p : m_Paths)
            vertexBudget += p.GetSign() == '-' ? 2.0f : float(p.GetVertices().size()) - 2.0f;
        const float automatic = vertexBudget > 0.0f ? 1.0f - (kAutomaticDetailScale * total) / vertexBudget : 0.0f;
        detail = std::min(1.0f, std::max(0.0f, automatic));
    }
    for (path& p : m_Paths)
        p.simplify(detail, simplifyMode);
    for (path& p : m_Paths)
        p.snap();
}

void SpriteMeshGenerator::AddGivenPath(
    const dynamic_array<Vector2f>& points, const Vector2f& shift, int width, int height)
{
    std::vector<Vector2f> shifted(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        shifted[i] = points[i] - shift;
    path given(shifted, width, height, '+', 0.0f);
    given.SetSizeUnOptimized(width, height);
    m_Paths.push_back(given);
}

bool SpriteMeshGenerator::FindBounds(Rectf& rect) const
{
    if (m_Paths.empty())
        return false;
    float minX = m_Paths[0].m_MinX, minY = m_Paths[0].m_MinY, maxX = m_Paths[0].m_MaxX, maxY = m_Paths[0].m_MaxY;
    for (const path& p : m_Paths)
    {
        minX = std::min(minX, p.m_MinX);
        minY = std::min(minY, p.m_MinY);
        maxX = std::max(maxX, p.m_MaxX);
        maxY = std::max(maxY, p.m_MaxY);
    }
    rect = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}

std::vector<Vector2f> SpriteMeshGenerator::GetOptimizedPath(int i) const
{
    const std::vector<vertex>& vertices = m_Paths[size_t(i)].GetVertices();
    std::vector<Vector2f> points(vertices.size());
    for (size_t k = 0; k < vertices.size(); ++k)
        points[k] = vertices[k].p;
    RemoveRedundantPathPoints(points);
    return points;
}

void SpriteMeshGenerator::Decompose(dynamic_array<Vector2f>& vertices, dynamic_array<int>& indices, bool snap) const
{
    if (m_Paths.empty())
        return;
    vertices.clear();
    indices.clear();
    std::vector<std::vector<Vector2f>> contours;
    for (int i = 0; i < GetPathCount(); ++i)
    {
        std::vector<Vector2f> points = GetOptimizedPath(i);
        if (!points.empty())
            contours.push_back(points);
    }
    dynamic_array<Vector2f> corners(kMemTempAlloc);
    TessellateContours(contours, corners);
    for (const Vector2f& corner : corners)
    {
        int found = -1;
        for (size_t k = 0; k < vertices.size() && found < 0; ++k)
        {
            if (std::fabs(vertices[k].x - corner.x) <= kMergeEpsilon
                && std::fabs(vertices[k].y - corner.y) <= kMergeEpsilon)
                found = int(k);
        }
        if (found < 0)
        {
            found = int(vertices.size());
            vertices.push_back(corner);
        }
        indices.push_back(found);
    }
    if (snap)
    {
        for (Vector2f& v : vertices)
            v = Vector2f(std::floor(v.x + 0.5f), std::floor(v.y + 0.5f));
    }
}
