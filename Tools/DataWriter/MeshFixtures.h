#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

class Mesh;

// Meshes the tests, the fuzz seeds and benchmarks build alike.
namespace MeshFixtures
{
// Sets the vertex count and channels, with vertex v's position at (v, 2v, -v).
void FillPositions(Mesh& mesh, unsigned vertexCount, unsigned channels = 1);
// Every channel but the last two texture sets over vertexCount vertices (at least 4), triangles
// over them, a skin of two bind poses and a blend-shape channel of two frames.
void FillRich(Mesh& mesh, unsigned vertexCount = 4);
// A mesh as version 5 stored it: its channels as separate arrays instead of vertex data.
struct MeshVersion5
{
    VeltoStr m_Name = "old";
    dynamic_array<uint8_t> m_IndexBuffer;
    dynamic_array<Vector3f> m_Vertices;
    dynamic_array<Vector2f> m_UV;
    dynamic_array<Vector2f> m_UV1;
    dynamic_array<Vector4f> m_Tangents;
    dynamic_array<Vector3f> m_Normals;
    dynamic_array<ColorRGBA32> m_Colors;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Align();
        transfer.Transfer(m_IndexBuffer, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_UV1, "m_UV1");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Colors, "m_Colors");
    }
};
} // namespace MeshFixtures
