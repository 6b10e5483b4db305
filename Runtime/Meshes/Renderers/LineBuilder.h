#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/GfxDevice/DynamicVBOChunkHandle.h"

#include <cstdint>

class BaseRenderer;
class Camera;
class ChannelAssigns;
struct RenderMultipleMeshData;

// What the ribbon builder needs: where it writes, the widths and colours from the first point to
// the last, and the matrices into and out of the viewing camera's space.
struct LineParameters
{
    enum
    {
        kGradientKeys = 5
    };

    void* output = nullptr;
    MinMaxAABB* bounds = nullptr;
    ColorRGBA32 gradient[kGradientKeys] = {};
    ColorRGBA32 startColor = ColorRGBA32(0, 0, 0, 0);
    ColorRGBA32 endColor = ColorRGBA32(0, 0, 0, 0);
    Matrix4x4f toCamera = Matrix4x4f::identity;
    Matrix4x4f fromCamera = Matrix4x4f::identity;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    bool useGradient = false;

    static const char* GetTypeString() { return "LineParameters"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startWidth, "startWidth", 0x800);
        transfer.Transfer(endWidth, "endWidth", 0x800);
        transfer.Transfer(startColor, "m_StartColor", 0x800);
        transfer.Transfer(endColor, "m_EndColor", 0x800);
    }
};

// One ribbon vertex: world position, colour and (t along the line, side).
struct LineVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(LineVertex) == 24, "ribbon vertices are one 24-byte stream");

// Writes 2 n vertices of a camera-facing ribbon through the points (n >= 2) at the parameters'
// output and grows their bounds by the points.
void Build3DLine(LineParameters& parameters, const Vector3f* points, int count);
// The colour at t of the five evenly spaced keys, two channels at a time in byte steps.
ColorRGBA32 LerpLineGradient(const ColorRGBA32* keys, float t);

// The viewing camera as the ribbons need it, answered by the camera layer (tests answer for their
// own stand-ins); false when there is no such camera.
struct RendererCameraView
{
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
};
typedef bool (*RendererCameraViewFunction)(const Camera* camera, RendererCameraView& view);
typedef const Camera* (*RendererCurrentCameraFunction)();
void SetRendererCameraViewFunctions(RendererCameraViewFunction view, RendererCurrentCameraFunction current);
bool GetRendererCameraView(const Camera* camera, RendererCameraView& view);
const Camera* GetRendererCurrentCamera();

// A renderer's ribbon in the current frame's dynamic buffer: built for one view, reused while the
// view stays the same and the chunk lives.
struct RibbonGeometry
{
    DynamicVBOChunkHandle chunk;
    int vertexOffset = 0;
    int vertexCount = 0;
    Matrix4x4f lastView = Matrix4x4f::identity;
};

// The geometry of a batched run of ribbons. Lines built for different cameras may share a run:
// each run of equal chunk handles is drawn on its own chunk.
typedef RibbonGeometry* (*RibbonOf)(BaseRenderer& renderer);
void DrawRibbons(const RenderMultipleMeshData& data, const ChannelAssigns& channels, RibbonOf ribbonOf);
// One ribbon drawn with the world matrix set to identity.
void DrawRibbon(BaseRenderer& renderer, const RibbonGeometry& ribbon, const ChannelAssigns& channels);
