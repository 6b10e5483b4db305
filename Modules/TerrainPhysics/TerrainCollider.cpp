#include "Modules/TerrainPhysics/TerrainCollider.h"

#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/CapsuleCollider.h"
#include "Modules/Physics/PhysicsActorUtility.h"
#include "Modules/Physics/PhysicsConversions.h"
#include "Modules/Physics/SphereCollider.h"
#include "Modules/Terrain/TerrainData.h"
#include "Platform/PhysicsKit/PxMeshes.h"
#include "Platform/PhysicsKit/PxPhysics.h"
#include "Platform/PhysicsKit/PxShape.h"
#include "Runtime/Core/Interfaces/ITerrainManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Serialization/AllowNameConversion.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace physx;

IMPLEMENT_OBJECT_CLASS(TerrainCollider)
IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

namespace
{
const int kTerrainDataGone = 256;
const double kTreesPerCell = 64.0;

void OnTerrainColliderTerrainChanged(void* receiver, int, MessageData& data)
{
    static_cast<TerrainCollider*>(receiver)->TerrainChanged(data.GetData<int>());
}

// One usable collider of a tree prototype's prefab, with its pose under the prefab's root.
struct TreePrototypeCollider
{
    int classID;
    Collider* collider;
    Matrix4x4f relative;
    int layer;
};

void CollectPrefabColliders(
    Velto::Transform& transform, Velto::Transform& root, std::vector<TreePrototypeCollider>& out, int prefabInstanceID)
{
    Velto::GameObject& gameObject = transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Collider* collider = dynamic_pptr_cast<Collider>(gameObject.GetComponentPtrAtIndex(i));
        if (collider == nullptr || !collider->GetEnabled() || !gameObject.IsActiveIgnoreImplicitPrefab())
            continue;
        const int classID = collider->GetClassID();
        if (classID != kClassIDBoxCollider && classID != kClassIDSphereCollider && classID != kClassIDCapsuleCollider)
        {
            const std::string message = std::string("TerrainCollider: ") + collider->GetClassName()
                + " is not supported on terrain at the moment.";
            DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, prefabInstanceID);
            continue;
        }
        TreePrototypeCollider entry { classID, collider, Matrix4x4f::identity,
            static_cast<int>(gameObject.GetLayer()) };
        collider->GetRelativePositionAndRotation(root, entry.relative);
        out.push_back(entry);
    }
    for (int c = 0; c < transform.GetChildrenCount(); ++c)
        CollectPrefabColliders(transform.GetChild(c), root, out, prefabInstanceID);
}

// The entry collider's own kit geometry for a tree scaled by factor.
PxGeometryHolder TreeGeometry(const TreePrototypeCollider& entry, const Vector3f& factor)
{
    switch (entry.classID)
    {
    case kClassIDBoxCollider:
        return PxGeometryHolder(
            PxBoxGeometry(ToPxVec3(static_cast<BoxCollider*>(entry.collider)->GetGlobalExtents(factor))));
    case kClassIDSphereCollider:
        return PxGeometryHolder(
            PxSphereGeometry(static_cast<SphereCollider*>(entry.collider)->GetScaledRadius(factor)));
    default:
    {
        const Vector2f extents = static_cast<CapsuleCollider*>(entry.collider)->GetGlobalExtents(factor);
        return PxGeometryHolder(PxCapsuleGeometry(extents.x, extents.y * 0.5f));
    }
    }
}
} // namespace

int TreeColliderGridSize(size_t treeCount)
{
    // In double: in float, 1 + 0.99999994 rounds up to 2 and 64 trees would take a 2 x 2 grid.
    const double root = std::sqrt(static_cast<double>(treeCount) / kTreesPerCell);
    return std::max(1, static_cast<int>(root + 0.99999994));
}

void RegisterClass_TerrainCollider()
{
    Object::RegisterInitializeClassCallback(kClassIDTerrainCollider, &TerrainCollider::RegisterClass,
        &TerrainCollider::InitializeClass, nullptr, &TerrainCollider::CleanupClass);
}

