#pragma once

#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Component.h"

class Mesh;

// The component naming a game object's mesh: it hands the mesh to the object's renderer and gives
// scripts a copy of its own on request.
class MeshFilter : public Velto::Component
{
    DECLARE_OBJECT_CLASS(MeshFilter, Velto::Component)

public:
    MeshFilter(MemLabelIdentifier label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass() { }

    // Stores the mesh and hands it on.
    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // The filter's own copy of its mesh, made the first time; the filter then names it.
    Mesh* GetInstantiatedMesh();
    void SetInstantiatedMesh(Mesh* mesh);
    // Hands the current mesh to the renderer when the renderer's differs.
    void AssignMeshToRenderer();

    // How the mesh reaches the object's renderers, installed by the renderers: onlyWhenDifferent
    // is set when the mesh did not change and only a renderer with another mesh is updated.
    typedef void (*RendererHandOver)(MeshFilter& filter, PPtr<Mesh> mesh, bool onlyWhenDifferent);
    static void SetRendererHandOver(RendererHandOver handOver);
    // The same for the object's mesh particle emitter, installed by the legacy particles module.
    static void SetEmitterHandOver(RendererHandOver handOver);

private:
    void HandOver(bool onlyWhenDifferent);

    PPtr<Mesh> m_Mesh;
};

void RegisterClass_MeshFilter();

template<class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", 0x800);
}
