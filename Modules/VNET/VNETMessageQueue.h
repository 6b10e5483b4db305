#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <atomic>
#include <cstddef>

namespace VNET
{
// Single-producer single-consumer linked queue with a dummy head. The consumer only moves the
// head; consumed nodes stay for the producer, which reuses the ones behind the consumer's head
// before allocating, so steady traffic allocates nothing.
template<typename T>
class MessageQueue
{
public:
    explicit MessageQueue(size_t spareNodes = 1)
        : m_Size(0)
    {
        Node* dummy = NewNode();
        m_Head.store(dummy);
        m_Tail = dummy;
        m_First = dummy;
        m_HeadCopy = dummy;
        for (size_t i = 0; i < spareNodes; ++i)
        {
            // Spare nodes sit ahead of the dummy so the producer finds them first.
            Node* spare = NewNode();
            spare->next.store(m_First);
            m_First = spare;
        }
    }

    ~MessageQueue()
    {
        Node* node = m_First;
        while (node != nullptr)
        {
            Node* next = node->next.load();
            VELTO_DELETE(node, kMemVnet);
            node = next;
        }
    }

    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Producer side.
    void Enqueue(T* item)
    {
        Node* node = TakeNode();
        node->item = item;
        node->next.store(nullptr, std::memory_order_relaxed);
        m_Tail->next.store(node, std::memory_order_release);
        m_Tail = node;
        m_Size.fetch_add(1);
    }

    // Consumer side: the oldest item, or null.
    T* Dequeue()
    {
        Node* head = m_Head.load(std::memory_order_relaxed);
        Node* next = head->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return nullptr;
        T* item = next->item;
        m_Head.store(next, std::memory_order_release);
        m_Size.fetch_sub(1);
        return item;
    }

    size_t Size() const { return m_Size.load(); }
    bool IsEmpty() const { return Size() == 0; }

private:
    struct Node
    {
        std::atomic<Node*> next { nullptr };
        T* item = nullptr;
    };

    static Node* NewNode() { return VELTO_NEW(Node, kMemVnet)(); }

    Node* TakeNode()
    {
        if (m_First != m_HeadCopy)
            return PopFirst();
        m_HeadCopy = m_Head.load(std::memory_order_acquire);
        if (m_First != m_HeadCopy)
            return PopFirst();
        return NewNode();
    }

    Node* PopFirst()
    {
        Node* node = m_First;
        m_First = node->next.load(std::memory_order_relaxed);
        return node;
    }

    std::atomic<Node*> m_Head;
    Node* m_Tail;
    Node* m_First;
    Node* m_HeadCopy;
    std::atomic<size_t> m_Size;
};
} // namespace VNET
