#include "Modules/Physics2D/ConvexDecomposition2D.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Meshes/Sprites/SpriteTessellator.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
// A piece's corners as indices into the welded vertices, counter-clockwise. Fixed storage: a
// piece never grows past the library's corner limit, and the merge passes make and drop many.
struct ConvexPiece
{
    int corners[kMaxConvexPieceVertices];
    int count;
    int At(size_t index) const { return corners[index % static_cast<size_t>(count)]; }
};

float CrossOfTurn(const Vector2f& a, const Vector2f& b, const Vector2f& c)
{
    return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

// The corner at index of piece turns left (strictly: a straight corner would only be welded away
// by the library later, and a reflex one breaks convexity).
bool TurnsLeft(const ConvexPiece& piece, size_t index, const std::vector<Vector2f>& vertices)
{
    const size_t count = static_cast<size_t>(piece.count);
    const Vector2f& previous = vertices[static_cast<size_t>(piece.At(index + count - 1))];
    const Vector2f& current = vertices[static_cast<size_t>(piece.At(index))];
    const Vector2f& next = vertices[static_cast<size_t>(piece.At(index + 1))];
    return CrossOfTurn(previous, current, next) > 0.0f;
}

// Piece a holds the edge from -> to, piece b the edge to -> from. The merged outline walks a from
// to round to from, then b's corners between from and to. False when the result would be too
// large or not convex at the two joined corners.
bool MergeAcrossEdge(const ConvexPiece& a, size_t edgeInA, const ConvexPiece& b, size_t edgeInB,
    const std::vector<Vector2f>& vertices, ConvexPiece& merged)
{
    if (a.count + b.count - 2 > kMaxConvexPieceVertices)
        return false;
    merged.count = 0;
    // a: corners after the edge's end ("to") round to its start ("from").
    for (size_t step = 1; step <= static_cast<size_t>(a.count); ++step)
        merged.corners[merged.count++] = a.At(edgeInA + step);
    // b: its edge runs to -> from, so its corners after "from" up to (not including) "to".
    for (size_t step = 2; step < static_cast<size_t>(b.count); ++step)
        merged.corners[merged.count++] = b.At(edgeInB + step);
    // The joined corners: "to" is corner 0 and "from" is corner a.count - 1.
    return TurnsLeft(merged, 0, vertices) && TurnsLeft(merged, static_cast<size_t>(a.count - 1), vertices);
}

// An open-addressing table from a pair of ints (a directed edge, or a corner's position bits) to
// an int, sized for a known number of keys; a key put twice keeps the later value.
class PairTable
{
public:
    void Reset(size_t keys)
    {
        size_t size = 16;
        while (size < keys * 2)
            size *= 2;
        m_Slots.assign(size, Slot { 0, -1 });
        m_Mask = size - 1;
    }
    // The value slot of the key, made (value -1) when it is new.
    int& Put(uint32_t first, uint32_t second)
    {
        const uint64_t key = (static_cast<uint64_t>(first) << 32) | second;
        size_t index = Hash(key);
        while (m_Slots[index].value != -1 && m_Slots[index].key != key)
            index = (index + 1) & m_Mask;
        m_Slots[index].key = key;
        return m_Slots[index].value;
    }
    int Find(uint32_t first, uint32_t second) const
    {
        const uint64_t key = (static_cast<uint64_t>(first) << 32) | second;
        for (size_t index = Hash(key);; index = (index + 1) & m_Mask)
        {
            if (m_Slots[index].value == -1 || m_Slots[index].key == key)
                return m_Slots[index].value;
        }
    }

private:
    struct Slot
    {
        uint64_t key;
        int value;
    };
    size_t Hash(uint64_t key) const
    {
        key *= 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(key >> 32) & m_Mask;
    }
    std::vector<Slot> m_Slots;
    size_t m_Mask = 0;
};

// One greedy pass: each live piece merges with the first neighbour it can. True when any merged.
// A directed edge held by two pieces answers with the later one.
bool MergePass(std::vector<ConvexPiece>& pieces, std::vector<char>& live, std::vector<char>& touched, PairTable& edges,
    const std::vector<Vector2f>& vertices)
{
    size_t edgeCount = 0;
    for (size_t index = 0; index < pieces.size(); ++index)
        if (live[index])
            edgeCount += static_cast<size_t>(pieces[index].count);
    // An edge's value is its piece's index times the corner limit plus its corner.
    edges.Reset(edgeCount);
    for (size_t index = 0; index < pieces.size(); ++index)
    {
        if (!live[index])
            continue;
        const ConvexPiece& piece = pieces[index];
        for (size_t corner = 0; corner < static_cast<size_t>(piece.count); ++corner)
        {
            edges.Put(static_cast<uint32_t>(piece.At(corner)), static_cast<uint32_t>(piece.At(corner + 1)))
                = static_cast<int>(index * kMaxConvexPieceVertices + corner);
        }
    }
    bool mergedAny = false;
    touched.assign(pieces.size(), 0);
    ConvexPiece merged;
    for (size_t index = 0; index < pieces.size(); ++index)
    {
        if (!live[index] || touched[index])
            continue;
        const ConvexPiece& piece = pieces[index];
        for (size_t corner = 0; corner < static_cast<size_t>(piece.count); ++corner)
        {
            const int twin
                = edges.Find(static_cast<uint32_t>(piece.At(corner + 1)), static_cast<uint32_t>(piece.At(corner)));
            if (twin == -1)
                continue;
            const size_t other = static_cast<size_t>(twin / kMaxConvexPieceVertices);
            if (other == index || !live[other] || touched[other])
                continue;
            const size_t edgeInOther = static_cast<size_t>(twin % kMaxConvexPieceVertices);
            if (!MergeAcrossEdge(piece, corner, pieces[other], edgeInOther, vertices, merged))
                continue;
            pieces[index] = merged;
            live[other] = 0;
            touched[index] = touched[other] = 1;
            mergedAny = true;
            break;
        }
    }
    return mergedAny;
}

// The bits of a coordinate, with -0 as 0 so that equal values are one key.
uint32_t CoordinateBits(float value)
{
    const float normal = value + 0.0f;
    uint32_t bits;
    memcpy(&bits, &normal, sizeof(bits));
    return bits;
}
} // namespace

