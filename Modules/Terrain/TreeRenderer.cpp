#include "Modules/Terrain/TreeRenderer.h"

#include "Modules/Terrain/ImposterRenderTexture.h"
#include "Modules/Terrain/SpeedTreeWindAsset.h"
#include "Modules/Terrain/SpeedTreeWindManager.h"
#include "Modules/Terrain/TerrainData.h"
#include "Modules/Terrain/Tree.h"
#include "Modules/Terrain/TreeBinaryTree.h"
#include "Modules/Terrain/TreeDatabase.h"
#include "Modules/Terrain/TreeInstanceRenderers.h"
#include "Modules/Terrain/TreeWindForce.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Culling/MeshIntermediateRenderer.h"
#include "Runtime/Camera/Scene/IndexList.h"
#include "Runtime/Camera/Scene/LODGroup.h"
#include "Runtime/Camera/Scene/LODGroupManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/PerlinNoise.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Meshes/Billboards/BillboardAsset.h"
#include "Runtime/Meshes/Geometry/PlaneIntersection.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/BillboardRenderer.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>

struct TreeRenderer::BillboardVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
};

namespace
{
const int kTreeRendererHideFlags = 61;
const char* const kBillboardShaderName = "Hidden/TerrainEngine/BillboardTree";
const char* const kMissingTreeShaders = "Unable to find shaders used for the terrain engine. Please include "
                                        "Nature/Terrain/Diffuse shader in Graphics settings.";
const unsigned kBillboardChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor)
    | (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);
const float kDegreesToRadians = 0.017453292f;

struct TreeRendererNames
{
    typedef RavidoDev::FastPropertyName Name;
    Name mainTex = Name("_MainTex");
    Name cameraRight = Name("_TreeBillboardCameraRight");
    Name cameraUp = Name("_TreeBillboardCameraUp");
    Name cameraFront = Name("_TreeBillboardCameraFront");
    Name cameraPos = Name("_TreeBillboardCameraPos");
    Name distances = Name("_TreeBillboardDistances");
    Name bendTree = Name("_TerrainEngineBendTree");
    Name instanceColor = Name("_TreeInstanceColor");
    Name instanceScale = Name("_TreeInstanceScale");
    Name squashNormal = Name("_SquashPlaneNormal");
    Name squashAmount = Name("_SquashAmount");
    Name wind = Name("_Wind");
    Name lightDirections[4] = { Name("_TerrainTreeLightDirections0"), Name("_TerrainTreeLightDirections1"),
        Name("_TerrainTreeLightDirections2"), Name("_TerrainTreeLightDirections3") };
    Name lightColors[4] = { Name("_TerrainTreeLightColors0"), Name("_TerrainTreeLightColors1"),
        Name("_TerrainTreeLightColors2"), Name("_TerrainTreeLightColors3") };
};

const TreeRendererNames& TreeRendererPropertyNames()
{
    static const TreeRendererNames s_Names;
    return s_Names;
}

Mesh* CreateTreeRendererMesh(const char* name)
{
    Mesh* mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(mesh);
    mesh->Reset();
    mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(kTreeRendererHideFlags);
    mesh->SetName(name);
    return mesh;
}

void DestroyTreeRendererMesh(Mesh*& mesh)
{
    if (mesh != nullptr)
        DestroySingleObject(mesh);
    mesh = nullptr;
}

bool HasZeroScale(const TreeInstance& tree)
{
    return tree.widthScale == 0.0f || tree.heightScale == 0.0f;
}

float HorizontalDistanceSquared(const Vector3f& camera, const MinMaxAABB& box)
{
    const float dx
        = camera.x < box.m_Min.x ? box.m_Min.x - camera.x : (camera.x > box.m_Max.x ? camera.x - box.m_Max.x : 0.0f);
    const float dz
        = camera.z < box.m_Min.z ? box.m_Min.z - camera.z : (camera.z > box.m_Max.z ? camera.z - box.m_Max.z : 0.0f);
    return dx * dx + dz * dz;
}

// The group's size grown by the larger of the tree's horizontal and vertical scales.
float LODGroupWorldSize(const LODGroup& group, const TreeDatabase::Prototype& prototype, const TreeInstance& tree)
{
    const float width = std::max(prototype.m_Scale.x, prototype.m_Scale.z) * tree.widthScale;
    const float height = prototype.m_Scale.y * tree.heightScale;
    return group.GetSize() * std::max(width, height);
}

// The wind asset of the first level renderer whose tree has one; a tree without one ends the search
// within its level.
int FindLODGroupWindAsset(const LODGroup& group)
{
    for (int level = 0; level < group.GetLODCount(); ++level)
    {
        for (const LODGroup::LODRenderer& slot : group.GetLOD(level).renderers)
        {
            Renderer* renderer = dynamic_pptr_cast<Renderer>(slot.renderer.ResolveObject());
            Velto::GameObject* gameObject = renderer != nullptr ? renderer->GetGameObjectPtr() : nullptr;
            const Tree* tree = gameObject != nullptr
                ? static_cast<const Tree*>(gameObject->QueryComponentImplementation(kClassIDTree))
                : nullptr;
            if (tree == nullptr)
                continue;
            if (tree->GetSpeedTreeWindAsset().Resolve() != nullptr)
                return tree->GetSpeedTreeWindAsset().GetInstanceID();
            break;
        }
    }
    return 0;
}

int LODDataIndexOf(const TreeIntermediateRenderer& renderer)
{
    if (renderer.GetKind() == TreeIntermediateRenderer::kLODMesh)
        return static_cast<const LODTreeInstanceRenderer&>(renderer).GetLODDataIndex();
    if (renderer.GetKind() == TreeIntermediateRenderer::kBillboard)
        return static_cast<const BillboardTreeInstanceRenderer&>(renderer).GetLODDataIndex();
    return -1;
}

ShaderPropertySheet* NewWindSheet()
{
    return VELTO_NEW(ShaderPropertySheet, kMemTerrain)(kMemTerrain);
}

bool ImposterSupportedNow()
{
    return GetGraphicsCaps().hasRenderToTexture;
}

// The renderer scene's bump allocator is installed only around making and destroying renderers,
// so nothing else ever allocates from it.
class InstalledTreeAllocator
{
public:
    explicit InstalledTreeAllocator(TreeRendererAllocator& allocator)
        : m_Previous(TreeIntermediateRenderer::s_Allocator)
    {
        TreeIntermediateRenderer::s_Allocator = &allocator;
    }
    ~InstalledTreeAllocator() { TreeIntermediateRenderer::s_Allocator = m_Previous; }

private:
    TreeRendererAllocator* m_Previous;
};
} // namespace

