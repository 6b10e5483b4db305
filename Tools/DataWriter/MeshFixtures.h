#pragma once

class Mesh;

// Meshes the tests, the fuzz seeds and benchmarks build alike.
namespace MeshFixtures
{
// Sets the vertex count and channels, with vertex v's position at (v, 2v, -v).
void FillPositions(Mesh& mesh, unsigned vertexCount, unsigned channels = 1);
// Every channel but the last two texture sets over vertexCount vertices (at least 4), triangles
// over them, a skin of two bind poses and a blend-shape channel of two frames.
void FillRich(Mesh& mesh, unsigned vertexCount = 4);
} // namespace MeshFixtures