TerrainCollider::TerrainCollider(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_EnableTreeColliders(true)
    , m_LinkedHeightmap(nullptr)
    , m_InverseSize(1.0f, 1.0f, 1.0f)
{
}

TerrainCollider::~TerrainCollider()
{
    UnlinkHeightmap();
}

void TerrainCollider::InitializeClass()
{
    RegisterAllowNameConversion("TerrainCollider", "m_CreateTreeColliders", "m_EnableTreeColliders");
    RegisterMessageHandlers();
}

void TerrainCollider::RegisterMessageHandlers()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDTerrainCollider, kTerrainChanged, &OnTerrainColliderTerrainChanged, MessageIdentifier::kIntParameter);
}

void TerrainCollider::SetIsTrigger(bool)
{
    DebugStringToFile("TerrainColliders can no longer act as triggers since Velto 5.0", 0, __FILE__, __LINE__,
        kLogModeWarning, GetInstanceID());
}

TerrainData* TerrainCollider::GetTerrainData() const
{
    return dynamic_pptr_cast<TerrainData>(m_TerrainData);
}

void TerrainCollider::SetTerrainData(PPtr<TerrainData> data)
{
    if (data == m_TerrainData)
        return;
    m_TerrainData = data;
    Create(nullptr);
}

void TerrainCollider::TerrainChanged(int flags)
{
    if (flags == kTerrainDataGone)
        Cleanup();
}

void TerrainCollider::HeightmapGone()
{
    m_LinkedHeightmap = nullptr;
    Cleanup();
}

void TerrainCollider::UnlinkHeightmap()
{
    if (m_LinkedHeightmap != nullptr)
        m_LinkedHeightmap->RemoveUser(*this);
    m_LinkedHeightmap = nullptr;
}

void TerrainCollider::Create(const Rigidbody* ignoreRigidbody)
{
    Cleanup();
    TerrainData* data = GetTerrainData();
    Velto::GameObject* gameObject = GetGameObjectPtr();
    ITerrainManager* terrains = GetITerrainManager();
    if (data == nullptr || gameObject == nullptr || !gameObject->IsActive() || !m_Enabled || terrains == nullptr)
        return;
    Heightmap& heightmap = data->GetHeightmap();
    PxHeightField* field = static_cast<PxHeightField*>(terrains->Heightmap_GetPxHeightField(heightmap));
    if (field == nullptr)
        return;
    const Vector3f size = terrains->Heightmap_GetSize(heightmap);
    m_InverseSize = Vector3f(size.x != 0.0f ? 1.0f / size.x : 1.0f, size.y != 0.0f ? 1.0f / size.y : 1.0f,
        size.z != 0.0f ? 1.0f / size.z : 1.0f);
    const Vector3f& scale = heightmap.GetScale();
    PxHeightFieldGeometry geometry(field, 0, scale.y / Heightmap::kMaxHeight, scale.x, scale.z);
    FinalizeCreate(geometry, ignoreRigidbody);
    if (m_Shape == nullptr)
        return;
    UnlinkHeightmap();
    heightmap.AddUser(*this);
    m_LinkedHeightmap = &heightmap;
    if (m_EnableTreeColliders && IsWorldPlaying())
        CreateTrees();
}

void TerrainCollider::Cleanup()
{
    Collider::Cleanup();
    CleanupTreeColliders();
    UnlinkHeightmap();
}

void TerrainCollider::MainThreadCleanup()
{
    UnlinkHeightmap();
    Super::MainThreadCleanup();
}

void TerrainCollider::CleanupTreeColliders()
{
    for (PxRigidStatic* actor : m_TreeActors)
    {
        if (actor != nullptr)
            actor->release();
    }
    m_TreeActors.clear();
    m_TreeActors.shrink_to_fit();
}

void TerrainCollider::TransformChanged(int flags)
{
    Collider::TransformChanged(flags);
    if (m_Shape != nullptr)
        FetchPoseFromTransform();
}

void TerrainCollider::FetchPoseFromTransform()
{
    if (m_Shape == nullptr)
        return;
    const Velto::Transform* transform = TransformOfComponent(*this);
    const PxTransform pose(ToPxVec3(transform != nullptr ? transform->GetPosition() : Vector3f::zero));
    if (PxRigidActor* actor = m_Shape->getActor())
        actor->setGlobalPose(pose, true);
    for (PxRigidStatic* tree : m_TreeActors)
    {
        if (tree != nullptr)
            tree->setGlobalPose(pose, true);
    }
}