TreeRenderer::TreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition)
    : m_Database(nullptr)
    , m_BillboardMaterial(nullptr)
    , m_PropertySheet(VELTO_NEW(ShaderPropertySheet, kMemTerrain)(kMemTerrain))
    , m_TerrainSize(Vector3f::zero)
    , m_Layer(-1)
    , m_TerrainPosition(terrainPosition)
    , m_Root(nullptr)
    , m_BillboardMesh(nullptr)
    , m_MeshTrees(kMemTerrain)
    , m_VisibleBatches(kMemTerrain)
    , m_SingleBillboards(kMemTerrain)
    , m_Imposter(nullptr)
    , m_ColorSpace(GetActiveColorSpace())
    , m_NeedsReload(false)
    , m_TreeToRenderer(kMemTerrain)
    , m_LegacyNodes(kMemTerrain)
    , m_LegacyBounds(kMemTerrain)
    , m_ProbeOffset(-1)
    , m_ProbeCount(0)
    , m_LODGroupManager(nullptr)
    , m_LODNodes(kMemTerrain)
    , m_LODBounds(kMemTerrain)
    , m_LODNodeInfos(kMemTerrain)
{
    bool usable = false;
    for (const TreeDatabase::Prototype& prototype : database.GetPrototypes())
        usable = usable || prototype.m_Type != TreeDatabase::Prototype::kNotUsable;
    if (!usable)
        return;
    m_Database = &database;
    m_TerrainSize = database.GetSourceData().GetHeightmap().GetSize();
    m_Imposter = VELTO_NEW(ImposterRenderTexture, kMemTerrain)(database);

    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kBillboardShaderName) : nullptr;
    if (shader == nullptr)
    {
        ErrorString(kMissingTreeShaders);
        shader = mapper != nullptr ? mapper->FindShader("Diffuse") : nullptr;
    }
    m_BillboardMaterial = Velto::Material::CreateMaterial(shader, kTreeRendererHideFlags);
    const TreeRendererNames& names = TreeRendererPropertyNames();
    if (m_BillboardMaterial != nullptr && m_BillboardMaterial->HasProperty(names.mainTex))
        m_BillboardMaterial->SetTexture(names.mainTex, m_Imposter->GetTexture());

    if (!database.GetPrototypes().empty())
    {
        m_Root = TreeBinaryTreeBuilder::Build(database, m_TerrainPosition, m_TerrainSize, kMaxTreesPerNode);
        PopulateRenderers();
    }
}

TreeRenderer::~TreeRenderer()
{
    ClearRenderers();
    CleanupBillboardMeshes();
    if (m_BillboardMaterial != nullptr)
        DestroySingleObject(m_BillboardMaterial);
    m_BillboardMaterial = nullptr;
    VELTO_DELETE(m_Root, kMemTerrain);
    VELTO_DELETE(m_Imposter, kMemTerrain);
    VELTO_DELETE(m_LODGroupManager, kMemTerrain);
    m_PropertySheet->Release();
}

Vector3f TreeRenderer::GetTreePosition(const TreeInstance& instance) const
{
    return Scale(instance.position, m_TerrainSize) + m_TerrainPosition;
}

AABB TreeRenderer::GetTreeBounds(const TreeInstance& instance) const
{
    const AABB& bounds = m_Database->GetPrototypes()[static_cast<size_t>(instance.prototypeIndex)].m_Bounds;
    const Vector3f scale(instance.widthScale, instance.heightScale, instance.widthScale);
    return AABB(Scale(bounds.m_Center, scale), Scale(bounds.m_Extent, scale));
}

LegacyTreeInstanceRenderer* TreeRenderer::GetLegacyRenderer(int index) const
{
    // Instances removed since the last reload may still have entries.
    if (index < 0 || static_cast<size_t>(index) >= m_TreeToRenderer.size()
        || static_cast<size_t>(index) >= m_Database->GetInstances().size())
        return nullptr;
    // A LOD-group tree's entry names its first LOD node instead.
    const int prototype = m_Database->GetInstances()[static_cast<size_t>(index)].prototypeIndex;
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Database->GetPrototypes();
    if (prototype < 0 || static_cast<size_t>(prototype) >= prototypes.size()
        || prototypes[static_cast<size_t>(prototype)].m_Type != TreeDatabase::Prototype::kLegacyMesh)
        return nullptr;
    const int node = m_TreeToRenderer[static_cast<size_t>(index)];
    return node >= 0 ? static_cast<LegacyTreeInstanceRenderer*>(m_LegacyNodes[static_cast<size_t>(node)].renderer)
                     : nullptr;
}

void TreeRenderer::ClearRenderers()
{
    m_TreeToRenderer.clear();
    {
        InstalledTreeAllocator installed(m_RendererAllocator);
        for (SceneNode& node : m_LegacyNodes)
            static_cast<TreeIntermediateRenderer*>(node.renderer)->Dispose();
        for (SceneNode& node : m_LODNodes)
            static_cast<TreeIntermediateRenderer*>(node.renderer)->Dispose();
    }
    m_LegacyNodes.clear();
    m_LegacyBounds.clear();
    m_LODNodes.clear();
    m_LODBounds.clear();
    m_LODNodeInfos.clear();
    ReleaseLODTreeData();
    m_PrototypeInfos.clear();
    if (m_LODGroupManager != nullptr)
        m_LODGroupManager->ClearInternalArrays();
    m_MeshTrees.clear();
    m_RendererAllocator.Reset();
}

void TreeRenderer::PopulateRenderers()
{
    if (m_Database == nullptr)
        return;
    InitializePrototypeInfos();
    const std::vector<TreeInstance>& instances = m_Database->GetInstances();
    if (m_LODGroupManager != nullptr)
        m_LODGroupManager->ReserveInternalArrays(static_cast<int>(instances.size()) + 1);
    m_TreeToRenderer.resize_initialized(instances.size(), -1);
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const int prototype = instances[i].prototypeIndex;
        if (prototype < 0 || static_cast<size_t>(prototype) >= m_Database->GetPrototypes().size())
            continue;
        const int type = m_Database->GetPrototypes()[static_cast<size_t>(prototype)].m_Type;
        if (type == TreeDatabase::Prototype::kLODGroupTree)
            CreateLODRenderersForTree(static_cast<int>(i));
        else if (type == TreeDatabase::Prototype::kLegacyMesh)
            CreateMeshTreeRendererForTree(static_cast<int>(i));
    }
    for (LODTreeInstanceData& data : m_LODTreeData)
        PrepareWindSheets(data);
}

void TreeRenderer::PrepareWindSheets(LODTreeInstanceData& data)
{
    SpeedTreeWindManager* manager = SpeedTreeWindManager::GetInstancePtr();
    if (manager == nullptr)
        return;
    if (data.fullSheet != nullptr && data.fullSheet->GetPropertyCount() == 0)
        manager->PrepareWindProperties(*data.fullSheet, false);
    if (data.globalOnlySheet != nullptr && data.globalOnlySheet->GetPropertyCount() == 0)
        manager->PrepareWindProperties(*data.globalOnlySheet, true);
}

void TreeRenderer::ReleaseLODTreeData()
{
    SpeedTreeWindManager* manager = SpeedTreeWindManager::GetInstancePtr();
    for (LODTreeInstanceData& data : m_LODTreeData)
    {
        // The pool keeps local winds across trees: this one goes back for the next tree to use.
        if (data.localWind != nullptr && manager != nullptr)
            manager->DeleteLocalWind(data.localWind);
        data.localWind = nullptr;
        if (data.fullSheet != nullptr)
            data.fullSheet->Release();
        if (data.globalOnlySheet != nullptr)
            data.globalOnlySheet->Release();
        data.fullSheet = data.globalOnlySheet = nullptr;
    }
    m_LODTreeData.clear();
}

