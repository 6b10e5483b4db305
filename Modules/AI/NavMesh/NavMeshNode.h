#pragma once

#include "Modules/AI/NavMesh/NavMesh.h"

#include <cstdint>

// Search nodes of the path queries, found by reference through a small hash.
struct dtNode
{
    float pos[3];
    float cost; // from the start
    float total; // cost plus heuristic
    uint32_t pidxAndFlags; // bits 0-29: parent index + 1 (0 none); bit 30 open, bit 31 closed
    dtRef id;

    unsigned parent() const { return pidxAndFlags & kParentMask; }
    void setParent(unsigned index) { pidxAndFlags = (pidxAndFlags & ~kParentMask) | (index & kParentMask); }
    uint32_t state() const { return pidxAndFlags & ~kParentMask; }
    void setState(uint32_t state) { pidxAndFlags = (pidxAndFlags & kParentMask) | state; }

    static const uint32_t kParentMask = 0x3fffffff;
};

static const uint32_t kNodeOpen = 1u << 30;
static const uint32_t kNodeClosed = 1u << 31;

// 64-to-32-bit integer hash of a reference.
inline uint32_t dtHashRef(dtRef ref)
{
    uint64_t a = ref;
    a = ~a + (a << 18);
    a ^= a >> 31;
    a *= 21;
    a ^= a >> 11;
    a += a << 6;
    a ^= a >> 22;
    return uint32_t(a);
}

class dtNodePool
{
public:
    dtNodePool(int maxNodes, int hashSize);
    ~dtNodePool();
    dtNodePool(const dtNodePool&) = delete;
    dtNodePool& operator=(const dtNodePool&) = delete;
    bool isValid() const { return m_Nodes && m_First && m_Next; }

    void clear();
    dtNode* getNode(dtRef id);
    dtNode* findNode(dtRef id) const;
    unsigned getNodeIdx(const dtNode* node) const { return node ? unsigned(node - m_Nodes) + 1 : 0; }
    dtNode* getNodeAtIdx(unsigned index) const { return index ? &m_Nodes[index - 1] : nullptr; }
    int getMaxNodes() const { return m_MaxNodes; }
    int getNodeCount() const { return m_NodeCount; }

private:
    dtNode* m_Nodes;
    uint16_t* m_First;
    uint16_t* m_Next;
    int m_MaxNodes;
    int m_HashSize;
    int m_NodeCount;
};

// Inline: the path search looks up every neighbour it reaches.
inline dtNode* dtNodePool::findNode(dtRef id) const
{
    for (uint16_t i = m_First[dtHashRef(id) & uint32_t(m_HashSize - 1)]; i != 0xffff; i = m_Next[i])
        if (m_Nodes[i].id == id)
            return &m_Nodes[i];
    return nullptr;
}

inline dtNode* dtNodePool::getNode(dtRef id)
{
    const uint32_t bucket = dtHashRef(id) & uint32_t(m_HashSize - 1);
    for (uint16_t i = m_First[bucket]; i != 0xffff; i = m_Next[i])
        if (m_Nodes[i].id == id)
            return &m_Nodes[i];
    if (m_NodeCount >= m_MaxNodes)
        return nullptr;
    const uint16_t i = uint16_t(m_NodeCount++);
    dtNode& node = m_Nodes[i];
    node.pidxAndFlags = 0;
    node.cost = 0;
    node.total = 0;
    node.id = id;
    m_Next[i] = m_First[bucket];
    m_First[bucket] = i;
    return &node;
}

// Binary min-heap of nodes ordered by total.
class dtNodeQueue
{
public:
    explicit dtNodeQueue(int capacity);
    ~dtNodeQueue();
    dtNodeQueue(const dtNodeQueue&) = delete;
    dtNodeQueue& operator=(const dtNodeQueue&) = delete;
    bool isValid() const { return m_Heap != nullptr; }

    void clear() { m_Size = 0; }
    bool empty() const { return m_Size == 0; }
    dtNode* top() const { return m_Heap[0]; }
    dtNode* pop();
    void push(dtNode* node);
    void modify(dtNode* node);

private:
    void bubbleUp(int i, dtNode* node);
    void trickleDown(int i, dtNode* node);

    dtNode** m_Heap;
    int m_Capacity;
    int m_Size;
};

// Inline: the path search pushes and pops a node for every polygon it reaches.
inline void dtNodeQueue::bubbleUp(int i, dtNode* node)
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

inline void dtNodeQueue::trickleDown(int i, dtNode* node)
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

inline dtNode* dtNodeQueue::pop()
{
    dtNode* result = m_Heap[0];
    --m_Size;
    trickleDown(0, m_Heap[m_Size]);
    return result;
}

inline void dtNodeQueue::push(dtNode* node)
{
    if (m_Size >= m_Capacity)
        return;
    ++m_Size;
    bubbleUp(m_Size - 1, node);
}
