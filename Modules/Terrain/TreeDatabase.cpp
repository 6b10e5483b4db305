#include "Modules/Terrain/TreeDatabase.h"

#include "Modules/Terrain/TerrainData.h"
#include "Runtime/Camera/Scene/LODGroup.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Meshes/Billboards/BillboardAsset.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/BillboardRenderer.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace
{
// Objects the terrain makes for its own use are hidden and never saved.
const int kTreeMaterialHideFlags = 61;

struct TreePropertyNames
{
    typedef RavidoDev::FastPropertyName Name;
    Name color = Name("_Color");
    Name cutoff = Name("_Cutoff");
    Name halfOverCutoff = Name("_HalfOverCutoff");
    Name bendTree = Name("_TerrainEngineBendTree");
};

const TreePropertyNames& TreeNames()
{
    static const TreePropertyNames s_Names;
    return s_Names;
}

void WarnTreePrefab(const char* format, Velto::GameObject& prefab)
{
    const VeltoStr message = Format(format, prefab.GetName());
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, prefab.GetInstanceID());
}

void DestroyTreeMaterial(Velto::Material*& material)
{
    if (material != nullptr)
        DestroySingleObject(material);
    material = nullptr;
}

Velto::Material* ResolveTreeMaterial(const PPtr<Velto::Material>& reference)
{
    return dynamic_pptr_cast<Velto::Material>(Object::IDToPointer(reference.GetInstanceID()));
}

// A renderer with no material slot, or with a slot whose material is missing, cannot be drawn.
bool CheckTreeMaterials(const Renderer& renderer, Velto::GameObject& prefab)
{
    if (renderer.GetMaterialCount() == 0)
    {
        WarnTreePrefab("The tree %s couldn't be instanced because it has no material.", prefab);
        return false;
    }
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
    {
        if (ResolveTreeMaterial(renderer.GetMaterial(i)) == nullptr)
        {
            WarnTreePrefab("The tree %s couldn't be instanced because one of the materials is missing.", prefab);
            return false;
        }
    }
    return true;
}

Shader* BillboardShaderOf(Velto::Material& material)
{
    Shader* shader = material.GetShader();
    RavidoDev::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    const std::string* name = runtime != nullptr ? runtime->GetDependency("BillboardShader") : nullptr;
    ScriptMapper* mapper = GetScriptMapperPtr();
    return name != nullptr && mapper != nullptr ? mapper->FindShader(name->c_str()) : nullptr;
}

Matrix4x4f TreeLocalMatrixOf(const Velto::GameObject& gameObject)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    if (const Velto::Transform* transform = gameObject.QueryComponentTransform())
        matrix.SetTRS(transform->GetLocalPosition(), transform->GetLocalRotation(), transform->GetLocalScale());
    return matrix;
}

bool IsFiniteTreeBox(const AABB& box)
{
    return IsFinite(box.m_Center.x) && IsFinite(box.m_Center.y) && IsFinite(box.m_Center.z) && IsFinite(box.m_Extent.x)
        && IsFinite(box.m_Extent.y) && IsFinite(box.m_Extent.z);
}
} // namespace

TreeDatabase::Prototype::Prototype()
    : m_Type(kNotUsable)
    , m_LODGroup(0)
    , m_Bounds(Vector3f::zero, Vector3f::zero)
    , m_Scale(1.0f, 1.0f, 1.0f)
    , m_BoundsHeight(1.0f)
    , m_BoundsTop(1.0f)
    , m_BillboardWidth(1.0f)
    , m_BillboardAspect(1.0f)
    , m_BendFactor(0.0f)
{
}

TreeDatabase::Prototype::~Prototype()
{
    MainThreadCleanup();
}

TreeDatabase::Prototype::Prototype(Prototype&& other) noexcept
    : Prototype()
{
    *this = std::move(other);
}

