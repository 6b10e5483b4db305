#include "Modules/Physics2D/ConvexDecomposition2D.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Meshes/Sprites/SpriteTessellator.h"

#include <map>
#include <utility>

namespace
{
typedef std::vector<int> ConvexPiece;

float CrossOfTurn(const Vector2f& a, const Vector2f& b, const Vector2f& c)
{
    return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

// The corner at index of piece turns left (strictly: a straight corner would only be welded away
// by the library later, and a reflex one breaks convexity).
bool TurnsLeft(const ConvexPiece& piece, size_t index, const std::vector<Vector2f>& vertices)
{
    const size_t count = piece.size();
    const Vector2f& previous = vertices[static_cast<size_t>(piece[(index + count - 1) % count])];
    const Vector2f& current = vertices[static_cast<size_t>(piece[index])];
    const Vector2f& next = vertices[static_cast<size_t>(piece[(index + 1) % count])];
    return CrossOfTurn(previous, current, next) > 0.0f;
}

// Piece a holds the edge from -> to, piece b the edge to -> from. The merged outline walks a from
// to round to from, then b's corners between from and to. Empty when the result would be
// too large or not convex at the two joined corners.
ConvexPiece MergeAcrossEdge(
    const ConvexPiece& a, size_t edgeInA, const ConvexPiece& b, size_t edgeInB, const std::vector<Vector2f>& vertices)
{
    ConvexPiece merged;
    if (a.size() + b.size() - 2 > static_cast<size_t>(kMaxConvexPieceVertices))
        return merged;
    // a: corners after the edge's end ("to") round to its start ("from").
    for (size_t step = 1; step <= a.size(); ++step)
        merged.push_back(a[(edgeInA + step) % a.size()]);
    // b: its edge runs to -> from, so its corners after "from" up to (not including) "to".
    for (size_t step = 2; step < b.size(); ++step)
        merged.push_back(b[(edgeInB + step) % b.size()]);
    // The joined corners: "to" is merged[0] and "from" is merged[a.size() - 1].
    if (!TurnsLeft(merged, 0, vertices) || !TurnsLeft(merged, a.size() - 1, vertices))
        merged.clear();
    return merged;
}

// One greedy pass: each live piece merges with the first neighbour it can. True when any merged.
bool MergePass(std::vector<ConvexPiece>& pieces, std::vector<bool>& live, const std::vector<Vector2f>& vertices)
{
    std::map<std::pair<int, int>, std::pair<size_t, size_t>> edges;
    for (size_t index = 0; index < pieces.size(); ++index)
        if (live[index])
            for (size_t corner = 0; corner < pieces[index].size(); ++corner)
                edges[std::make_pair(pieces[index][corner], pieces[index][(corner + 1) % pieces[index].size()])]
                    = std::make_pair(index, corner);
    bool mergedAny = false;
    std::vector<bool> touched(pieces.size(), false);
    for (size_t index = 0; index < pieces.size(); ++index)
    {
        if (!live[index] || touched[index])
            continue;
        const ConvexPiece& piece = pieces[index];
        for (size_t corner = 0; corner < piece.size(); ++corner)
        {
            const int from = piece[corner];
            const int to = piece[(corner + 1) % piece.size()];
            const auto twin = edges.find(std::make_pair(to, from));
            if (twin == edges.end())
                continue;
            const size_t other = twin->second.first;
            if (other == index || !live[other] || touched[other])
                continue;
            ConvexPiece merged = MergeAcrossEdge(piece, corner, pieces[other], twin->second.second, vertices);
            if (merged.empty())
                continue;
            pieces[index] = std::move(merged);
            live[other] = false;
            touched[index] = touched[other] = true;
            mergedAny = true;
            break;
        }
    }
    return mergedAny;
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
    std::map<std::pair<float, float>, int> vertexIndex;
    std::vector<ConvexPiece> triangles;
    for (size_t first = 0; first + 2 < corners.size(); first += 3)
    {
        ConvexPiece triangle;
        for (size_t corner = first; corner < first + 3; ++corner)
        {
            const auto key = std::make_pair(corners[corner].x, corners[corner].y);
            auto found = vertexIndex.find(key);
            if (found == vertexIndex.end())
            {
                found = vertexIndex.emplace(key, static_cast<int>(vertices.size())).first;
                vertices.push_back(corners[corner]);
            }
            triangle.push_back(found->second);
        }
        const float turn = CrossOfTurn(vertices[static_cast<size_t>(triangle[0])],
            vertices[static_cast<size_t>(triangle[1])], vertices[static_cast<size_t>(triangle[2])]);
        if (turn == 0.0f)
            continue;
        if (turn < 0.0f)
            std::swap(triangle[1], triangle[2]);
        triangles.push_back(std::move(triangle));
    }

    std::vector<bool> live(triangles.size(), true);
    while (MergePass(triangles, live, vertices))
    {
    }
    for (size_t index = 0; index < triangles.size(); ++index)
    {
        if (!live[index])
            continue;
        pieces.emplace_back();
        for (int vertex : triangles[index])
            pieces.back().push_back(vertices[static_cast<size_t>(vertex)]);
    }
}
