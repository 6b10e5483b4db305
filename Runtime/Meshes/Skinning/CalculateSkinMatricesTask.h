#pragma once

#include <cstdint>

class SharedMeshData;
namespace Velto
{
class Component;
}
class Matrix4x4f;

// One skinned mesh of an optimised hierarchy to be skinned from its Animator's skeleton pose. The
// renderer allocates it (TempJobAlloc) and hands it over: the skinning function releases the mesh
// data reference and frees the task.
struct CalculateSkinMatricesTask
{
    // The Animator component, known here only as a component.
    Velto::Component* m_Animator = nullptr;
    // One skeleton node per bone of the mesh.
    const uint16_t* m_BoneIndices = nullptr;
    uint32_t m_RootBoneIndex = 0;
    uint32_t m_BoneCount = 0;
    // A reference the task holds, or null; its bind poses apply when present.
    SharedMeshData* m_SharedMeshData = nullptr;
    // The bones' global matrices as they are: no root-relative transform, no bind poses.
    bool m_OutputGlobalPose = false;
    // m_BoneCount column-major matrices, 16-byte aligned.
    Matrix4x4f* m_OutMatrices = nullptr;
};
