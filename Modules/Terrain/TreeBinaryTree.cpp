#include "Modules/Terrain/TreeBinaryTree.h"

#include "Modules/Terrain/TreeDatabase.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
Vector3f TreeWorldPosition(const TreeInstance& tree, const Vector3f& position, const Vector3f& size)
{
    return Scale(tree.position, size) + position;
}

bool OnPositiveSide(const Plane& plane, const Vector3f& point)
{
    return Dot(plane.normal, point) + plane.distance > 0.0f;
}
} // namespace

TreeBinaryTree::TreeBinaryTree(TreeDatabase* database)
    : m_Database(database)
    , m_BatchMesh(nullptr)
    , m_SortRegion(0)
    , m_CurrentRegion(0)
    , m_BatchState(0)
    , m_SplitPlane(Vector3f::zero, 0.0f)
    , m_Left(nullptr)
    , m_Right(nullptr)
{
}

TreeBinaryTree::~TreeBinaryTree()
{
    DestroyBatchMesh();
    VELTO_DELETE(m_Left, kMemTerrain);
    VELTO_DELETE(m_Right, kMemTerrain);
}

void TreeBinaryTree::DestroyBatchMesh()
{
    if (m_BatchMesh != nullptr)
        DestroySingleObject(m_BatchMesh);
    m_BatchMesh = nullptr;
}

namespace TreeBinaryTreeBuilder
{
void EncapsulateBounds(MinMaxAABB& box, const TreeDatabase& database, const TreeInstance& instance,
    const Vector3f& position, const Vector3f& size)
{
    const std::vector<TreeDatabase::Prototype>& prototypes = database.GetPrototypes();
    if (instance.prototypeIndex < 0 || static_cast<size_t>(instance.prototypeIndex) >= prototypes.size())
        return;
    const AABB& bounds = prototypes[static_cast<size_t>(instance.prototypeIndex)].m_Bounds;
    const Vector3f world = TreeWorldPosition(instance, position, size);
    const Vector3f scale(instance.widthScale, instance.heightScale, instance.widthScale);
    box.Encapsulate(world + Scale(scale, bounds.m_Center - bounds.m_Extent));
    box.Encapsulate(world + Scale(scale, bounds.m_Center + bounds.m_Extent));
}

MinMaxAABB CalculatePosBounds(
    const TreeDatabase& database, const std::vector<uint32_t>& trees, const Vector3f& position, const Vector3f& size)
{
    if (trees.empty())
        return MinMaxAABB(position, position);
    MinMaxAABB box;
    for (uint32_t index : trees)
        box.Encapsulate(TreeWorldPosition(database.GetInstances()[index], position, size));
    return box;
}

MinMaxAABB CalculateBounds(
    const TreeDatabase& database, const std::vector<uint32_t>& trees, const Vector3f& position, const Vector3f& size)
{
    MinMaxAABB box;
    for (uint32_t index : trees)
        EncapsulateBounds(box, database, database.GetInstances()[index], position, size);
    return box.IsValid() ? box : MinMaxAABB(position, position);
}

void Split(TreeBinaryTree& node, const Vector3f& position, const Vector3f& size, int maxTreesPerNode)
{
    const TreeDatabase& database = *node.m_Database;
    node.m_Bounds = CalculateBounds(database, node.m_Trees, position, size);
    if (node.m_Trees.size() <= static_cast<size_t>(maxTreesPerNode))
        return;
    const MinMaxAABB spots = CalculatePosBounds(database, node.m_Trees, position, size);
    const float hx = (spots.m_Max.x - spots.m_Min.x) * 0.5f;
    const float hz = (spots.m_Max.z - spots.m_Min.z) * 0.5f;
    // Trees all at one spot cannot be told apart by any plane.
    if (std::fabs(hx) <= 0.000001f && std::fabs(hz) <= 0.000001f)
        return;
    const Vector3f normal = hx <= hz ? Vector3f(0.0f, 0.0f, 1.0f) : Vector3f(1.0f, 0.0f, 0.0f);
    const Plane plane(normal, -Dot(normal, spots.CalculateCenter()));
    std::vector<uint32_t> left;
    std::vector<uint32_t> right;
    for (uint32_t index : node.m_Trees)
    {
        const Vector3f world = TreeWorldPosition(database.GetInstances()[index], position, size);
        (OnPositiveSide(plane, world) ? left : right).push_back(index);
    }
    if (left.empty() || right.empty())
        return;
    node.m_SplitPlane = plane;
    node.m_Trees.clear();
    node.m_Left = VELTO_NEW(TreeBinaryTree, kMemTerrain)(node.m_Database);
    node.m_Left->m_Trees = std::move(left);
    node.m_Right = VELTO_NEW(TreeBinaryTree, kMemTerrain)(node.m_Database);
    node.m_Right->m_Trees = std::move(right);
    Split(*node.m_Left, position, size, maxTreesPerNode);
    Split(*node.m_Right, position, size, maxTreesPerNode);
}

TreeBinaryTree* Build(TreeDatabase& database, const Vector3f& position, const Vector3f& size, int maxTreesPerNode)
{
    std::vector<uint32_t> legacy;
    const std::vector<TreeDatabase::Prototype>& prototypes = database.GetPrototypes();
    const std::vector<TreeInstance>& instances = database.GetInstances();
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const int prototype = instances[i].prototypeIndex;
        if (prototype >= 0 && static_cast<size_t>(prototype) < prototypes.size()
            && prototypes[static_cast<size_t>(prototype)].m_Type == TreeDatabase::Prototype::kLegacyMesh)
            legacy.push_back(static_cast<uint32_t>(i));
    }
    if (legacy.empty())
        return nullptr;
    TreeBinaryTree* root = VELTO_NEW(TreeBinaryTree, kMemTerrain)(&database);
    root->m_Trees = std::move(legacy);
    Split(*root, position, size, maxTreesPerNode);
    return root;
}

