#include "Runtime/Meshes/Sprites/SpriteOutline.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/Sprites/SpriteMeshGenerator.h"
#include "Runtime/Textures/Texture2D.h"

#include <sparsehash/dense_hash_map>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
const unsigned kMaxOutlineExtrude = 32;

// An edge of a triangle, the same in either direction.
struct TriangleEdge
{
    int first, second;
    bool operator==(const TriangleEdge& other) const
    {
        return (first == other.first && second == other.second) || (first == other.second && second == other.first);
    }
};

struct TriangleEdgeHash
{
    size_t operator()(const TriangleEdge& edge) const
    {
        const unsigned low = unsigned(std::min(edge.first, edge.second)) & 0xFFFFu;
        const unsigned high = unsigned(std::max(edge.first, edge.second)) & 0xFFFFu;
        return size_t((low << 16) | high);
    }
};

typedef google::dense_hash_map<TriangleEdge, int, TriangleEdgeHash, std::equal_to<TriangleEdge>,
    stl_allocator<std::pair<const TriangleEdge, int>, kMemTempAlloc>>
    TriangleEdgeCounts;

// The window's pixels, rows bottom-up, in a block of their own; false when the texture's pixels
// cannot be read.
bool ReadSpriteWindow(const Texture2D& texture, int x0, int y0, int width, int height, ColorRGBA32* window)
{
    const int textureWidth = texture.GetDataWidth(), textureHeight = texture.GetDataHeight();
    const size_t textureCount = size_t(textureWidth) * size_t(textureHeight);
    ColorRGBA32* pixels
        = static_cast<ColorRGBA32*>(VELTO_MALLOC_ALIGNED(kMemDefault, textureCount * sizeof(ColorRGBA32), 16));
    const bool read = pixels != nullptr && texture.GetPixels32(0, pixels, int(textureCount));
    if (read)
    {
        for (int row = 0; row < height; ++row)
            memcpy(window + size_t(row) * size_t(width), pixels + size_t(y0 + row) * size_t(textureWidth) + size_t(x0),
                size_t(width) * sizeof(ColorRGBA32));
    }
    VELTO_FREE(kMemDefault, pixels);
    return read;
}
} // namespace

bool GetSpriteMeshRectPixelBounds(
    int textureWidth, int textureHeight, const Rectf& rect, int& x0, int& y0, int& x1, int& y1)
{
    const double left = std::floor(double(rect.x)), bottom = std::floor(double(rect.y));
    const double right = std::ceil(double(rect.x) + double(rect.width));
    const double top = std::ceil(double(rect.y) + double(rect.height));
    // A rectangle outside what an int holds (or not a number) is unusable before it is converted.
    const double limit = double(1 << 30);
    if (!(left >= 0.0 && bottom >= 0.0 && right <= limit && top <= limit))
    {
        x0 = y0 = x1 = y1 = 0;
        return true;
    }
    x0 = int(left);
    y0 = int(bottom);
    x1 = std::min(int(right), textureWidth);
    y1 = std::min(int(top), textureHeight);
    return int(right) - textureWidth > 1 || int(top) - textureHeight > 1;
}

