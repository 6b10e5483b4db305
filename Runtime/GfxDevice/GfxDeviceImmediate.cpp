#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/DrawImmediate.h"
#include "Runtime/GfxDevice/GfxDevice.h"

// The device's immediate mode goes to its DrawImmediate object.

void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    m_Immediate->Vertex(x, y, z);
}

void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    m_Immediate->Normal(x, y, z);
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    m_Immediate->Color(r, g, b, a);
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    m_Immediate->TexCoordAll(x, y, z);
}

void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    m_Immediate->TexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateBegin(GfxPrimitiveType topology, const ChannelAssigns* channels)
{
    m_Immediate->Begin(topology, channels);
}

void GfxDevice::ImmediateEnd()
{
    m_Immediate->End();
}

namespace
{
// The corners of a regular dodecahedron of circumradius 1 in four rings of five around z: the top
// face, the upper and lower middle rings, the bottom face.
const float kDodecahedronCorners[20][3] = {
    { 0.607f, 0.0f, 0.795f },
    { 0.188f, 0.577f, 0.795f },
    { -0.491f, 0.357f, 0.795f },
    { -0.491f, -0.357f, 0.795f },
    { 0.188f, -0.577f, 0.795f },
    { 0.982f, 0.0f, 0.188f },
    { 0.304f, 0.934f, 0.188f },
    { -0.795f, 0.577f, 0.188f },
    { -0.795f, -0.577f, 0.188f },
    { 0.304f, -0.934f, 0.188f },
    { 0.795f, 0.577f, -0.188f },
    { -0.304f, 0.934f, -0.188f },
    { -0.982f, 0.0f, -0.188f },
    { -0.304f, -0.934f, -0.188f },
    { 0.795f, -0.577f, -0.188f },
    { 0.491f, 0.357f, -0.795f },
    { -0.188f, 0.577f, -0.795f },
    { -0.607f, 0.0f, -0.795f },
    { -0.188f, -0.577f, -0.795f },
    { 0.491f, -0.357f, -0.795f },
};

// The twelve faces as corner numbers, each in order around its rim.
void DodecahedronFace(int face, int corners[5])
{
    if (face == 0)
    {
        for (int i = 0; i < 5; ++i)
            corners[i] = i;
        return;
    }
    if (face == 11)
    {
        for (int i = 0; i < 5; ++i)
            corners[i] = 19 - i;
        return;
    }
    const int k = (face - 1) % 5;
    const int next = (k + 1) % 5;
    if (face <= 5)
    {
        const int upper[5] = { k, 5 + k, 10 + k, 5 + next, next };
        for (int i = 0; i < 5; ++i)
            corners[i] = upper[4 - i];
        return;
    }
    const int lower[5] = { 10 + k, 15 + k, 15 + next, 10 + next, 5 + next };
    for (int i = 0; i < 5; ++i)
        corners[i] = lower[i];
}
} // namespace

void GfxDevice::ImmediateShape(float x, float y, float z, float size, ImmediateShapeType type)
{
    if (type == kShapeCube)
    {
        const float s = size;
        const float corners[24][3] = {
            { x + s, y - s, z - s },
            { x - s, y - s, z - s },
            { x - s, y + s, z - s },
            { x + s, y + s, z - s },
            { x - s, y - s, z + s },
            { x + s, y - s, z + s },
            { x + s, y + s, z + s },
            { x - s, y + s, z + s },
            { x - s, y + s, z - s },
            { x - s, y - s, z - s },
            { x - s, y - s, z + s },
            { x - s, y + s, z + s },
            { x + s, y - s, z - s },
            { x + s, y + s, z - s },
            { x + s, y + s, z + s },
            { x + s, y - s, z + s },
            { x - s, y - s, z - s },
            { x + s, y - s, z - s },
            { x + s, y - s, z + s },
            { x - s, y - s, z + s },
            { x + s, y + s, z - s },
            { x - s, y + s, z - s },
            { x - s, y + s, z + s },
            { x + s, y + s, z + s },
        };
        ImmediateBegin(kPrimitiveQuads, nullptr);
        ImmediateNormal(0, 0, 0);
        for (const float* corner : corners)
            ImmediateVertex(corner[0], corner[1], corner[2]);
        ImmediateEnd();
        return;
    }
    if (type == kShapeDodecahedron)
    {
        const float r = 1.258408f * size;
        ImmediateBegin(kPrimitiveTriangles, nullptr);
        ImmediateNormal(0, 0, 0);
        for (int face = 0; face < 12; ++face)
        {
            int corners[5];
            DodecahedronFace(face, corners);
            // Three triangles fanned from the first corner.
            for (int fan = 1; fan <= 3; ++fan)
            {
                const int triangle[3] = { corners[0], corners[fan], corners[fan + 1] };
                for (int corner : triangle)
                {
                    const float* u = kDodecahedronCorners[corner];
                    ImmediateVertex(x + r * u[0], y + r * u[1], z + r * u[2]);
                }
            }
        }
        ImmediateEnd();
        return;
    }
    ErrorString("Unknown ImmediateShape");
}