void DecomposeIntoConvexPieces(
    const std::vector<std::vector<Vector2f>>& contours, std::vector<std::vector<Vector2f>>& pieces)
{
    pieces.clear();
    dynamic_array<Vector2f> corners(kMemTempAlloc);
    TessellateContours(contours, corners, kTessellationWindingOdd);

    // Corners at the same place are one vertex, so triangles that share an edge share its indices.
    std::vector<Vector2f> vertices;
    PairTable vertexIndex;
    vertexIndex.Reset(corners.size());
    std::vector<ConvexPiece> triangles;
    triangles.reserve(corners.size() / 3);
    for (size_t first = 0; first + 2 < corners.size(); first += 3)
    {
        ConvexPiece triangle;
        triangle.count = 3;
        for (size_t corner = 0; corner < 3; ++corner)
        {
            const Vector2f& point = corners[first + corner];
            int& index = vertexIndex.Put(CoordinateBits(point.x), CoordinateBits(point.y));
            if (index == -1)
            {
                index = static_cast<int>(vertices.size());
                vertices.push_back(point);
            }
            triangle.corners[corner] = index;
        }
        const float turn = CrossOfTurn(vertices[static_cast<size_t>(triangle.corners[0])],
            vertices[static_cast<size_t>(triangle.corners[1])], vertices[static_cast<size_t>(triangle.corners[2])]);
        if (turn == 0.0f)
            continue;
        if (turn < 0.0f)
            std::swap(triangle.corners[1], triangle.corners[2]);
        triangles.push_back(triangle);
    }

    std::vector<char> live(triangles.size(), 1);
    std::vector<char> touched;
    PairTable edges;
    while (MergePass(triangles, live, touched, edges, vertices))
    {
    }
    size_t liveCount = 0;
    for (char alive : live)
        liveCount += alive != 0 ? 1 : 0;
    pieces.reserve(liveCount);
    for (size_t index = 0; index < triangles.size(); ++index)
    {
        if (!live[index])
            continue;
        const ConvexPiece& piece = triangles[index];
        pieces.emplace_back();
        pieces.back().reserve(static_cast<size_t>(piece.count));
        for (int corner = 0; corner < piece.count; ++corner)
            pieces.back().push_back(vertices[static_cast<size_t>(piece.corners[corner])]);
    }
}
