#include "Runtime/Meshes/Filter/MeshPrimitiveServices.h"

#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"

Object* MeshPrimitiveServices::GetBuiltinMesh(const char* fileName)
{
    if (fileName == nullptr)
        return nullptr;
    return GetBuiltinResourceManager().GetResource(kClassIDMesh, fileName);
}

void MeshPrimitiveServices::SetSharedMesh(Velto::Component& meshFilter, Object* mesh)
{
    if (!meshFilter.IsDerivedFrom(kClassIDMeshFilter))
        return;
    if (mesh != nullptr && !mesh->IsDerivedFrom(kClassIDMesh))
        return;
    static_cast<MeshFilter&>(meshFilter).SetSharedMesh(PPtr<Mesh>(static_cast<Mesh*>(mesh)));
}
