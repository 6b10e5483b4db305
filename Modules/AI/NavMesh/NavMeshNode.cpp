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

dtNode* dtNodeQueue::pop()
{
    dtNode* result = m_Heap[0];
    --m_Size;
    trickleDown(0, m_Heap[m_Size]);
    return result;
}

void dtNodeQueue::push(dtNode* node)
{
    if (m_Size >= m_Capacity)
        return;
    ++m_Size;
    bubbleUp(m_Size - 1, node);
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

void dtNodeQueue::bubbleUp(int i, dtNode* node)
{
    int parent = (i - 1) / 2;
    while (i > 0 && m_Heap[parent]->total > node->total)
    {
        m_Heap[i] = m_Heap[parent];
        i = parent;
        parent = (i - 1) / 2;
    }
    m_Heap[i] = node;
}

void dtNodeQueue::trickleDown(int i, dtNode* node)
{
    int child = i * 2 + 1;
    while (child < m_Size)
    {
        if (child + 1 < m_Size && m_Heap[child]->total > m_Heap[child + 1]->total)
            ++child;
        m_Heap[i] = m_Heap[child];
        i = child;
        child = i * 2 + 1;
    }
    bubbleUp(i, node);
}