void TreeRenderer::InitializePrototypeInfos()
{
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Database->GetPrototypes();
    m_PrototypeInfos.assign(prototypes.size(), PrototypeInfo());
    for (size_t p = 0; p < prototypes.size(); ++p)
    {
        m_PrototypeInfos[p].legacyMesh = static_cast<Mesh*>(prototypes[p].m_Mesh);
        if (prototypes[p].m_Type != TreeDatabase::Prototype::kLODGroupTree)
            continue;
        LODGroup* group = dynamic_pptr_cast<LODGroup>(Object::IDToPointer(prototypes[p].m_LODGroup));
        if (group == nullptr)
            continue;
        PrototypeInfo& info = m_PrototypeInfos[p];
        info.isLODGroup = true;
        if (m_LODGroupManager == nullptr)
            m_LODGroupManager = VELTO_NEW(LODGroupManager, kMemTerrain)();
        info.windAsset = FindLODGroupWindAsset(*group);
        if (BillboardRenderer* billboard = prototypes[p].m_BillboardRenderer)
            info.billboardAsset = billboard->GetBillboard();
        for (int level = 0; level < group->GetLODCount(); ++level)
        {
            for (const LODGroup::LODRenderer& slot : group->GetLOD(level).renderers)
            {
                MeshRenderer* renderer = dynamic_pptr_cast<MeshRenderer>(slot.renderer.ResolveObject());
                if (renderer == nullptr)
                    continue;
                auto known = std::find_if(info.renderers.begin(), info.renderers.end(),
                    [&](const RendererLODInfo& entry) { return entry.renderer == renderer->GetInstanceID(); });
                if (known == info.renderers.end())
                {
                    RendererLODInfo entry { renderer->GetInstanceID(), Matrix4x4f::identity, 0 };
                    if (const Velto::Transform* transform = renderer->GetGameObject().QueryComponentTransform())
                        entry.localMatrix.SetTRS(
                            transform->GetLocalPosition(), transform->GetLocalRotation(), transform->GetLocalScale());
                    info.renderers.push_back(entry);
                    known = info.renderers.end() - 1;
                }
                known->lodMask |= 1u << level;
            }
        }
    }
}

void TreeRenderer::CreateLODRenderersForTree(int index)
{
    const TreeInstance& tree = m_Database->GetInstances()[static_cast<size_t>(index)];
    const TreeDatabase::Prototype& prototype = m_Database->GetPrototypes()[static_cast<size_t>(tree.prototypeIndex)];
    LODGroup* group = dynamic_pptr_cast<LODGroup>(Object::IDToPointer(prototype.m_LODGroup));
    if (group == nullptr || m_LODGroupManager == nullptr)
        return;
    m_TreeToRenderer[static_cast<size_t>(index)] = static_cast<int>(m_LODNodes.size());
    const Vector3f position = GetTreePosition(tree);
    const AABB bounds = GetTreeBounds(tree);
    const PrototypeInfo& prototypeInfo = m_PrototypeInfos[static_cast<size_t>(tree.prototypeIndex)];
    const bool billboard = static_cast<BillboardRenderer*>(prototype.m_BillboardRenderer) != nullptr
        && prototypeInfo.billboardAsset != nullptr;
    const int dataIndex = prototypeInfo.windAsset != 0
        ? AddLODTreeData(tree, AABB(bounds.m_Center + position, bounds.m_Extent),
            group->GetLODCount() > (billboard ? 1 : 0), billboard)
        : -1;
    const int groupIndex = m_LODGroupManager->AddLODGroup(*group, position, LODGroupWorldSize(*group, prototype, tree));
    Matrix4x4f matrix;
    prototype.GetTreeInstanceMatrix(matrix, position, tree);
    const std::vector<RendererLODInfo>& infos = m_PrototypeInfos[static_cast<size_t>(tree.prototypeIndex)].renderers;
    for (size_t infoIndex = 0; infoIndex < infos.size(); ++infoIndex)
    {
        const RendererLODInfo& info = infos[infoIndex];
        MeshRenderer* source = dynamic_pptr_cast<MeshRenderer>(Object::IDToPointer(info.renderer));
        if (source == nullptr)
            continue;
        Matrix4x4f placed = matrix;
        placed *= info.localMatrix;
        LODTreeInstanceRenderer* renderer;
        {
            InstalledTreeAllocator installed(m_RendererAllocator);
            renderer = new LODTreeInstanceRenderer(this, index, *source, placed, dataIndex);
        }
        if (renderer == nullptr)
            continue;
        ApplyLightProbe(*renderer, index);
        SceneNode node;
        node.renderer = renderer;
        node.layer = m_Layer;
        node.lodManagerIndex = static_cast<uint16_t>(m_LODGroupManager->GetManagerIndex());
        node.lodGroupIndex = static_cast<uint16_t>(groupIndex);
        node.lodLevelMask = info.lodMask;
        m_LODNodes.push_back(node);
        m_LODNodeInfos.push_back(static_cast<int>(infoIndex));
        AABB world;
        renderer->GetWorldAABB(world);
        m_LODBounds.push_back(world);
    }
    if (billboard)
    {
        const uint32_t lastLevel = 1u << (group->GetLODCount() - 1);
        CreateBillboardRendererForTree(index, dataIndex, bounds, lastLevel);
        SceneNode& node = m_LODNodes.back();
        node.lodManagerIndex = static_cast<uint16_t>(m_LODGroupManager->GetManagerIndex());
        node.lodGroupIndex = static_cast<uint16_t>(groupIndex);
    }
}

void TreeRenderer::UpdateWindAssetPointers()
{
    // A prefab's tree may have been given another wind asset: the records follow their prototype.
    bool changed = false;
    for (size_t p = 0; p < m_PrototypeInfos.size(); ++p)
    {
        if (!m_PrototypeInfos[p].isLODGroup)
            continue;
        const LODGroup* group = dynamic_pptr_cast<LODGroup>(Object::IDToPointer(
            m_Database->GetPrototypes().size() > p ? m_Database->GetPrototypes()[p].m_LODGroup : 0));
        const int asset = group != nullptr ? FindLODGroupWindAsset(*group) : 0;
        changed = changed || asset != m_PrototypeInfos[p].windAsset;
        m_PrototypeInfos[p].windAsset = asset;
    }
    if (!changed)
        return;
    for (LODTreeInstanceData& data : m_LODTreeData)
        if (data.prototypeIndex < m_PrototypeInfos.size())
            data.windAsset = m_PrototypeInfos[data.prototypeIndex].windAsset;
}

void TreeRenderer::UpdateLegacyMeshPointers()
{
    // The renderers hold their prototype's mesh by address: a mesh destroyed or replaced since they
    // were made must not be drawn from there.
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Database->GetPrototypes();
    bool changed = false;
    for (size_t p = 0; p < m_PrototypeInfos.size() && p < prototypes.size(); ++p)
    {
        Mesh* mesh = static_cast<Mesh*>(prototypes[p].m_Mesh);
        changed = changed || mesh != m_PrototypeInfos[p].legacyMesh;
        m_PrototypeInfos[p].legacyMesh = mesh;
    }
    if (!changed)
        return;
    for (SceneNode& node : m_LegacyNodes)
    {
        TreeIntermediateRenderer* renderer = static_cast<TreeIntermediateRenderer*>(node.renderer);
        if (const PrototypeInfo* info = PrototypeInfoOf(*renderer))
            renderer->SetMesh(info->legacyMesh);
    }
}

