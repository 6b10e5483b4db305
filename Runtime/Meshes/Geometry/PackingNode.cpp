#include "Runtime/Meshes/Geometry/PackingNode.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

namespace
{
float SplitOffset(float size, float padding, bool alignTo4)
{
    int split = static_cast<int>(size + padding);
    if (alignTo4)
        split = (split + 3) & ~3;
    return float(split);
}
} // namespace

PackingNode::PackingNode(float inX, float inY, float inWidth, float inHeight)
    : x(inX)
    , y(inY)
    , width(inWidth)
    , height(inHeight)
    , m_First(nullptr)
    , m_Second(nullptr)
    , m_Occupied(false)
{
}

PackingNode::~PackingNode()
{
    Reset();
}

void PackingNode::Reset()
{
    if (m_First != nullptr)
        VELTO_DELETE(m_First, kMemTempAlloc);
    if (m_Second != nullptr)
        VELTO_DELETE(m_Second, kMemTempAlloc);
    m_First = m_Second = nullptr;
    m_Occupied = false;
}

PackingNode* PackingNode::Insert(float w, float h, float padding, bool alignTo4)
{
    if (m_First != nullptr)
    {
        if (PackingNode* taken = m_First->Insert(w, h, padding, alignTo4))
            return taken;
        return m_Second->Insert(w, h, padding, alignTo4);
    }
    if (m_Occupied || w > width - padding + 0.5f || h > height - padding + 0.5f)
        return nullptr;
    const float spareWidth = width - w, spareHeight = height - h;
    if ((spareWidth <= 2.0f * padding && spareHeight <= 2.0f * padding)
        || (alignTo4 && spareWidth < 4.0f && spareHeight < 4.0f))
    {
        m_Occupied = true;
        return this;
    }
    if (spareWidth > spareHeight)
    {
        const float split = SplitOffset(w, padding, alignTo4);
        m_First = VELTO_NEW(PackingNode, kMemTempAlloc)(x, y, w + padding, height);
        m_Second = VELTO_NEW(PackingNode, kMemTempAlloc)(x + split, y, width - split, height);
    }
    else
    {
        const float split = SplitOffset(h, padding, alignTo4);
        m_First = VELTO_NEW(PackingNode, kMemTempAlloc)(x, y, width, h + padding);
        m_Second = VELTO_NEW(PackingNode, kMemTempAlloc)(x, y + split, width, height - split);
    }
    return m_First->Insert(w, h, padding, alignTo4);
}