bool AddLastTree(TreeBinaryTree& node, const Vector3f& position, const Vector3f& size, int maxTreesPerNode)
{
    const TreeDatabase& database = *node.m_Database;
    if (database.GetInstances().empty())
        return false;
    const uint32_t newest = static_cast<uint32_t>(database.GetInstances().size() - 1);
    const TreeInstance& tree = database.GetInstances()[newest];
    EncapsulateBounds(node.m_Bounds, database, tree, position, size);
    if (!node.IsLeaf())
    {
        const bool positive = OnPositiveSide(node.m_SplitPlane, TreeWorldPosition(tree, position, size));
        TreeBinaryTree* child = positive ? node.m_Left : node.m_Right;
        return child != nullptr && AddLastTree(*child, position, size, maxTreesPerNode);
    }
    node.m_SortRegion = -1;
    if (node.m_BatchState != 0)
    {
        node.m_BatchState = 0;
        node.DestroyBatchMesh();
    }
    if (node.m_Trees.empty())
    {
        node.m_Trees.push_back(newest);
        node.m_Bounds = CalculateBounds(database, node.m_Trees, position, size);
        return true;
    }
    if (node.m_Trees.size() >= 2 * static_cast<size_t>(maxTreesPerNode))
        return false;
    node.m_Trees.push_back(newest);
    EncapsulateBounds(node.m_Bounds, database, tree, position, size);
    return true;
}
} // namespace TreeBinaryTreeBuilder

int TreeCameraRegion(const MinMaxAABB& box, const Vector3f& camera)
{
    const int cx = camera.x <= box.m_Min.x ? 0 : (camera.x <= box.m_Max.x ? 1 : 2);
    const int cz = box.m_Max.z < camera.z ? 0 : (box.m_Min.z < camera.z ? 1 : 2);
    return cx + 3 * cz;
}

Vector3f TreeRegionDirection(int region)
{
    static const Vector3f s_Directions[9]
        = { Vector3f(-1, 0, 1), Vector3f(0, 0, 1), Vector3f(1, 0, 1), Vector3f(-1, 0, 0), Vector3f(0, 0, 0),
              Vector3f(1, 0, 0), Vector3f(-1, 0, -1), Vector3f(0, 0, -1), Vector3f(1, 0, -1) };
    return region >= 0 && region < 9 ? s_Directions[region] : Vector3f::zero;
}

void SortTreesForRegion(
    const TreeDatabase& database, const std::vector<uint32_t>& trees, int region, std::vector<uint32_t>& order)
{
    order.resize(trees.size());
    for (size_t i = 0; i < trees.size(); ++i)
        order[i] = static_cast<uint32_t>(i);
    if (region == 4)
        return;
    const Vector3f direction = TreeRegionDirection(region);
    std::vector<std::pair<float, uint32_t>> keyed(trees.size());
    for (size_t i = 0; i < trees.size(); ++i)
        keyed[i] = std::make_pair(Dot(database.GetInstances()[trees[i]].position, direction), static_cast<uint32_t>(i));
    std::sort(keyed.begin(), keyed.end(),
        [](const std::pair<float, uint32_t>& a, const std::pair<float, uint32_t>& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        order[i] = keyed[i].second;
}