void TreeRenderer::UpdateBillboardAssetPointers()
{
    // A prefab's billboard may have been given another asset, or lost it, since the renderers were
    // made: they must not keep drawing the old one.
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Database->GetPrototypes();
    bool changed = false;
    for (size_t p = 0; p < m_PrototypeInfos.size() && p < prototypes.size(); ++p)
    {
        if (!m_PrototypeInfos[p].isLODGroup)
            continue;
        const BillboardRenderer* source = prototypes[p].m_BillboardRenderer;
        BillboardAsset* asset = source != nullptr ? static_cast<BillboardAsset*>(source->GetBillboard()) : nullptr;
        changed = changed || asset != m_PrototypeInfos[p].billboardAsset;
        m_PrototypeInfos[p].billboardAsset = asset;
    }
    if (!changed)
        return;
    for (SceneNode& node : m_LODNodes)
    {
        TreeIntermediateRenderer* renderer = static_cast<TreeIntermediateRenderer*>(node.renderer);
        if (renderer->GetKind() != TreeIntermediateRenderer::kBillboard)
            continue;
        if (const PrototypeInfo* info = PrototypeInfoOf(*renderer))
            static_cast<BillboardTreeInstanceRenderer*>(renderer)->SetBillboardAsset(info->billboardAsset);
    }
}

const TreeRenderer::PrototypeInfo* TreeRenderer::PrototypeInfoOf(const TreeIntermediateRenderer& renderer) const
{
    const std::vector<TreeInstance>& instances = m_Database->GetInstances();
    const size_t tree = static_cast<size_t>(renderer.GetTreeIndex());
    if (tree >= instances.size())
        return nullptr;
    const size_t prototype = static_cast<size_t>(instances[tree].prototypeIndex);
    return prototype < m_PrototypeInfos.size() ? &m_PrototypeInfos[prototype] : nullptr;
}

int TreeRenderer::AddLODTreeData(const TreeInstance& tree, const AABB& bounds, bool meshLevels, bool billboard)
{
    LODTreeInstanceData data;
    data.prototypeIndex = static_cast<uint16_t>(tree.prototypeIndex);
    data.bounds = bounds;
    data.windAsset = m_PrototypeInfos[static_cast<size_t>(tree.prototypeIndex)].windAsset;
    if (meshLevels)
        data.fullSheet = NewWindSheet();
    if (billboard)
        data.globalOnlySheet = NewWindSheet();
    m_LODTreeData.push_back(data);
    return static_cast<int>(m_LODTreeData.size()) - 1;
}

void TreeRenderer::CreateBillboardRendererForTree(int index, int lodDataIndex, const AABB& bounds, uint32_t lodMask)
{
    const TreeInstance& tree = m_Database->GetInstances()[static_cast<size_t>(index)];
    const TreeDatabase::Prototype& prototype = m_Database->GetPrototypes()[static_cast<size_t>(tree.prototypeIndex)];
    const BillboardRenderer& source = *static_cast<BillboardRenderer*>(prototype.m_BillboardRenderer);
    BillboardAsset* asset = m_PrototypeInfos[static_cast<size_t>(tree.prototypeIndex)].billboardAsset;
    Matrix4x4f matrix;
    matrix.SetTranslate(GetTreePosition(tree));
    BillboardTreeInstanceRenderer* renderer;
    {
        InstalledTreeAllocator installed(m_RendererAllocator);
        renderer = new BillboardTreeInstanceRenderer(this, index, lodDataIndex, source.GetUseLightProbes() != 0,
            tree.widthScale * prototype.m_Scale.x, tree.heightScale * prototype.m_Scale.y, tree.rotation);
    }
    if (renderer == nullptr)
        return;
    renderer->Initialize(
        matrix, bounds, asset->GetMaterial(), 0, source.GetShadowCastingMode(), source.GetReceiveShadows());
    renderer->SetBillboardAsset(asset);
    ApplyLightProbe(*renderer, index);
    SceneNode node;
    node.renderer = renderer;
    node.layer = m_Layer;
    node.lodLevelMask = lodMask;
    m_LODNodes.push_back(node);
    m_LODNodeInfos.push_back(-1);
    AABB world;
    renderer->GetWorldAABB(world);
    m_LODBounds.push_back(world);
}

void TreeRenderer::CreateMeshTreeRendererForTree(int index)
{
    const TreeInstance& tree = m_Database->GetInstances()[static_cast<size_t>(index)];
    const TreeDatabase::Prototype& prototype = m_Database->GetPrototypes()[static_cast<size_t>(tree.prototypeIndex)];
    Matrix4x4f matrix;
    matrix.SetTranslate(GetTreePosition(tree));
    LegacyTreeInstanceRenderer* renderer;
    {
        InstalledTreeAllocator installed(m_RendererAllocator);
        renderer = new LegacyTreeInstanceRenderer(
            this, index, static_cast<Mesh*>(prototype.m_Mesh), prototype.m_Materials, matrix, GetTreeBounds(tree));
    }
    if (renderer == nullptr)
        return;
    ApplyLightProbe(*renderer, index);
    m_TreeToRenderer[static_cast<size_t>(index)] = static_cast<int>(m_LegacyNodes.size());
    SceneNode node;
    node.renderer = renderer;
    node.layer = m_Layer;
    node.removalPending = false;
    m_LegacyNodes.push_back(node);
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    m_LegacyBounds.push_back(bounds);
}

void TreeRenderer::ApplyLightProbe(BaseRenderer& renderer, int treeIndex) const
{
    if (!renderer.GetUseLightProbes())
        return;
    // A terrain with baked probes gives every tree one probe of its own.
    renderer.SetLightProbeIndex(m_ProbeOffset >= 0 && treeIndex < m_ProbeCount ? m_ProbeOffset + treeIndex : -1);
}

void TreeRenderer::UpdateProbeIndex(int offset, int count)
{
    if (offset == m_ProbeOffset && count == m_ProbeCount)
        return;
    m_ProbeOffset = offset;
    m_ProbeCount = count;
    for (dynamic_array<SceneNode>* nodes : { &m_LegacyNodes, &m_LODNodes })
        for (SceneNode& node : *nodes)
        {
            TreeIntermediateRenderer* renderer = static_cast<TreeIntermediateRenderer*>(node.renderer);
            ApplyLightProbe(*renderer, renderer->GetTreeIndex());
        }
}

void TreeRenderer::CollectTreeRenderers(dynamic_array<SceneNode, 4>& nodes, dynamic_array<AABB, 4>& bounds)
{
    for (int tree : m_MeshTrees)
    {
        const int node = m_TreeToRenderer[static_cast<size_t>(tree)];
        // A tree scaled to nothing keeps its renderer but is never drawn; one removed since the
        // last reload is not drawn either.
        if (node < 0 || static_cast<size_t>(tree) >= m_Database->GetInstances().size()
            || HasZeroScale(m_Database->GetInstances()[static_cast<size_t>(tree)]))
            continue;
        nodes.push_back(m_LegacyNodes[static_cast<size_t>(node)]);
        bounds.push_back(m_LegacyBounds[static_cast<size_t>(node)]);
    }
    for (size_t i = 0; i < m_LODNodes.size(); ++i)
    {
        const int tree = static_cast<TreeIntermediateRenderer*>(m_LODNodes[i].renderer)->GetTreeIndex();
        if (static_cast<size_t>(tree) >= m_Database->GetInstances().size()
            || HasZeroScale(m_Database->GetInstances()[static_cast<size_t>(tree)]))
            continue;
        nodes.push_back(m_LODNodes[i]);
        bounds.push_back(m_LODBounds[i]);
    }
    // A new frame: each tree's wind is ticked again, once, by the first of its renderers culled.
    for (LODTreeInstanceData& data : m_LODTreeData)
        data.flags = 0;
}