TreeDatabase::Prototype& TreeDatabase::Prototype::operator=(Prototype&& other) noexcept
{
    if (this == &other)
        return *this;
    MainThreadCleanup();
    m_Prefab = other.m_Prefab;
    m_Type = other.m_Type;
    m_LODGroup = other.m_LODGroup;
    m_BillboardRenderer = other.m_BillboardRenderer;
    m_Mesh = other.m_Mesh;
    m_Bounds = other.m_Bounds;
    m_Scale = other.m_Scale;
    m_HalfOverCutoff = std::move(other.m_HalfOverCutoff);
    m_Materials = std::move(other.m_Materials);
    m_MaterialColors = std::move(other.m_MaterialColors);
    m_BillboardMaterials = std::move(other.m_BillboardMaterials);
    m_BoundsHeight = other.m_BoundsHeight;
    m_BoundsTop = other.m_BoundsTop;
    m_BillboardWidth = other.m_BillboardWidth;
    m_BillboardAspect = other.m_BillboardAspect;
    m_BendFactor = other.m_BendFactor;
    // The moved-from prototype no longer owns the copies.
    other.m_Materials.clear();
    other.m_BillboardMaterials.clear();
    return *this;
}

void TreeDatabase::Prototype::MainThreadCleanup()
{
    for (Velto::Material*& material : m_BillboardMaterials)
        DestroyTreeMaterial(material);
    for (Velto::Material*& material : m_Materials)
        DestroyTreeMaterial(material);
    m_BillboardMaterials.clear();
    m_Materials.clear();
}

void TreeDatabase::Prototype::ResizeMaterials(size_t count)
{
    m_Materials.resize(count, nullptr);
    m_BillboardMaterials.resize(count, nullptr);
    m_MaterialColors.resize(count, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    m_HalfOverCutoff.resize(count, 1.0f);
}

bool TreeDatabase::Prototype::SetMaterial(int index, Velto::Material* material)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Materials.size() || material == nullptr)
        return true;
    const TreePropertyNames& names = TreeNames();
    m_MaterialColors[index]
        = material->HasProperty(names.color) ? material->GetColor(names.color) : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_HalfOverCutoff[index] = material->HasProperty(names.cutoff) ? 0.5f / material->GetFloat(names.cutoff) : 1.0f;
    DestroyTreeMaterial(m_Materials[index]);
    m_Materials[index] = Velto::Material::CreateMaterial(*material, kTreeMaterialHideFlags);
    DestroyTreeMaterial(m_BillboardMaterials[index]);
    Velto::Material* billboard = Velto::Material::CreateMaterial(*material, kTreeMaterialHideFlags);
    m_BillboardMaterials[index] = billboard;
    Shader* shader = billboard != nullptr ? BillboardShaderOf(*billboard) : nullptr;
    if (shader == nullptr)
        return false;
    billboard->SetShader(shader);
    billboard->SetColor(names.color, m_MaterialColors[index]);
    billboard->SetFloat(names.halfOverCutoff, m_HalfOverCutoff[index]);
    billboard->SetMatrix(names.bendTree, Matrix4x4f::identity);
    return true;
}

bool TreeDatabase::Prototype::SetLegacy(Velto::GameObject& prefab, float bendFactor)
{
    MeshFilter* filter = static_cast<MeshFilter*>(prefab.QueryComponentImplementation(kClassIDMeshFilter));
    Renderer* renderer = static_cast<Renderer*>(prefab.QueryComponentImplementation(kClassIDRenderer));
    Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
    if (mesh == nullptr || renderer == nullptr)
    {
        WarnTreePrefab("The tree %s couldn't be instanced because the prefab contains no valid mesh renderer.", prefab);
        return false;
    }
    if (!CheckTreeMaterials(*renderer, prefab))
        return false;
    m_Type = kLegacyMesh;
    m_Mesh = PPtr<Mesh>(mesh);
    ResizeMaterials(static_cast<size_t>(renderer->GetMaterialCount()));
    for (int i = 0; i < renderer->GetMaterialCount(); ++i)
    {
        if (!SetMaterial(i, ResolveTreeMaterial(renderer->GetMaterial(i))))
            WarnTreePrefab(
                "The tree %s must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will "
                "not work correctly.",
                prefab);
    }
    m_Bounds = mesh->GetBounds();
    const Vector3f min = m_Bounds.CalculateMin();
    const Vector3f max = m_Bounds.CalculateMax();
    m_BoundsHeight = 2.0f * m_Bounds.m_Extent.y;
    m_BoundsTop = max.y;
    const float width
        = std::max(std::max(std::fabs(min.x), std::fabs(max.x)), std::max(std::fabs(min.z), std::fabs(max.z)));
    m_BillboardWidth = 1.9f * width;
    m_BillboardAspect = 1.9f * width / m_BoundsHeight;
    m_BendFactor = bendFactor;
    return true;
}

