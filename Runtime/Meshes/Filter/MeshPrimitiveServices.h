#pragma once

#include "Runtime/Objects/SceneGraph/PrimitiveCreation.h"

// The mesh half of building primitives: the built-in meshes and the mesh filter. The service that
// also knows materials, colliders and game-object creation derives from it and installs itself.
class MeshPrimitiveServices : public PrimitiveServices
{
public:
    // The built-in resource of class Mesh with that file name, or null.
    Object* GetBuiltinMesh(const char* fileName) override;
    // Gives a mesh filter the mesh (null clears it); anything that is not a mesh filter, or an
    // object that is not a mesh, is ignored so a wrong call cannot mislabel a component.
    void SetSharedMesh(Velto::Component& meshFilter, Object* mesh) override;
};