void TreeRenderer::WillRenderTrees(const IndexList& visible, const SceneNode* nodes, dynamic_array<uint8_t>& processed)
{
    for (int entry = 0; entry < visible.size; ++entry)
    {
        const int index = visible[entry];
        if (index < 0 || static_cast<size_t>(index) >= processed.size() || processed[static_cast<size_t>(index)])
            continue;
        processed[static_cast<size_t>(index)] = 1;
        TreeIntermediateRenderer* renderer = static_cast<TreeIntermediateRenderer*>(nodes[index].renderer);
        if (renderer == nullptr)
            continue;
        if (renderer->GetKind() == TreeIntermediateRenderer::kLODMesh)
            static_cast<LODTreeInstanceRenderer*>(renderer)->UpdateWind();
        else if (renderer->GetKind() == TreeIntermediateRenderer::kBillboard)
            static_cast<BillboardTreeInstanceRenderer*>(renderer)->UpdateWind();
    }
}

TreeRenderer::WindProperties TreeRenderer::ComputeWindProperties(int lodDataIndex, bool globalOnly)
{
    const WindProperties none = { nullptr, false, 0.0f };
    SpeedTreeWindManager* manager = SpeedTreeWindManager::GetInstancePtr();
    if (lodDataIndex < 0 || static_cast<size_t>(lodDataIndex) >= m_LODTreeData.size() || manager == nullptr)
        return none;
    LODTreeInstanceData& data = m_LODTreeData[static_cast<size_t>(lodDataIndex)];
    SpeedTreeWindAsset* asset = dynamic_pptr_cast<SpeedTreeWindAsset>(Object::IDToPointer(data.windAsset));
    if (asset == nullptr)
        return none;
    if ((data.flags & LODTreeInstanceData::kWindComputed) == 0)
    {
        const SpeedTreeWind* wind = manager->TickWind(data.times, data.localWind, data.bounds, asset);
        data.flags = LODTreeInstanceData::kWindComputed | (wind != nullptr ? LODTreeInstanceData::kWindPresent : 0);
        if (data.fullSheet != nullptr)
            manager->FillWindProperties(*data.fullSheet, false, wind, data.times);
        if (data.globalOnlySheet != nullptr)
            manager->FillWindProperties(*data.globalOnlySheet, true, wind, data.times);
    }
    return { globalOnly ? data.globalOnlySheet : data.fullSheet, (data.flags & LODTreeInstanceData::kWindPresent) != 0,
        data.times.m_Times[0] };
}

void TreeRenderer::InjectTree(const TreeInstance& instance)
{
    if (m_Database == nullptr)
        return;
    m_TreeToRenderer.push_back(-1);
    const int index = m_Database->GetInstanceCount() - 1;
    const int prototype = instance.prototypeIndex;
    if (prototype < 0 || static_cast<size_t>(prototype) >= m_Database->GetPrototypes().size())
        return;
    const int type = m_Database->GetPrototypes()[static_cast<size_t>(prototype)].m_Type;
    if (type == TreeDatabase::Prototype::kLODGroupTree)
    {
        if (m_PrototypeInfos.size() != m_Database->GetPrototypes().size())
            InitializePrototypeInfos();
        CreateLODRenderersForTree(index);
        if (!m_LODTreeData.empty())
            PrepareWindSheets(m_LODTreeData.back());
        return;
    }
    if (type != TreeDatabase::Prototype::kLegacyMesh)
        return;
    if (m_Root == nullptr
        || !TreeBinaryTreeBuilder::AddLastTree(*m_Root, m_TerrainPosition, m_TerrainSize, kMaxTreesPerNode))
    {
        m_VisibleBatches.clear();
        VELTO_DELETE(m_Root, kMemTerrain);
        m_Root = TreeBinaryTreeBuilder::Build(*m_Database, m_TerrainPosition, m_TerrainSize, kMaxTreesPerNode);
    }
    CreateMeshTreeRendererForTree(index);
}

void TreeRenderer::UpdateLODTree(int index)
{
    const size_t first = static_cast<size_t>(m_TreeToRenderer[static_cast<size_t>(index)]);
    if (first >= m_LODNodes.size()
        || static_cast<TreeIntermediateRenderer*>(m_LODNodes[first].renderer)->GetTreeIndex() != index)
        return;
    const TreeInstance& tree = m_Database->GetInstances()[static_cast<size_t>(index)];
    const TreeDatabase::Prototype& prototype = m_Database->GetPrototypes()[static_cast<size_t>(tree.prototypeIndex)];
    LODGroup* group = dynamic_pptr_cast<LODGroup>(Object::IDToPointer(prototype.m_LODGroup));
    const Vector3f position = GetTreePosition(tree);
    if (group != nullptr)
    {
        m_LODGroupManager->UpdateLODGroupParameters(
            m_LODNodes[first].lodGroupIndex, *group, position, LODGroupWorldSize(*group, prototype, tree));
    }
    const AABB bounds = GetTreeBounds(tree);
    const int dataIndex = LODDataIndexOf(*static_cast<TreeIntermediateRenderer*>(m_LODNodes[first].renderer));
    if (dataIndex >= 0 && static_cast<size_t>(dataIndex) < m_LODTreeData.size())
        m_LODTreeData[static_cast<size_t>(dataIndex)].bounds = AABB(bounds.m_Center + position, bounds.m_Extent);
    Matrix4x4f matrix;
    prototype.GetTreeInstanceMatrix(matrix, position, tree);
    const std::vector<RendererLODInfo>& infos = m_PrototypeInfos[static_cast<size_t>(tree.prototypeIndex)].renderers;
    for (size_t node = first; node < m_LODNodes.size(); ++node)
    {
        TreeIntermediateRenderer* base = static_cast<TreeIntermediateRenderer*>(m_LODNodes[node].renderer);
        if (base->GetTreeIndex() != index)
            break;
        if (base->GetKind() == TreeIntermediateRenderer::kBillboard)
        {
            // A billboard keeps its translation until the next reload.
            const Matrix4x4f kept = base->GetTransformInfo().worldMatrix;
            m_LODBounds[node] = base->UpdateTransform(kept, bounds);
            continue;
        }
        LODTreeInstanceRenderer* renderer = static_cast<LODTreeInstanceRenderer*>(base);
        Matrix4x4f placed = matrix;
        placed *= infos[static_cast<size_t>(m_LODNodeInfos[node])].localMatrix;
        const AABB local
            = renderer->GetMesh() != nullptr ? renderer->GetMesh()->GetBounds() : AABB(Vector3f::zero, Vector3f::zero);
        m_LODBounds[node] = renderer->UpdateTransform(placed, local);
    }
}

void TreeRenderer::TreeUpdated(int index)
{
    if (m_Database == nullptr || index < 0 || static_cast<size_t>(index) >= m_TreeToRenderer.size()
        || static_cast<size_t>(index) >= m_Database->GetInstances().size())
        return;
    const int prototype = m_Database->GetInstances()[static_cast<size_t>(index)].prototypeIndex;
    if (m_TreeToRenderer[static_cast<size_t>(index)] >= 0 && prototype >= 0
        && static_cast<size_t>(prototype) < m_PrototypeInfos.size()
        && m_PrototypeInfos[static_cast<size_t>(prototype)].isLODGroup)
    {
        UpdateLODTree(index);
        return;
    }
    LegacyTreeInstanceRenderer* renderer = GetLegacyRenderer(index);
    if (renderer == nullptr)
        return;
    const TreeInstance& tree = m_Database->GetInstances()[static_cast<size_t>(index)];
    const int node = m_TreeToRenderer[static_cast<size_t>(index)];
    const AABB bounds = renderer->UpdateTransform(renderer->GetTransformInfo().worldMatrix, GetTreeBounds(tree));
    m_LegacyBounds[static_cast<size_t>(node)] = bounds;
}