bool TreeDatabase::Prototype::SetLODGroup(Velto::GameObject& prefab, LODGroup& group)
{
    BillboardRenderer* billboard = nullptr;
    for (int level = 0; level < group.GetLODCount(); ++level)
    {
        for (const LODGroup::LODRenderer& slot : group.GetLOD(level).renderers)
        {
            Object* object = slot.renderer.ResolveObject();
            if (object != nullptr && object->IsDerivedFrom(kClassIDMeshRenderer))
            {
                if (!CheckTreeMaterials(*static_cast<Renderer*>(object), prefab))
                    return false;
            }
            else if (object != nullptr && object->IsDerivedFrom(kClassIDBillboardRenderer))
            {
                billboard = static_cast<BillboardRenderer*>(object);
                if (level != group.GetLODCount() - 1)
                {
                    WarnTreePrefab(
                        "The tree %s couldn't be instanced because billboard can only appear as the last LOD.", prefab);
                    return false;
                }
            }
            else
            {
                WarnTreePrefab(
                    "The tree %s couldn't be instanced because one of its LODs contains renderer of type other "
                    "than MeshRenderer and BillboardRenderer.",
                    prefab);
                return false;
            }
        }
    }
    const Velto::Transform* groupTransform = group.GetGameObject().QueryComponentTransform();
    const Matrix4x4f worldToGroup
        = groupTransform != nullptr ? groupTransform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
    MinMaxAABB bounds;
    for (int level = 0; level < group.GetLODCount(); ++level)
    {
        for (const LODGroup::LODRenderer& slot : group.GetLOD(level).renderers)
        {
            Renderer* renderer = static_cast<Renderer*>(slot.renderer.ResolveObject());
            if (renderer == nullptr || renderer->GetGameObjectPtr() == nullptr)
                continue;
            AABB local;
            if (BillboardRenderer* asBillboard = dynamic_pptr_cast<BillboardRenderer>(renderer))
            {
                BillboardAsset* asset = asBillboard->GetCachedBillboard();
                if (asset == nullptr)
                    continue;
                local = asset->GetBounds();
            }
            else
            {
                MeshFilter* filter = static_cast<MeshFilter*>(
                    renderer->GetGameObject().QueryComponentImplementation(kClassIDMeshFilter));
                Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
                if (mesh == nullptr)
                    continue;
                local = mesh->GetBounds();
            }
            if (!IsFiniteTreeBox(local))
                continue;
            const Velto::Transform* transform = renderer->GetGameObject().QueryComponentTransform();
            const Matrix4x4f toWorld = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
            Matrix4x4f toGroup = worldToGroup;
            toGroup *= toWorld;
            AABB inGroup;
            TransformAABB(local, toGroup, inGroup);
            bounds.Encapsulate(inGroup);
        }
    }
    if (!bounds.IsValid())
    {
        WarnTreePrefab("The tree %s couldn't be instanced because bounds could not be determined.", prefab);
        return false;
    }
    m_Bounds = AABB(bounds);
    m_Type = kLODGroupTree;
    m_LODGroup = group.GetInstanceID();
    m_BillboardRenderer = PPtr<BillboardRenderer>(billboard);
    return true;
}