bool TerrainCollider::GetRaycastTexcoord(const Vector2f&, const Vector3f& point, unsigned, int, Vector2f& out) const
{
    const Velto::Transform* transform = TransformOfComponent(*this);
    const Vector3f origin = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    out = Vector2f((point.x - origin.x) * m_InverseSize.x, (point.z - origin.z) * m_InverseSize.z);
    return true;
}

void TerrainCollider::CreateTrees()
{
    TerrainData* data = GetTerrainData();
    PxPhysics* physics = GetDynamicsSDK();
    PxScene* scene = GetDynamicsScene();
    if (data == nullptr || physics == nullptr || scene == nullptr || m_Shape == nullptr)
        return;
    std::vector<std::vector<TreePrototypeCollider>> prototypes(data->GetTreePrototypes().size());
    bool any = false;
    for (size_t p = 0; p < prototypes.size(); ++p)
    {
        Velto::GameObject* prefab = data->GetTreePrototypes()[p].prefab;
        Velto::Transform* root = prefab != nullptr ? prefab->QueryComponentTransform() : nullptr;
        if (root == nullptr)
            continue;
        CollectPrefabColliders(*root, *root, prototypes[p], prefab->GetInstanceID());
        any |= !prototypes[p].empty();
    }
    if (!any)
        return;
    const std::vector<TreeInstance>& trees = data->GetTreeInstances();
    const int n = TreeColliderGridSize(trees.size());
    m_TreeActors.assign(static_cast<size_t>(n) * static_cast<size_t>(n), nullptr);
    const Velto::Transform* transform = TransformOfComponent(*this);
    const PxTransform origin(ToPxVec3(transform != nullptr ? transform->GetPosition() : Vector3f::zero));
    const Vector3f size = data->GetHeightmap().GetSize();
    PxMaterial* material = GetPxMaterial();
    if (material == nullptr)
        physics->getMaterials(&material, 1);
    for (const TreeInstance& tree : trees)
    {
        if (tree.prototypeIndex < 0 || static_cast<size_t>(tree.prototypeIndex) >= prototypes.size())
            continue;
        const int cellX = static_cast<int>(n * tree.position.x);
        const int cellZ = static_cast<int>(n * tree.position.z);
        const int cell = std::min(std::max(cellX + n * cellZ, 0), n * n - 1);
        PxRigidStatic*& actor = m_TreeActors[static_cast<size_t>(cell)];
        if (actor == nullptr)
        {
            actor = physics->createRigidStatic(origin);
            if (actor == nullptr)
            {
                DebugStringToFile("Could not create tree colliders. Maybe there are more trees than PhysX can handle?",
                    0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
                CleanupTreeColliders();
                return;
            }
            scene->addActor(*actor);
        }
        const Vector3f factor(tree.widthScale, tree.heightScale, tree.widthScale);
        for (const TreePrototypeCollider& entry : prototypes[static_cast<size_t>(tree.prototypeIndex)])
        {
            const PxGeometryHolder geometry = TreeGeometry(entry, factor);
            PxShape* shape = material != nullptr
                ? actor->createShape(geometry.any(), *material,
                    PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eVISUALIZATION)
                : nullptr;
            if (shape == nullptr)
            {
                DebugStringToFile("Could not create tree colliders. Maybe there are more Trees than PhysX can handle?",
                    0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
                CleanupTreeColliders();
                return;
            }
            const Vector3f t = entry.relative.GetPosition();
            PxTransform pose = MatrixToPxTransform(entry.relative);
            pose.p = PxVec3(size.x * tree.position.x + tree.widthScale * t.x,
                size.y * tree.position.y + tree.heightScale * t.y, size.z * tree.position.z + tree.widthScale * t.z);
            shape->setLocalPose(pose);
            shape->setFlags(m_Shape->getFlags());
            shape->setContactOffset(m_Shape->getContactOffset());
            shape->setRestOffset(m_Shape->getRestOffset());
            shape->userData = m_Shape->userData;
            PxFilterData simulation = m_Shape->getSimulationFilterData();
            simulation.word0 = (simulation.word0 & ~0xFFu) | (static_cast<PxU32>(entry.layer) & 0xFFu);
            shape->setSimulationFilterData(simulation);
            PxFilterData query = m_Shape->getQueryFilterData();
            query.word0 = (query.word0 & ~0xFFu) | (static_cast<PxU32>(entry.layer) & 0xFFu);
            shape->setQueryFilterData(query);
        }
    }
}
