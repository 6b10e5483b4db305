#include "Runtime/Meshes/Filter/MeshFilter.h"

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Serialization/AllowNameConversion.h"

IMPLEMENT_OBJECT_CLASS(MeshFilter)
IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

namespace
{
MeshFilter::RendererHandOver s_MeshFilterHandOver = nullptr;
MeshFilter::RendererHandOver s_MeshFilterEmitterHandOver = nullptr;

void OnMeshFilterDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}
} // namespace

void RegisterClass_MeshFilter()
{
    Object::RegisterInitializeClassCallback(kClassIDMeshFilter, &MeshFilter::RegisterClass,
        &MeshFilter::InitializeClass, nullptr, &MeshFilter::CleanupClass);
}

MeshFilter::MeshFilter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void MeshFilter::InitializeClass()
{
    RegisterAllowNameConversion(GetClassStringStatic(), "m_LodMesh", "m_Mesh");
    Velto::GameObject::RegisterMessageHandler(
        kClassIDMeshFilter, kDidAddComponent, &OnMeshFilterDidAddComponent, kClassIDComponent);
}

void MeshFilter::SetRendererHandOver(RendererHandOver handOver)
{
    s_MeshFilterHandOver = handOver;
}

void MeshFilter::SetEmitterHandOver(RendererHandOver handOver)
{
    s_MeshFilterEmitterHandOver = handOver;
}

void MeshFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::HandOver(bool onlyWhenDifferent)
{
    if (GetGameObjectPtr() != nullptr && s_MeshFilterHandOver != nullptr)
        s_MeshFilterHandOver(*this, m_Mesh, onlyWhenDifferent);
    if (GetGameObjectPtr() != nullptr && s_MeshFilterEmitterHandOver != nullptr)
        s_MeshFilterEmitterHandOver(*this, m_Mesh, onlyWhenDifferent);
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    HandOver(false);
}

void MeshFilter::AssignMeshToRenderer()
{
    HandOver(true);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* shared = m_Mesh;
    Mesh* own = ::GetInstantiatedMesh(shared, *this);
    if (own != shared)
        SetSharedMesh(PPtr<Mesh>(own));
    return own;
}

void MeshFilter::SetInstantiatedMesh(Mesh* mesh)
{
    SetSharedMesh(PPtr<Mesh>(mesh));
}
