#include "Modules/AI/NavMesh/NavMeshNode.h"

#include "Modules/AI/NavMesh/NavMeshAlloc.h"

#include <cstring>

dtNodePool::dtNodePool(int maxNodes, int hashSize)
    : m_Nodes(nullptr)
    , m_First(nullptr)
    , m_Next(nullptr)
    , m_MaxNodes(maxNodes)
    , m_HashSize(hashSize)
    , m_NodeCount(0)
{
    m_Nodes = static_cast<dtNode*>(dtAlloc(int(sizeof(dtNode)) * maxNodes));
    m_Next = static_cast<uint16_t*>(dtAlloc(int(sizeof(uint16_t)) * maxNodes));
    m_First = static_cast<uint16_t*>(dtAlloc(int(sizeof(uint16_t)) * hashSize));
    if (m_First)
        memset(m_First, 0xff, sizeof(uint16_t) * size_t(hashSize));
    if (m_Next)
        memset(m_Next, 0xff, sizeof(uint16_t) * size_t(maxNodes));
}

dtNodePool::~dtNodePool()
{
    dtFree(m_Nodes);
    dtFree(m_Next);
    dtFree(m_First);
}

void dtNodePool::clear()
{
    memset(m_First, 0xff, sizeof(uint16_t) * size_t(m_HashSize));
    m_NodeCount = 0;
}

dtNodeQueue::dtNodeQueue(int capacity)
    : m_Heap(static_cast<dtNode**>(dtAlloc(int(sizeof(dtNode*)) * (capacity + 1))))
    , m_Capacity(capacity)
    , m_Size(0)
{
}

dtNodeQueue::~dtNodeQueue()
{
    dtFree(m_Heap);
}

void dtNodeQueue::modify(dtNode* node)
{
    for (int i = 0; i < m_Size; ++i)
        if (m_Heap[i] == node)
        {
            bubbleUp(i, node);
            return;
        }
}
