#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Meshes/Mesh/SubMesh.h"

#include <cstdint>

class MeshGeometryData;

namespace UI
{
// At most this many sub-meshes of one canvas renderer are drawn.
const int kMaxUISubMeshes = 8;

// The slot one canvas renderer owns in its canvas's instruction array: what its element draws, in
// canvas space. Written by the renderer's syncs, or by the canvas for the slot standing for a
// nested canvas. The mesh data is a counted reference of the slot's own.
struct UIInstruction
{
    int32_t materials[kMaxUISubMeshes] = {};
    SubMesh subMeshes[kMaxUISubMeshes];
    // Sub-meshes to draw: the smaller of the materials, the sub-meshes and 8.
    int32_t count = 0;
    uint32_t textureID = 0;
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;
    MeshGeometryData* meshData = nullptr;
    // The slot's index in the instruction array.
    int32_t depth = 0;
    // Element space to canvas space.
    Matrix4x4f matrix = Matrix4x4f::identity;
    MinMaxAABB localBounds;
    MinMaxAABB canvasBounds;
    // (min x, min y, -max x, -max y) and (max x, max y, -min x, -min y) of the canvas bounds: one
    // four-lane "greater than" of one's upper box against another's lower box tells an overlap.
    Vector4f lowerBox = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    Vector4f upperBox = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    ColorRGBAf color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    float inheritedAlpha = 1.0f;
    // x, y, width, height in canvas space.
    Vector4f clipRect = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    bool alphaTexture = false;
    bool rectClipping = false;
    bool nestedCanvas = false;
    // The canvas bounds lie within 0.001 of the canvas plane.
    bool flat = true;
    bool culled = false;
    // Instance id of the canvas renderer that owns the slot (0 for a nested canvas's), for messages.
    int32_t rendererID = 0;

    // Drops the slot's reference to its mesh data.
    void ClearSharedMeshData();
};

// One drawable sub-mesh of one instruction, as the depth sort and batch preparation see it.
struct RenderableUIInstruction
{
    int32_t material = 0;
    uint32_t textureID = 0;
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;
    MeshGeometryData* meshData = nullptr;
    SubMesh subMesh;
    // Position in the gathered, unsorted list.
    int32_t index = 0;
    Matrix4x4f matrix = Matrix4x4f::identity;
    Vector4f lowerBox = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    Vector4f upperBox = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    MinMaxAABB canvasBounds;
    ColorRGBAf color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    float inheritedAlpha = 1.0f;
    Vector4f clipRect = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    bool alphaTexture = false;
    bool rectClipping = false;
    bool nestedCanvas = false;
    bool flat = true;
    bool culled = false;
    bool renderable = false;
    int32_t rendererID = 0;
};

// One drawn sub-mesh as the geometry job writes it into the canvas buffers. The mesh data is
// borrowed: the renderable instruction's reference keeps it alive until the job drops it.
struct TransformGeometryInstruction
{
    MeshGeometryData* meshData = nullptr;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    Matrix4x4f matrix = Matrix4x4f::identity;
    ColorRGBAf color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    // Base vertex of its sub-batch: indices are written relative to it.
    uint32_t baseVertex = 0;
    // False for the placeholder of a nested canvas.
    bool hasGeometry = false;
};

// The lower and upper boxes of a canvas-space rectangle.
inline void SetOverlapBoxes(const MinMaxAABB& bounds, Vector4f& lowerBox, Vector4f& upperBox)
{
    lowerBox = Vector4f(bounds.m_Min.x, bounds.m_Min.y, -bounds.m_Max.x, -bounds.m_Max.y);
    upperBox = Vector4f(bounds.m_Max.x, bounds.m_Max.y, -bounds.m_Min.x, -bounds.m_Min.y);
}

// The element with upper box b overlaps the one with lower box a: touching is not overlapping.
inline bool BoxesOverlap(const Vector4f& upperB, const Vector4f& lowerA)
{
    return upperB.x > lowerA.x && upperB.y > lowerA.y && upperB.z > lowerA.z && upperB.w > lowerA.w;
}
} // namespace UI
