#include "Modules/Physics/MeshCollider.h"

#include "Modules/Physics/MeshCooking.h"
#include "Modules/Physics/PhysicsActorUtility.h"
#include "Modules/Physics/PrimitiveColliderUtility.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysicsKit/PxMeshes.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <cmath>

using namespace physx;

IMPLEMENT_OBJECT_CLASS(MeshCollider)
IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

namespace
{
const char* const kConcaveDynamicMessage
    = "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Velto 5.\nIf you want to use a "
      "non-convex mesh either make the Rigidbody kinematic or remove the Rigidbody component.";
const char* const kConcaveTriggerMessage
    = "Non-convex MeshCollider cannot be used as a trigger in Velto 5.\nIf you want to use this mesh as a trigger you "
      "have to make the MeshCollider convex.";

void OnMeshColliderMeshDeleted(void* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->DidDeleteMesh();
}

void OnMeshColliderMeshModified(void* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->DidModifyMesh();
}

} // namespace

void RegisterClass_MeshCollider()
{
    Object::RegisterInitializeClassCallback(kClassIDMeshCollider, &MeshCollider::RegisterClass,
        &MeshCollider::InitializeClass, nullptr, &MeshCollider::CleanupClass);
}

MeshCollider::MeshCollider(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Convex(false)
    , m_SharedPhysicsMesh(false)
    , m_MeshNode(this)
    , m_Dirty(true)
{
}

MeshCollider::~MeshCollider() = default;

void MeshCollider::InitializeClass()
{
    RegisterMessageHandlers();
}

void MeshCollider::RegisterMessageHandlers()
{
    Velto::GameObject::RegisterMessageHandler(kClassIDMeshCollider, kDidDeleteMesh, &OnMeshColliderMeshDeleted, 0);
    Velto::GameObject::RegisterMessageHandler(kClassIDMeshCollider, kDidModifyMesh, &OnMeshColliderMeshModified, 0);
}

void MeshCollider::UnlinkFromLists()
{
    m_MeshNode.Clear();
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveSetupErrorsOf(GetInstanceID());
}

bool MeshCollider::IsScaleBakingRequired() const
{
    const Velto::Transform* transform = TransformOfComponent(*this);
    if (transform == nullptr)
        return false;
    Matrix4x4f matrix;
    const int type = transform->CalculateTransformMatrixScaleDelta(matrix);
    if ((type & kNonUniformScaleTransform) == 0)
        return false;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            const float value = matrix.Get(row, column);
            if (row == column ? value < 0.0f : !(std::fabs(value) <= 0.01f))
                return true;
        }
    }
    return false;
}

