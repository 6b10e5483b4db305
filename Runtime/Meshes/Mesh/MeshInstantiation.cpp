#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"

size_t Mesh::GetRuntimeMemorySize() const
{
    return Super::GetRuntimeMemorySize();
}

namespace
{
// Null when the class table produces something else for the mesh class.
Mesh* ProduceMeshFromCode()
{
    return dynamic_cast<Mesh*>(Object::Produce(kClassIDMesh, 0, kMemBaseObject, kCreateObjectDefault));
}
} // namespace

Mesh* GetInstantiatedMesh(Mesh* mesh, Object& owner)
{
    if (mesh != nullptr && mesh->GetOwner() == owner.GetInstanceID())
        return mesh;
    if (!IsWorldPlaying())
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, owner.GetInstanceID(), "%s",
            "Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please "
            "use MeshFilter.sharedMesh instead.");

    if (mesh != nullptr && mesh->GetVertexData().GetDataPtr() != nullptr)
    {
        Mesh* copy = ProduceMeshFromCode();
        if (copy == nullptr)
            return nullptr;
        CopySerialized(*mesh, *copy);
        const VeltoStr name = VeltoStr(mesh->GetName()) + " Instance";
        copy->SetName(name.c_str());
        copy->SetOwner(owner.GetInstanceID());
        return copy;
    }

    Mesh* target = mesh != nullptr ? mesh : ProduceMeshFromCode();
    if (target == nullptr)
        return nullptr;
    target->Reset();
    target->SetName(owner.GetName());
    target->SetOwner(owner.GetInstanceID());
    target->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return target;
}