void TreeDatabase::Prototype::Set(PPtr<Velto::GameObject> prefab, float bendFactor, bool ignorePrefabScale)
{
    m_Prefab = prefab;
    m_Type = kNotUsable;
    Velto::GameObject* gameObject = prefab;
    if (gameObject == nullptr)
        return;
    LODGroup* group = static_cast<LODGroup*>(gameObject->QueryComponentImplementation(kClassIDLODGroup));
    const bool usable = group != nullptr && group->GetLODCount() > 0 ? SetLODGroup(*gameObject, *group)
                                                                     : SetLegacy(*gameObject, bendFactor);
    if (!usable)
    {
        m_Type = kNotUsable;
        return;
    }
    const Velto::Transform* transform = gameObject->QueryComponentTransform();
    m_Scale = ignorePrefabScale || transform == nullptr ? Vector3f(1.0f, 1.0f, 1.0f) : transform->GetWorldScaleLossy();
    m_Bounds.m_Center = Scale(m_Bounds.m_Center, m_Scale);
    m_Bounds.m_Extent = Scale(m_Bounds.m_Extent, m_Scale);
}

void TreeDatabase::Prototype::GetTreeInstanceMatrix(
    Matrix4x4f& out, const Vector3f& worldPosition, const TreeInstance& instance) const
{
    const Vector3f scale = Scale(Vector3f(instance.widthScale, instance.heightScale, instance.widthScale), m_Scale);
    // Legacy mesh trees are never turned: their shaders bend them in world space.
    const Quaternionf rotation = m_Type == kLODGroupTree
        ? AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), instance.rotation)
        : Quaternionf::identity();
    out.SetTRS(worldPosition, rotation, scale);
}

void TreeDatabase::Prototype::GetRepresentation(std::vector<std::pair<Mesh*, Matrix4x4f>>& out) const
{
    if (m_Type == kLegacyMesh)
    {
        if (Mesh* mesh = m_Mesh)
            out.push_back(std::make_pair(mesh, Matrix4x4f::identity));
        return;
    }
    if (m_Type != kLODGroupTree)
        return;
    LODGroup* group = dynamic_pptr_cast<LODGroup>(Object::IDToPointer(m_LODGroup));
    if (group == nullptr || group->GetLODCount() == 0)
        return;
    int level = group->GetLODCount() - 1;
    if (static_cast<BillboardRenderer*>(m_BillboardRenderer) != nullptr)
        --level;
    if (level < 0)
        return;
    for (const LODGroup::LODRenderer& slot : group->GetLOD(level).renderers)
    {
        MeshRenderer* renderer = dynamic_pptr_cast<MeshRenderer>(slot.renderer.ResolveObject());
        if (renderer == nullptr || renderer->GetGameObjectPtr() == nullptr)
            continue;
        MeshFilter* filter
            = static_cast<MeshFilter*>(renderer->GetGameObject().QueryComponentImplementation(kClassIDMeshFilter));
        Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
        if (mesh != nullptr)
            out.push_back(std::make_pair(mesh, TreeLocalMatrixOf(renderer->GetGameObject())));
    }
}

TreeDatabase::TreeDatabase(TerrainData& source)
    : m_PrototypesFromOldData(false)
    , m_SourceData(&source)
{
}

TreeDatabase::~TreeDatabase() = default;

void TreeDatabase::SetTreePrototypes(const std::vector<TreePrototype>& prototypes)
{
    m_TreePrototypes = prototypes;
    ValidateTrees();
    RefreshPrototypes();
}

void TreeDatabase::RefreshPrototypes()
{
    m_Prototypes.clear();
    m_Prototypes.resize(m_TreePrototypes.size());
    for (size_t i = 0; i < m_TreePrototypes.size(); ++i)
    {
        const TreePrototype& source = m_TreePrototypes[i];
        if (static_cast<Velto::GameObject*>(source.prefab) != nullptr)
            m_Prototypes[i].Set(source.prefab, source.bendFactor, m_PrototypesFromOldData);
        else
            DebugStringToFile("A tree couldn't be loaded because the prefab is missing.", 0, __FILE__, __LINE__,
                kLogModeError, m_SourceData->GetInstanceID());
    }
    m_SourceData->NotifyUsers(TerrainData::kChangedFlushAll);
}

