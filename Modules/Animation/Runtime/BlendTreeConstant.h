#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Serialization/OffsetPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>

// The compiled blend trees of a controller: nodes in one array, the root first and every child
// after its parent, leaves naming clips by their index in the controller's clip list.
namespace kelvora
{
namespace animation
{
static const uint32_t kBlendTreeNoID = 0xFFFFFFFFu;

enum BlendTreeType : uint32_t
{
    kBlend1d = 0,
    kBlendSimpleDirectional2d = 1,
    kBlendFreeformDirectional2d = 2,
    kBlendFreeformCartesian2d = 3,
    kBlendDirect = 4
};

struct Blend1dDataConstant
{
    DECLARE_SERIALIZE(Blend1dDataConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_ChildCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;
};

struct MotionNeighborList
{
    DECLARE_SERIALIZE(MotionNeighborList)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_NeighborArray;
};

// The pair arrays hold n * n entries, the pair (i, j) at i + j * n.
struct Blend2dDataConstant
{
    DECLARE_SERIALIZE(Blend2dDataConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_ChildCount = 0;
    OffsetPtr<Vector2f> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairVectorCount = 0;
    OffsetPtr<Vector2f> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;
};

struct BlendDirectDataConstant
{
    DECLARE_SERIALIZE(BlendDirectDataConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;
};

struct BlendTreeNodeConstant
{
    DECLARE_SERIALIZE(BlendTreeNodeConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool IsLeaf() const { return m_ClipID != kBlendTreeNoID; }
    // How fast a leaf's clip plays for its duration setting (1 for none).
    float LeafTimeScale() const { return m_Duration != 0.0f ? 1.0f / m_Duration : 1.0f; }

    uint32_t m_BlendType = kBlend1d;
    uint32_t m_BlendEventID = kBlendTreeNoID;
    uint32_t m_BlendEventYID = kBlendTreeNoID;
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    uint32_t m_ClipID = kBlendTreeNoID;
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;
};

struct BlendTreeConstant
{
    DECLARE_SERIALIZE(BlendTreeConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_NodeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
};
} // namespace animation
} // namespace kelvora
