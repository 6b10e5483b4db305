#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <atomic>
#include <cstddef>

namespace VNET
{
// Fields written by different threads sit at least this far apart (padding, not alignment, so an
// object anywhere in memory keeps them on different lines).
const size_t kCacheLineSize = 64;

// Single-producer single-consumer linked queue with a dummy head. The consumer only moves the
// head; consumed nodes stay for the producer, which reuses the ones behind the consumer's head
// before allocating, so steady traffic allocates nothing. Each side writes only its own fields,
// kept apart from the other side's so that neither's writes take the other's cache line, and
// counts what it moved with a plain store: no read-modify-write on a line both threads write.
template<typename T>
class MessageQueue
{
public:
    explicit MessageQueue(size_t spareNodes = 1)
        : m_Popped(0)
        , m_Pushed(0)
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
        // Counted before the link is published, so a count read after the item never falls short.
        m_Pushed.store(m_Pushed.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        m_Tail->next.store(node, std::memory_order_release);
        m_Tail = node;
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
        m_Popped.store(m_Popped.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return item;
    }

    // Exact on the producer's side between its own calls (items the consumer is taking at that
    // moment may still count); the producer checks its queue's room with it.
    size_t Size() const
    {
        const size_t popped = m_Popped.load(std::memory_order_relaxed);
        return m_Pushed.load(std::memory_order_relaxed) - popped;
    }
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

    // The consumer's side.
    std::atomic<Node*> m_Head;
    std::atomic<size_t> m_Popped;
    char m_SidesApart[kCacheLineSize];
    // The producer's side.
    Node* m_Tail;
    Node* m_First;
    Node* m_HeadCopy;
    std::atomic<size_t> m_Pushed;
};
} // namespace VNET
