#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"
#include "Tools/DataWriter/MeshFixtures.h"

#include <algorithm>

TestMeshes::TestMeshes()
{
    PrepareSerialTestObjects();
}

TestMeshes::~TestMeshes()
{
    DestroyAll();
}

void TestMeshes::DestroyAll()
{
    for (Mesh* mesh : m_Meshes)
        DestroySingleObject(mesh);
    m_Meshes.clear();
}

Mesh& TestMeshes::Make()
{
    Mesh* mesh = MakeSerialTestObject<Mesh>();
    m_Meshes.push_back(mesh);
    return *mesh;
}

Mesh* TestMeshes::Adopt(Mesh* mesh)
{
    if (mesh != nullptr && std::find(m_Meshes.begin(), m_Meshes.end(), mesh) == m_Meshes.end())
        m_Meshes.push_back(mesh);
    return mesh;
}

void TestMeshes::FillPositions(Mesh& mesh, unsigned vertexCount, unsigned channels)
{
    MeshFixtures::FillPositions(mesh, vertexCount, channels);
}

void TestMeshes::SetIndices(Mesh& mesh, const std::vector<uint16_t>& indices)
{
    dynamic_array<uint8_t>& buffer = mesh.GetGeometry().indexBuffer;
    buffer.clear();
    buffer.resize_initialized(static_cast<uint32_t>(indices.size() * 2), 0);
    memcpy(buffer.data(), indices.data(), buffer.size());
    mesh.GetGeometry().subMeshes.clear();
}

void TestMeshes::AddSubMesh(Mesh& mesh, int topology, uint32_t firstIndex, uint32_t indexCount)
{
    SubMesh subMesh;
    subMesh.topology = topology;
    subMesh.firstByte = firstIndex * 2;
    subMesh.indexCount = indexCount;
    subMesh.vertexCount = mesh.GetVertexCount();
    mesh.GetGeometry().subMeshes.push_back(subMesh);
}

void TestMeshes::FillRich(Mesh& mesh)
{
    MeshFixtures::FillRich(mesh);
}

// The test classes are registered first: a fixture may make this scope before its meshes.
RealMeshFactoryScope::RealMeshFactoryScope()
    : m_Saved((PrepareSerialTestObjects(), Object::ClassIDToRTTI(kClassIDMesh)->factory))
{
    Object::ClassIDToRTTI(kClassIDMesh)->factory = &ProduceObjectOfClass<Mesh>;
}

RealMeshFactoryScope::~RealMeshFactoryScope()
{
    Object::ClassIDToRTTI(kClassIDMesh)->factory = m_Saved;
}