float TreeDatabase::HeightAt(const Vector3f& position) const
{
    const Heightmap& heightmap = m_SourceData->GetHeightmap();
    const float height = heightmap.GetSize().y;
    return height != 0.0f ? heightmap.GetInterpolatedHeight(position.x, position.z) / height : 0.0f;
}

bool TreeDatabase::AddTree(const TreeInstance& instance)
{
    if (instance.prototypeIndex < 0 || instance.prototypeIndex >= static_cast<int>(m_TreePrototypes.size()))
    {
        const VeltoStr message
            = Format("Cannot add tree instance: invalid prototype index %d", instance.prototypeIndex);
        DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, m_SourceData->GetInstanceID());
        return false;
    }
    m_TreeInstances.push_back(instance);
    TreeInstance& added = m_TreeInstances.back();
    added.position.y = HeightAt(added.position);
    UpdateTreeInstances();
    return true;
}

void TreeDatabase::SetTree(int index, const TreeInstance& instance)
{
    m_TreeInstances[static_cast<size_t>(index)] = instance;
    m_SourceData->NotifyUsersOnTreeUpdated(index);
}

int TreeDatabase::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    const float reach = radius * radius;
    const size_t before = m_TreeInstances.size();
    m_TreeInstances.erase(std::remove_if(m_TreeInstances.begin(), m_TreeInstances.end(),
                              [&](const TreeInstance& tree)
                              {
                                  if (prototypeIndex != -1 && tree.prototypeIndex != prototypeIndex)
                                      return false;
                                  const float dx = tree.position.x - position.x;
                                  const float dz = tree.position.z - position.y;
                                  return dx * dx + dz * dz <= reach;
                              }),
        m_TreeInstances.end());
    const int removed = static_cast<int>(before - m_TreeInstances.size());
    if (removed != 0)
        UpdateTreeInstances();
    return removed;
}

void TreeDatabase::RecalculateTreePositions()
{
    for (TreeInstance& tree : m_TreeInstances)
        tree.position.y = HeightAt(tree.position);
    UpdateTreeInstances();
}

void TreeDatabase::ValidateTrees()
{
    const int count = static_cast<int>(m_TreePrototypes.size());
    std::set<int> invalid;
    size_t kept = 0;
    for (size_t i = 0; i < m_TreeInstances.size(); ++i)
    {
        TreeInstance& tree = m_TreeInstances[i];
        tree.position = Vector3f(Clamp01(tree.position.x), Clamp01(tree.position.y), Clamp01(tree.position.z));
        if (tree.prototypeIndex < 0 || tree.prototypeIndex >= count)
        {
            invalid.insert(tree.prototypeIndex);
            continue;
        }
        m_TreeInstances[kept++] = tree;
    }
    m_TreeInstances.resize(kept);
    for (int index : invalid)
    {
        const VeltoStr message = Format("Tree removed: invalid prototype %d", index);
        DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, m_SourceData->GetInstanceID());
    }
}

void TreeDatabase::UpdateTreeInstances()
{
    ValidateTrees();
    m_SourceData->NotifyUsers(TerrainData::kChangedTrees);
}

bool TreeDatabase::NeedUpgradeScaledPrototypes() const
{
    if (!m_PrototypesFromOldData)
        return false;
    for (const TreePrototype& prototype : m_TreePrototypes)
    {
        Velto::GameObject* prefab = prototype.prefab;
        const Velto::Transform* transform = prefab != nullptr ? prefab->QueryComponentTransform() : nullptr;
        if (transform == nullptr)
            continue;
        const Vector3f offset = transform->GetWorldScaleLossy() - Vector3f::one;
        if (SqrMagnitude(offset) > Vector3f::epsilon * Vector3f::epsilon)
            return true;
    }
    return false;
}

void TreeDatabase::RemoveTreePrototype(int)
{
    DebugStringToFile(
        "only implemented in editor", 0, __FILE__, __LINE__, kLogModeError, m_SourceData->GetInstanceID());
}

void TreeDatabase::MainThreadCleanup()
{
    for (Prototype& prototype : m_Prototypes)
        prototype.MainThreadCleanup();
}
