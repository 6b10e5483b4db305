#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Plane.h"

#include <cstdint>
#include <vector>

class Mesh;
class TreeDatabase;
struct TreeInstance;

// A node of the spatial split of a terrain's legacy mesh trees: leaves list instance indices and
// may keep the billboard batch mesh of their trees; inner nodes split their box in two by a plane.
// A node owns its children and its batch mesh.
class TreeBinaryTree
{
public:
    explicit TreeBinaryTree(TreeDatabase* database);
    ~TreeBinaryTree();

    TreeBinaryTree(const TreeBinaryTree&) = delete;
    TreeBinaryTree& operator=(const TreeBinaryTree&) = delete;

    bool IsLeaf() const { return m_Left == nullptr && m_Right == nullptr; }
    void DestroyBatchMesh();

    TreeDatabase* m_Database;
    std::vector<uint32_t> m_Trees;
    MinMaxAABB m_Bounds;
    Mesh* m_BatchMesh;
    int m_SortRegion;
    int m_CurrentRegion;
    // 0 no batch mesh, 1 used this frame, -1 not (yet) used this frame.
    int m_BatchState;
    Plane m_SplitPlane;
    TreeBinaryTree* m_Left;
    TreeBinaryTree* m_Right;
};

// Builds and grows the binary tree. World positions are instance position × terrain size +
// terrain position.
namespace TreeBinaryTreeBuilder
{
// The root over the database's legacy mesh trees; null when there is none.
TreeBinaryTree* Build(TreeDatabase& database, const Vector3f& position, const Vector3f& size, int maxTreesPerNode);
void Split(TreeBinaryTree& node, const Vector3f& position, const Vector3f& size, int maxTreesPerNode);
// Adds the database's newest instance; false when its leaf is full (twice maxTreesPerNode) and
// the whole tree must be built again.
bool AddLastTree(TreeBinaryTree& node, const Vector3f& position, const Vector3f& size, int maxTreesPerNode);
MinMaxAABB CalculateBounds(
    const TreeDatabase& database, const std::vector<uint32_t>& trees, const Vector3f& position, const Vector3f& size);
MinMaxAABB CalculatePosBounds(
    const TreeDatabase& database, const std::vector<uint32_t>& trees, const Vector3f& position, const Vector3f& size);
void EncapsulateBounds(MinMaxAABB& box, const TreeDatabase& database, const TreeInstance& instance,
    const Vector3f& position, const Vector3f& size);
} // namespace TreeBinaryTreeBuilder

// The camera's region around a box, cx + 3 × cz (4: above it), and the direction from the box
// towards that region; a batch sorted by ascending dot(position, direction) runs far to near.
int TreeCameraRegion(const MinMaxAABB& box, const Vector3f& camera);
Vector3f TreeRegionDirection(int region);
// The list's positions in the order of its region: indices into the list.
void SortTreesForRegion(
    const TreeDatabase& database, const std::vector<uint32_t>& trees, int region, std::vector<uint32_t>& order);