void TreeRenderer::ReloadTrees(int maxTreesPerNode)
{
    if (m_Database != nullptr)
    {
        CleanupBillboardMeshes();
        VELTO_DELETE(m_Root, kMemTerrain);
        m_Root = TreeBinaryTreeBuilder::Build(*m_Database, m_TerrainPosition, m_TerrainSize, maxTreesPerNode);
    }
    m_VisibleBatches.clear();
    m_MeshTrees.clear();
    m_NeedsReload = true;
}

void TreeRenderer::CleanupBillboardMeshes()
{
    for (TreeBinaryTree* node : m_VisibleBatches)
    {
        node->DestroyBatchMesh();
        node->m_BatchState = 0;
    }
    m_VisibleBatches.clear();
    DestroyTreeRendererMesh(m_BillboardMesh);
}

void TreeRenderer::ReplaceImposter()
{
    VELTO_DELETE(m_Imposter, kMemTerrain);
    m_Imposter = VELTO_NEW(ImposterRenderTexture, kMemTerrain)(*m_Database);
    const TreeRendererNames& names = TreeRendererPropertyNames();
    if (m_BillboardMaterial != nullptr && m_BillboardMaterial->HasProperty(names.mainTex))
        m_BillboardMaterial->SetTexture(names.mainTex, m_Imposter->GetTexture());
}

void TreeRenderer::Render(Camera& camera, const dynamic_array<const SharedLightData*>& lights, float treeDistance,
    float billboardDistance, float crossFadeLength, int, int layer)
{
    if (m_Database == nullptr)
        return;
    if (m_NeedsReload)
    {
        ClearRenderers();
        PopulateRenderers();
        m_NeedsReload = false;
    }
    else
    {
        UpdateWindAssetPointers();
        UpdateBillboardAssetPointers();
        UpdateLegacyMeshPointers();
    }
    // The LOD-group trees choose their levels as the scene's groups do this frame.
    if (m_LODGroupManager != nullptr)
    {
        const LODGroupManager& scene = ::GetLODGroupManager();
        m_LODGroupManager->SetLODBias(scene.GetLODBias());
        m_LODGroupManager->SetMaximumLODLevel(scene.GetMaximumLODLevel());
    }
    if (layer != m_Layer)
        for (dynamic_array<SceneNode>* nodes : { &m_LegacyNodes, &m_LODNodes })
            for (SceneNode& node : *nodes)
                node.layer = layer;
    m_Layer = layer;

    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    if (m_Root == nullptr)
    {
        m_MeshTrees.clear();
        return;
    }
    if (ImposterSupportedNow() != m_Imposter->IsSupported())
        ReplaceImposter();

    const bool imposters = m_Imposter->IsSupported();
    float billboardStart;
    float fade;
    if (imposters)
    {
        billboardStart = std::min(billboardDistance, treeDistance);
        fade = std::min(std::max(crossFadeLength, 0.0f), treeDistance - billboardStart);
    }
    else
    {
        // Without pictures of the trees nothing is drawn past the billboard distance.
        treeDistance = billboardStart = billboardDistance;
        fade = 0.0f;
    }
    const float fadeEnd = billboardStart + fade;

    const Vector3f cameraPosition = camera.GetPosition();
    if (GetActiveColorSpace() != m_ColorSpace)
    {
        m_ColorSpace = GetActiveColorSpace();
        CleanupBillboardMeshes();
    }
    for (TreeBinaryTree* node : m_VisibleBatches)
        if (node->m_BatchState == 1)
            node->m_BatchState = -1;
    dynamic_array<TreeBinaryTree*> previous(m_VisibleBatches);
    m_VisibleBatches.clear();
    m_MeshTrees.clear();
    m_SingleBillboards.clear();

    RenderRecurse(m_Root, planes, cameraPosition, fadeEnd * fadeEnd, treeDistance * treeDistance);

    for (TreeBinaryTree* node : previous)
    {
        if (node->m_BatchState == -1)
        {
            node->DestroyBatchMesh();
            node->m_BatchState = 0;
        }
    }
    const std::vector<TreeInstance>& instances = m_Database->GetInstances();
    std::stable_sort(m_SingleBillboards.begin(), m_SingleBillboards.end(),
        [&](int a, int b)
        {
            return instances[static_cast<size_t>(a)].cameraDistanceSquared
                > instances[static_cast<size_t>(b)].cameraDistanceSquared;
        });

    const TreeRendererNames& names = TreeRendererPropertyNames();
    ShaderPropertySheet& globals = GetSharedPassContext().properties;
    const size_t lit = std::min<size_t>(4, lights.size());
    for (size_t k = 0; k < lit; ++k)
    {
        // The light's own data: a light made in code has no game object to ask.
        const SharedLightData& light = *lights[k];
        const Vector3f forward = light.GetDirection();
        globals.SetVector(names.lightDirections[k], Vector4f(-forward.x, -forward.y, -forward.z, 0.0f));
        const ColorRGBAf& color = light.m_Color;
        globals.SetVector(names.lightColors[k], Vector4f(color.r, color.g, color.b, color.a));
    }
    for (size_t k = lit; k < 4; ++k)
        globals.SetVector(names.lightColors[k], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));

    if (imposters && m_Imposter->UpdateImposters(camera) && m_BillboardMaterial != nullptr
        && m_BillboardMaterial->HasProperty(names.mainTex))
        m_BillboardMaterial->SetTexture(names.mainTex, m_Imposter->GetTexture());
    UpdateShaderProps(camera, treeDistance * treeDistance);

    for (TreeBinaryTree* node : m_VisibleBatches)
        if (node->m_BatchMesh != nullptr)
            AddBillboardMeshRenderer(camera, *node->m_BatchMesh, layer);
    if (imposters && !m_SingleBillboards.empty())
    {
        if (m_BillboardMesh == nullptr)
        {
            m_BillboardMesh = CreateTreeRendererMesh("tree billboard");
            m_BillboardMesh->MarkDynamic();
        }
        GenerateBillboardMesh(*m_BillboardMesh, m_SingleBillboards, true);
        AddBillboardMeshRenderer(camera, *m_BillboardMesh, layer);
    }
    UpdateMeshTrees(camera, fade, fadeEnd, layer);
}

void TreeRenderer::AddBillboardMeshRenderer(Camera& camera, Mesh& mesh, int layer)
{
    MeshIntermediateRenderer* renderer = AddMeshIntermediateRenderer(Matrix4x4f::identity, &mesh,
        PPtr<Velto::Material>(m_BillboardMaterial), layer, kShadowCastingOn, true, 0, &camera);
    if (renderer != nullptr)
        renderer->CopyCustomPropertiesFrom(*m_PropertySheet);
}