PxKitCountedObject* MeshCollider::ExtractMeshGeometry(Vector3f& scale)
{
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return nullptr;
    Matrix4x4f matrix;
    const Velto::Transform* transform = TransformOfComponent(*this);
    const int type = transform != nullptr ? transform->CalculateTransformMatrixScaleDelta(matrix) : kNoScaleTransform;
    if (!IsScaleBakingRequired() && !mesh->GetCollisionMeshData().IsStale())
    {
        scale = Vector3f(matrix.Get(0, 0), matrix.Get(1, 1), matrix.Get(2, 2));
        m_SharedPhysicsMesh = true;
        return reinterpret_cast<PxKitCountedObject*>(
            m_Convex ? mesh->GetSharedPxConvexMesh() : mesh->GetSharedPxMesh());
    }
    if (mesh->CanAccessFromScript())
    {
        m_SharedPhysicsMesh = false;
        scale = Vector3f(1.0f, 1.0f, 1.0f);
        return CreatePxMeshFromVeltoMesh(mesh, m_Convex, matrix, static_cast<TransformType>(type));
    }
    DebugStringToFile("This MeshCollider requires the mesh to be marked as readable in order to be usable with the "
                      "given transform.",
        0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    return nullptr;
}

void MeshCollider::Create(const Rigidbody* ignoreRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    m_MeshInUse = m_Mesh;
    Vector3f scale;
    PxKitCountedObject* kitMesh = ExtractMeshGeometry(scale);
    if (kitMesh == nullptr)
        return;
    if (Mesh* mesh = m_Mesh)
        mesh->GetObjectUsers().AddUser(m_MeshNode);
    CreateShape(kitMesh, ignoreRigidbody, scale);
    // A private mesh is counted by its shape alone, so it goes with the shape (or at once without one).
    if (!m_SharedPhysicsMesh && GetDynamicsSDK() != nullptr && GetDynamicsSDK()->ownsMeshObject(kitMesh))
        kitMesh->release();
    m_Dirty = false;
}

void MeshCollider::CreateShape(PxKitCountedObject* kitMesh, const Rigidbody* ignoreRigidbody, const Vector3f& scale)
{
    if (kitMesh == nullptr)
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveSetupErrorsOf(GetInstanceID());
    const PxMeshScale meshScale(PxVec3(scale.x, scale.y, scale.z), PxQuat());
    if (m_Convex)
    {
        PxConvexMeshGeometry geometry(static_cast<PxConvexMesh*>(kitMesh), meshScale);
        FinalizeCreate(geometry, ignoreRigidbody);
        return;
    }
    const Rigidbody* body = FindNewAttachedRigidbody(ignoreRigidbody);
    if (body == nullptr || body->GetIsKinematic())
    {
        if (!m_IsTrigger)
        {
            PxTriangleMeshGeometry geometry(static_cast<PxTriangleMesh*>(kitMesh), meshScale, 0);
            FinalizeCreate(geometry, ignoreRigidbody);
            return;
        }
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->AddSetupError(kConcaveTriggerMessage, this);
        return;
    }
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AddSetupError(kConcaveDynamicMessage, this);
}

void MeshCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    Vector3f scale;
    PxKitCountedObject* kitMesh = ExtractMeshGeometry(scale);
    if (kitMesh == nullptr)
    {
        DebugStringToFile("Setting scale failed, ignoring request. Please check all scaling axes are non-zero.", 0,
            __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    const PxMeshScale meshScale(PxVec3(scale.x, scale.y, scale.z), PxQuat());
    PxConvexMeshGeometry convex;
    PxTriangleMeshGeometry triangles;
    if (m_Shape->getConvexMeshGeometry(convex))
    {
        convex.convexMesh = static_cast<PxConvexMesh*>(kitMesh);
        convex.scale = meshScale;
        m_Shape->setGeometry(convex);
    }
    else if (m_Shape->getTriangleMeshGeometry(triangles))
    {
        triangles.triangleMesh = static_cast<PxTriangleMesh*>(kitMesh);
        triangles.scale = meshScale;
        m_Shape->setGeometry(triangles);
    }
    // The shape counts its new mesh and has let go of the old one; a private mesh is the shape's alone.
    if (!m_SharedPhysicsMesh && GetDynamicsSDK() != nullptr && GetDynamicsSDK()->ownsMeshObject(kitMesh))
        kitMesh->release();
}

void MeshCollider::Cleanup()
{
    // Releasing the shape lets go of its kit mesh: a private one goes with it, a shared one stays
    // with the mesh's collision data.
    UnlinkFromLists();
    Collider::Cleanup();
    m_Dirty = false;
}

void MeshCollider::TransformChanged(int flags)
{
    Collider::TransformChanged(flags);
    if (m_Shape != nullptr)
    {
        UpdatePrimitiveAfterTransformChange(*this, flags);
        return;
    }
    if (IsActive() && m_Enabled)
        Create(nullptr);
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    if (mesh == m_MeshInUse && !m_Dirty)
        return;
    m_Mesh = mesh;
    if (IsActive())
        Create(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    if (m_IsTrigger && !convex)
    {
        DebugStringToFile("Triggers on concave MeshColliders are not supported", 0, __FILE__, __LINE__, kLogModeError,
            GetInstanceID());
        return;
    }
    m_Convex = convex;
    if (IsActive())
        Create(nullptr);
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    if (trigger && !m_Convex)
    {
        DebugStringToFile("Triggers on concave MeshColliders are not supported", 0, __FILE__, __LINE__, kLogModeError,
            GetInstanceID());
        return;
    }
    Collider::SetIsTrigger(trigger);
}

void MeshCollider::DidDeleteMesh()
{
    Cleanup();
}

void MeshCollider::DidModifyMesh()
{
    m_Dirty = true;
}

void MeshCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr && (m_Shape->getGeometryType() == PxGeometryType::eCONVEXMESH) != m_Convex)
        SetConvex(m_Convex);
    if (m_Shape != nullptr)
        SetSharedMesh(m_Mesh);
    Super::AwakeFromLoad(mode);
}

void MeshCollider::Reset()
{
    Super::Reset();
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && m_Mesh.GetInstanceID() == 0)
    {
        if (MeshFilter* filter = static_cast<MeshFilter*>(gameObject->QueryComponentImplementation(kClassIDMeshFilter)))
        {
            const PPtr<Mesh> mesh = filter->GetSharedMesh();
            if (mesh != m_Mesh)
            {
                m_Mesh = mesh;
                if (IsActive())
                    Create(nullptr);
            }
        }
    }
    m_Convex = false;
    m_Dirty = true;
}

void MeshCollider::MainThreadCleanup()
{
    UnlinkFromLists();
    Super::MainThreadCleanup();
}

bool MeshCollider::GetRaycastTexcoord(
    const Vector2f& barycentric, const Vector3f&, unsigned triangleIndex, int channel, Vector2f& out) const
{
    Mesh* mesh = m_Mesh;
    uint32_t corners[3];
    if (mesh == nullptr || !mesh->ExtractTriangle(triangleIndex, corners))
        return false;
    // Channel 1 when asked for and present, else channel 0; nothing without either.
    int set = channel == 1 && mesh->HasChannel(kShaderChannelTexCoord1) ? 1 : 0;
    if (set == 0 && !mesh->HasChannel(kShaderChannelTexCoord0))
        return false;
    const StrideIterator<Vector2f> uv = mesh->GetUvBegin(set);
    if (uv.IsNull())
        return false;
    const int count = static_cast<int>(mesh->GetVertexCount());
    for (uint32_t corner : corners)
    {
        if (static_cast<int>(corner) >= count)
            return false;
    }
    const float w = 1.0f - barycentric.x - barycentric.y;
    const Vector2f& t0 = uv[static_cast<int>(corners[0])];
    const Vector2f& t1 = uv[static_cast<int>(corners[1])];
    const Vector2f& t2 = uv[static_cast<int>(corners[2])];
    out = Vector2f(
        w * t0.x + barycentric.x * t1.x + barycentric.y * t2.x, w * t0.y + barycentric.x * t1.y + barycentric.y * t2.y);
    return true;
}
