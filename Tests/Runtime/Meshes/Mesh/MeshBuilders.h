#pragma once

#include "Runtime/Meshes/Mesh/Mesh.h"

#include <vector>

// Meshes for tests, made and destroyed with the object registry, and the meshes the tests read.
class TestMeshes
{
public:
    TestMeshes();
    ~TestMeshes();

    Mesh& Make();
    // Takes a mesh made elsewhere into the set destroyed with the others (null stays null).
    Mesh* Adopt(Mesh* mesh);
    // Destroys every mesh made so far (before the device they uploaded to goes).
    void DestroyAll();

    // Four vertices with every channel but the last two texture sets, two triangles, a skin over
    // two bind poses and a blend-shape channel of two frames.
    static void FillRich(Mesh& mesh);
    // Sets the vertex count and channels, with vertex v's position at (v, 2v, -v).
    static void FillPositions(Mesh& mesh, unsigned vertexCount, unsigned channels = 1);
    static void SetIndices(Mesh& mesh, const std::vector<uint16_t>& indices);
    static void AddSubMesh(Mesh& mesh, int topology, uint32_t firstIndex, uint32_t indexCount);

private:
    std::vector<Mesh*> m_Meshes;
};

// Meshes made from code come from the class table, which in the test program holds a stand-in for
// the mesh class: the real class while this lives.
class RealMeshFactoryScope
{
public:
    RealMeshFactoryScope();
    ~RealMeshFactoryScope();
    RealMeshFactoryScope(const RealMeshFactoryScope&) = delete;
    RealMeshFactoryScope& operator=(const RealMeshFactoryScope&) = delete;

private:
    Object::FactoryFunction* m_Saved;
};