void TreeRenderer::UpdateMeshTrees(const Camera& camera, float fade, float fadeEnd, int layer)
{
    const std::vector<TreeInstance>& instances = m_Database->GetInstances();
    const float fadeEndSquared = fadeEnd * fadeEnd;
    int* kept = std::remove_if(m_MeshTrees.begin(), m_MeshTrees.end(),
        [&](int tree)
        {
            return m_TreeToRenderer[static_cast<size_t>(tree)] < 0
                || instances[static_cast<size_t>(tree)].cameraDistanceSquared >= fadeEndSquared;
        });
    m_MeshTrees.resize_uninitialized(static_cast<size_t>(kept - m_MeshTrees.begin()));

    TimeManager* time = GetTimeManagerPtr();
    const float now = time != nullptr ? static_cast<float>(time->GetTimeSinceSceneLoad()) : 0.0f;
    float unused = 0.0f;
    float squashDepth = 1.0f;
    if (m_Imposter->IsSupported())
        m_Imposter->GetBillboardParams(unused, squashDepth);
    const Velto::Transform* cameraTransform = camera.GetGameObject().QueryComponentTransform();
    const Vector3f forward = cameraTransform != nullptr
        ? cameraTransform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f))
        : Vector3f(0.0f, 0.0f, 1.0f);
    const TreeRendererNames& names = TreeRendererPropertyNames();
    for (int index : m_MeshTrees)
    {
        const TreeInstance& tree = instances[static_cast<size_t>(index)];
        const TreeDatabase::Prototype& prototype
            = m_Database->GetPrototypes()[static_cast<size_t>(tree.prototypeIndex)];
        const float distance = std::sqrt(tree.cameraDistanceSquared);
        float t = 1.0f;
        if (std::fabs(fade) > 0.000001f)
        {
            const float u = std::min(std::max((fadeEnd - distance) / fade, 0.0f), 1.0f);
            t = 3.0f * u * u - 2.0f * u * u * u;
        }
        const Vector3f position = GetTreePosition(tree);
        const Vector3f& extents = prototype.m_Bounds.m_Extent;
        const AABB box(
            position, Vector3f(tree.widthScale * extents.x, tree.heightScale * extents.y, tree.widthScale * extents.z));
        const ColorRGBA32 color(static_cast<uint8_t>((tree.color.r * (tree.lightmapColor.r + 1)) >> 8),
            static_cast<uint8_t>((tree.color.g * (tree.lightmapColor.g + 1)) >> 8),
            static_cast<uint8_t>((tree.color.b * (tree.lightmapColor.b + 1)) >> 8),
            static_cast<uint8_t>((tree.color.a * (tree.lightmapColor.a + 1)) >> 8));

        const float bend = t * prototype.m_BendFactor;
        const Vector4f force = ComputeTreeWindForce(box);
        Vector3f axis(force.z, 0.0f, -force.x);
        float axisLength = Magnitude(axis);
        if (axisLength <= 0.00001f)
        {
            axisLength = 0.0f;
            axis = Vector3f(0.0f, 0.0f, 1.0f);
        }
        else
        {
            axis = axis / axisLength;
        }
        const float nx = PerlinNoise::Noise(position.x * 0.22f - now * 4.7f, position.x * 9.005f);
        const float nz = PerlinNoise::Noise(position.z * 0.22f - now * 4.3f, position.z * 9.005f);
        const float r = bend * kDegreesToRadians * force.w;
        const Quaternionf sway = EulerToQuaternion(
            Vector3f((nx + 0.69f) / 1.483f * 0.7f * r, 0.0f, (nz + 0.69f) / 1.483f * 0.5f * r), math::kOrderZXY);
        const Quaternionf lean = AxisAngleToQuaternion(axis, bend * 7.0f * kDegreesToRadians * axisLength);
        Matrix4x4f bendMatrix;
        bendMatrix.SetTRS(Vector3f::zero, lean * sway, Vector3f::one);

        LegacyTreeInstanceRenderer* renderer = GetLegacyRenderer(index);
        ShaderPropertySheet* sheet = renderer->GetCustomProperties();
        if (sheet == nullptr)
        {
            sheet = VELTO_NEW(ShaderPropertySheet, kMemTerrain)(kMemTerrain);
            renderer->SetCustomProperties(sheet);
            sheet->Release();
        }
        sheet->Clear(true);
        sheet->ReservePropertyCount(6);
        sheet->SetMatrix(names.bendTree, bendMatrix);
        const ColorRGBAf tint(color);
        sheet->SetVector(names.instanceColor, Vector4f(tint.r, tint.g, tint.b, tint.a));
        const Vector3f scale = Scale(Vector3f(tree.widthScale, tree.heightScale, tree.widthScale), prototype.m_Scale);
        sheet->SetVector(names.instanceScale, Vector4f(scale.x, scale.y, scale.z, 1.0f));
        sheet->SetVector(names.squashNormal,
            Vector4f(
                forward.x, forward.y, forward.z, tree.widthScale * prototype.m_BillboardWidth * 0.5f * squashDepth));
        sheet->SetFloat(names.squashAmount, t + (1.0f - t) * 0.04f);
        sheet->SetVector(names.wind, force);
        sheet->ComputeHash();
        renderer->Update(t >= 1.0f);
        m_LegacyNodes[static_cast<size_t>(m_TreeToRenderer[static_cast<size_t>(index)])].layer = layer;
    }
}

void TreeRenderer::RenderRecurse(
    TreeBinaryTree* node, const Plane* planes, const Vector3f& camera, float fadeEndSquared, float treeDistanceSquared)
{
    if (node == nullptr)
        return;
    const float horizontal = HorizontalDistanceSquared(camera, node->m_Bounds);
    if (horizontal > treeDistanceSquared)
        return;
    if (!node->IsLeaf())
    {
        // Far side first, so batches are handed over far to near.
        const bool cameraPositive = Dot(node->m_SplitPlane.normal, camera) + node->m_SplitPlane.distance > 0.0f;
        TreeBinaryTree* far = cameraPositive ? node->m_Right : node->m_Left;
        TreeBinaryTree* near = cameraPositive ? node->m_Left : node->m_Right;
        RenderRecurse(far, planes, camera, fadeEndSquared, treeDistanceSquared);
        RenderRecurse(near, planes, camera, fadeEndSquared, treeDistanceSquared);
        return;
    }
    std::vector<TreeInstance>& instances = m_Database->GetInstances();
    if (horizontal <= fadeEndSquared)
    {
        for (uint32_t index : node->m_Trees)
        {
            TreeInstance& tree = instances[index];
            const Vector3f position = GetTreePosition(tree);
            const float dx = position.x - camera.x;
            const float dz = position.z - camera.z;
            tree.cameraDistanceSquared = dx * dx + dz * dz;
            if (tree.cameraDistanceSquared >= treeDistanceSquared)
                continue;
            if (tree.cameraDistanceSquared < fadeEndSquared)
            {
                m_MeshTrees.push_back(static_cast<int>(index));
                continue;
            }
            AABB bounds = GetTreeBounds(tree);
            bounds.m_Center += position;
            if (IntersectAABBFrustumFull(bounds, planes))
                m_SingleBillboards.push_back(static_cast<int>(index));
        }
        return;
    }
    if (!IntersectAABBFrustumFull(AABB(node->m_Bounds), planes))
        return;
    node->m_CurrentRegion = TreeCameraRegion(node->m_Bounds, camera);
    RenderBatch(*node);
    if (node->m_CurrentRegion != node->m_SortRegion)
    {
        node->m_SortRegion = node->m_CurrentRegion;
        SortBatchIndices(*node);
    }
}

void TreeRenderer::RenderBatch(TreeBinaryTree& node)
{
    if (node.m_BatchState == 0)
    {
        node.DestroyBatchMesh();
        node.m_BatchMesh = CreateTreeRendererMesh("tree billboard");
        GenerateBillboardMesh(*node.m_BatchMesh, node.m_Trees, false);
        node.m_SortRegion = -1;
    }
    node.m_BatchState = 1;
    m_VisibleBatches.push_back(&node);
}