void GenerateSpriteOutline(PPtr<Texture2D> texturePtr, float pixelsToUnits, const Rectf& rect, const Vector2f& offset,
    float detail, uint8_t alphaTolerance, bool holeDetection, unsigned extrude, int simplifyMode, bool useGivenOutlines,
    std::vector<dynamic_array<Vector2f>>* outlines, dynamic_array<SpriteVertex>* vertices,
    dynamic_array<uint16_t>* indices, Rectf* meshRect, Vector4f* uvTransform)
{
    const Texture2D* texture = texturePtr;
    if (texture == nullptr)
        return;
    int x0, y0, x1, y1;
    if (GetSpriteMeshRectPixelBounds(texture->GetDataWidth(), texture->GetDataHeight(), rect, x0, y0, x1, y1))
        return;
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0)
        return;
    const float px = offset.x + float(w) * 0.5f - (rect.x - float(x0));
    const float py = offset.y + float(h) * 0.5f - (rect.y - float(y0));
    if (uvTransform != nullptr)
        *uvTransform = Vector4f(pixelsToUnits, px + rect.x, pixelsToUnits, py + rect.y);

    SpriteMeshGenerator generator;
    const bool given = useGivenOutlines && outlines != nullptr && !outlines->empty();
    if (given)
    {
        // Fewer than three points enclose nothing: such an outline makes no path.
        for (const dynamic_array<Vector2f>& outline : *outlines)
        {
            if (outline.size() >= 3)
                generator.AddGivenPath(outline, Vector2f(rect.x, rect.y), w, h);
        }
    }
    else
    {
        ColorRGBA32* window = static_cast<ColorRGBA32*>(
            VELTO_MALLOC_ALIGNED(kMemDefault, size_t(w) * size_t(h) * sizeof(ColorRGBA32), 16));
        if (window == nullptr || !ReadSpriteWindow(*texture, x0, y0, w, h, window))
        {
            VELTO_FREE(kMemDefault, window);
            ErrorString("Sprite outline generation failed - could not read texture pixel data. Did you forget to make "
                        "the texture readable?");
            return;
        }
        const float shapeDetail = detail >= 0.0f ? 1.0f - std::min(1.0f, std::max(0.0f, detail)) : detail;
        const unsigned shapeExtrude = extrude == 0 ? 1u : std::min(extrude, kMaxOutlineExtrude);
        generator.MakeShape(window, w, h, shapeDetail, alphaTolerance, holeDetection, shapeExtrude, 1.0f, simplifyMode);
        VELTO_FREE(kMemDefault, window);

        if (outlines != nullptr)
        {
            outlines->resize(size_t(generator.GetPathCount()));
            for (int j = 0; j < generator.GetPathCount(); ++j)
            {
                const std::vector<Vector2f> points = generator.GetOptimizedPath(j);
                dynamic_array<Vector2f>& outline = (*outlines)[size_t(j)];
                outline.resize_uninitialized(points.size());
                for (size_t k = 0; k < points.size(); ++k)
                    outline[k] = Vector2f(points[k].x - px, points[k].y - py);
            }
        }
    }

    if (vertices != nullptr && indices != nullptr)
    {
        dynamic_array<Vector2f> meshVertices(kMemTempAlloc);
        dynamic_array<int> meshIndices(kMemTempAlloc);
        generator.Decompose(meshVertices, meshIndices, !given);
        // Indices are 16-bit: a mesh with more vertices than they reach is not made.
        if (!meshIndices.empty() && meshVertices.size() <= 65536)
        {
            vertices->clear();
            indices->clear();
            std::reverse(meshIndices.begin(), meshIndices.end());
            indices->resize_uninitialized(meshIndices.size());
            for (size_t i = 0; i < meshIndices.size(); ++i)
                (*indices)[i] = uint16_t(meshIndices[i]);
            vertices->resize_uninitialized(meshVertices.size());
            for (size_t i = 0; i < meshVertices.size(); ++i)
            {
                SpriteVertex& vertex = (*vertices)[i];
                vertex.pos = Vector3f(
                    (meshVertices[i].x - px) / pixelsToUnits, (meshVertices[i].y - py) / pixelsToUnits, 0.0f);
                vertex.uv = Vector2f(0.0f, 0.0f);
            }
        }
    }

    if (meshRect != nullptr && !generator.FindBounds(*meshRect))
        *meshRect = Rectf(0.0f, 0.0f, float(w), float(h));
}

void GenerateOutlineFromMeshData(const dynamic_array<uint16_t>& indices, const dynamic_array<SpriteVertex>& vertices,
    dynamic_array<Vector2f>& outline)
{
    outline.clear();
    TriangleEdgeCounts counts;
    counts.set_empty_key(TriangleEdge { -1, -1 });
    const size_t triangleIndices = indices.size() - indices.size() % 3;
    for (size_t i = 0; i < triangleIndices; i += 3)
    {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        const TriangleEdge edges[3] = { { a, b }, { b, c }, { c, a } };
        for (const TriangleEdge& edge : edges)
        {
            auto inserted = counts.insert(std::make_pair(edge, 0));
            ++inserted.first->second;
        }
    }
    std::vector<TriangleEdge> boundary;
    for (const auto& entry : counts)
    {
        if (entry.second == 1)
            boundary.push_back(entry.first);
    }
    for (size_t k = 1; k < boundary.size(); ++k)
    {
        for (size_t j = k; j < boundary.size(); ++j)
        {
            if (boundary[j].first == boundary[k - 1].second)
            {
                std::swap(boundary[j], boundary[k]);
                break;
            }
        }
    }
    for (const TriangleEdge& edge : boundary)
    {
        if (size_t(edge.first) < vertices.size())
            outline.push_back(Vector2f(vertices[size_t(edge.first)].pos.x, vertices[size_t(edge.first)].pos.y));
    }
}