void TreeRenderer::SortBatchIndices(TreeBinaryTree& node)
{
    if (node.m_BatchMesh == nullptr)
        return;
    std::vector<uint32_t> order;
    SortTreesForRegion(*m_Database, node.m_Trees, node.m_SortRegion, order);
    std::vector<uint16_t> indices;
    indices.reserve(order.size() * 6);
    for (uint32_t place : order)
    {
        const uint16_t base = static_cast<uint16_t>(4 * place);
        const uint16_t quad[6] = { base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
            static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 3) };
        indices.insert(indices.end(), quad, quad + 6);
    }
    node.m_BatchMesh->SetIndices(indices.data(), static_cast<unsigned>(indices.size()), 0, kPrimitiveTriangles);
}

void TreeRenderer::UpdateShaderProps(const Camera& camera, float treeDistanceSquared)
{
    if (!m_Imposter->IsSupported())
        return;
    const Matrix4x4f& axes = m_Imposter->GetCameraMatrix();
    float lean = 0.0f;
    float depth = 0.0f;
    m_Imposter->GetBillboardParams(lean, depth);
    const Vector3f right = axes.GetAxisX();
    const Vector3f up = axes.GetAxisY();
    const Vector3f front = axes.GetAxisZ();
    const Vector3f position = camera.GetPosition();
    const TreeRendererNames& names = TreeRendererPropertyNames();
    m_PropertySheet->Clear(true);
    m_PropertySheet->ReservePropertyCount(5);
    m_PropertySheet->SetVector(names.cameraRight, Vector4f(right.x, right.y, right.z, 0.0f));
    m_PropertySheet->SetVector(names.cameraUp, Vector4f(up.x, up.y, up.z, depth));
    m_PropertySheet->SetVector(names.cameraFront, Vector4f(front.x, front.y, front.z, 0.0f));
    m_PropertySheet->SetVector(names.cameraPos, Vector4f(position.x, position.y, position.z, lean));
    m_PropertySheet->SetVector(names.distances, Vector4f(treeDistanceSquared, 0.0f, 0.0f, 0.0f));
    m_PropertySheet->ComputeHash();
}

void TreeRenderer::FillBillboardVertices(const TreeInstance& tree, BillboardVertex* out, MinMaxAABB& bounds) const
{
    const TreeDatabase::Prototype& prototype = m_Database->GetPrototypes()[static_cast<size_t>(tree.prototypeIndex)];
    const Vector3f position = GetTreePosition(tree);
    const ColorRGBAf tint = ColorRGBAf(tree.color) * ColorRGBAf(tree.lightmapColor);
    ColorRGBAf linear = tint;
    if (m_ColorSpace == kLinearColorSpace)
        linear = ColorRGBAf(GammaToLinearSpace(tint.r), GammaToLinearSpace(tint.g), GammaToLinearSpace(tint.b), tint.a);
    const ColorRGBA32 color(linear);
    const float ws = tree.widthScale * prototype.m_Scale.x;
    const float hs = tree.heightScale * prototype.m_Scale.y;
    const float h = prototype.m_BoundsHeight;
    const float top = prototype.m_BoundsTop;
    const float w = prototype.m_BillboardWidth;
    const float s = std::max(h, w);
    const float pad = (s - h) * 0.5f;
    float u0 = 0.0f;
    float u1 = 1.0f;
    const std::vector<Rectf>& areas = m_Imposter->GetAreas();
    if (static_cast<size_t>(tree.prototypeIndex) < areas.size())
    {
        const Rectf& area = areas[static_cast<size_t>(tree.prototypeIndex)];
        u0 = area.x;
        u1 = area.x + area.width;
    }
    const float below = -hs * (h - top + pad);
    const float above = hs * (top + pad);
    const Vector2f uv0[4] = { Vector2f(u0, -s * ws * 0.5f), Vector2f(u1, -s * ws * 0.5f), Vector2f(u0, s * ws * 0.5f),
        Vector2f(u1, s * ws * 0.5f) };
    const Vector2f uv1[4] = { Vector2f(-w * ws * 0.5f, below), Vector2f(w * ws * 0.5f, below),
        Vector2f(-w * ws * 0.5f, above), Vector2f(w * ws * 0.5f, above) };
    for (int corner = 0; corner < 4; ++corner)
    {
        out[corner].position = position;
        out[corner].color = color;
        out[corner].uv0 = uv0[corner];
        out[corner].uv1 = uv1[corner];
    }
    const AABB box(
        position + Vector3f(0.0f, (top - h * 0.5f) * hs, 0.0f), Vector3f(w * ws * 0.5f, h * hs * 0.5f, w * ws * 0.5f));
    bounds.Encapsulate(box);
}

void TreeRenderer::WriteBillboardMesh(Mesh& mesh, const std::vector<BillboardVertex>& vertices,
    const MinMaxAABB& bounds, unsigned count, bool withIndices) const
{
    const unsigned vertexCount = count * 4;
    mesh.Clear(true);
    mesh.ResizeVertices(vertexCount, kBillboardChannels);
    if (vertexCount > 0)
    {
        std::vector<Vector3f> positions(vertexCount);
        std::vector<ColorRGBA32> colors(vertexCount);
        std::vector<Vector2f> uv0(vertexCount);
        std::vector<Vector2f> uv1(vertexCount);
        for (unsigned v = 0; v < vertexCount; ++v)
        {
            positions[v] = vertices[v].position;
            colors[v] = vertices[v].color;
            uv0[v] = vertices[v].uv0;
            uv1[v] = vertices[v].uv1;
        }
        mesh.SetVertices(positions.data(), vertexCount);
        mesh.SetColors(colors.data(), vertexCount);
        mesh.SetUv(0, uv0.data(), vertexCount);
        mesh.SetUv(1, uv1.data(), vertexCount);
    }
    if (withIndices)
    {
        std::vector<uint16_t> indices;
        indices.reserve(count * 6);
        for (unsigned i = 0; i < count; ++i)
        {
            const uint16_t base = static_cast<uint16_t>(4 * i);
            const uint16_t quad[6] = { base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 3) };
            indices.insert(indices.end(), quad, quad + 6);
        }
        mesh.SetIndices(indices.data(), static_cast<unsigned>(indices.size()), 0, kPrimitiveTriangles);
    }
    mesh.SetBounds(bounds.IsValid() ? AABB(bounds) : AABB(Vector3f::zero, Vector3f::zero));
    mesh.SetChannelsDirty(kBillboardChannels, withIndices);
}

void TreeRenderer::GenerateBillboardMesh(Mesh& mesh, const dynamic_array<int>& trees, bool withIndices) const
{
    std::vector<BillboardVertex> vertices(trees.size() * 4);
    MinMaxAABB bounds;
    for (size_t i = 0; i < trees.size(); ++i)
        FillBillboardVertices(m_Database->GetInstances()[static_cast<size_t>(trees[i])], &vertices[i * 4], bounds);
    WriteBillboardMesh(mesh, vertices, bounds, static_cast<unsigned>(trees.size()), withIndices);
}

void TreeRenderer::GenerateBillboardMesh(Mesh& mesh, const std::vector<uint32_t>& trees, bool withIndices) const
{
    std::vector<BillboardVertex> vertices(trees.size() * 4);
    MinMaxAABB bounds;
    for (size_t i = 0; i < trees.size(); ++i)
        FillBillboardVertices(m_Database->GetInstances()[trees[i]], &vertices[i * 4], bounds);
    WriteBillboardMesh(mesh, vertices, bounds, static_cast<unsigned>(trees.size()), withIndices);
}
