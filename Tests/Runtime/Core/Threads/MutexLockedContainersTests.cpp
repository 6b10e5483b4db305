#include "Runtime/Core/Threads/ConcurrentFreeList.h"
#include "Runtime/Core/Threads/MutexLockedQueue.h"
#include "Runtime/Core/Threads/MutexLockedStack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace
{
void* AsPayload(uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}
uintptr_t FromPayload(void* payload)
{
    return reinterpret_cast<uintptr_t>(payload);
}
} // namespace

TEST(AtomicNode, SizeFollowsThePointersItHolds)
{
    EXPECT_EQ(4 * sizeof(void*), sizeof(AtomicNode));
    AtomicNode a = {}, b = {};
    EXPECT_EQ(nullptr, a.Link(&b));
    EXPECT_EQ(&b, a.Link(nullptr));
}

TEST(MutexLockedStack, PopsInReverseOrderAndAnswersNullWhenEmpty)
{
    MutexLockedStack* stack = CreateMutexLockedStack();
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(stack) % 16);
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(nullptr, stack->Pop());

    AtomicNode nodes[3] = {};
    for (AtomicNode& node : nodes)
        stack->Push(&node);
    EXPECT_FALSE(stack->IsEmpty());
    EXPECT_EQ(&nodes[2], stack->Pop());
    EXPECT_EQ(&nodes[1], stack->Pop());
    EXPECT_EQ(&nodes[0], stack->Pop());
    EXPECT_EQ(nullptr, stack->Pop());
    DestroyMutexLockedStack(stack);
}

TEST(MutexLockedStack, SeveralThreadsPushingAndPoppingLoseNoNode)
{
    const int kThreads = 4, kPerThread = 2000;
    std::vector<AtomicNode> nodes(kThreads * kPerThread);
    MutexLockedStack* stack = CreateMutexLockedStack();
    std::vector<int> popped(nodes.size(), 0);

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kPerThread; ++i)
                {
                    AtomicNode* node = &nodes[t * kPerThread + i];
                    node->data[0] = AsPayload(t * kPerThread + i);
                    stack->Push(node);
                    if (i % 2 == 1)
                    {
                        // Each popped node goes back once all threads are done, so none is seen twice.
                        AtomicNode* taken = stack->Pop();
                        ASSERT_NE(nullptr, taken);
                        taken->data[1] = AsPayload(1);
                    }
                }
            });
    for (std::thread& thread : threads)
        thread.join();

    while (AtomicNode* node = stack->Pop())
        ++popped[FromPayload(node->data[0])];
    int takenEarly = 0;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (FromPayload(nodes[i].data[1]) == 1)
            ++takenEarly, ++popped[i];
    }
    EXPECT_EQ(kThreads * kPerThread / 2, takenEarly);
    for (size_t i = 0; i < popped.size(); ++i)
        ASSERT_EQ(1, popped[i]) << "node " << i;
    DestroyMutexLockedStack(stack);
}

TEST(MutexLockedQueue, DequeuesPayloadsInOrderAndKeepsItsDummyWhenEmpty)
{
    MutexLockedQueue* queue = CreateMutexLockedQueue();
    AtomicNode* dummy = queue->GetDummy();
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(nullptr, queue->Dequeue());
    EXPECT_EQ(dummy, queue->GetDummy());

    AtomicNode nodes[3] = {};
    for (uintptr_t i = 0; i < 3; ++i)
    {
        nodes[i].data[0] = AsPayload(10 + i);
        nodes[i].data[2] = AsPayload(20 + i);
        queue->Enqueue(&nodes[i]);
    }
    // The first node handed back is the original dummy, carrying the first payload.
    AtomicNode* first = queue->Dequeue();
    EXPECT_EQ(dummy, first);
    EXPECT_EQ(10u, FromPayload(first->data[0]));
    EXPECT_EQ(20u, FromPayload(first->data[2]));
    EXPECT_EQ(11u, FromPayload(queue->Dequeue()->data[0]));
    EXPECT_EQ(12u, FromPayload(queue->Dequeue()->data[0]));
    EXPECT_EQ(nullptr, queue->Dequeue());
    EXPECT_EQ(&nodes[2], queue->GetDummy()) << "the last payload's node is the dummy now";

    // The caller owns the dummy it got back; the queue frees only its current dummy, so swap
    // the allocated one back in before destroying.
    queue->Enqueue(first);
    queue->Dequeue();
    EXPECT_EQ(first, queue->GetDummy());
    DestroyMutexLockedQueue(queue);
}

TEST(MutexLockedQueue, ConcurrentProducersKeepTheirOwnOrder)
{
    const int kProducers = 4, kPerProducer = 3000;
    MutexLockedQueue* queue = CreateMutexLockedQueue();
    AtomicNode* originalDummy = queue->GetDummy();
    std::vector<AtomicNode> nodes(kProducers * kPerProducer);

    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back(
            [&, p]
            {
                for (int i = 0; i < kPerProducer; ++i)
                {
                    AtomicNode& node = nodes[p * kPerProducer + i];
                    node.data[0] = AsPayload(p);
                    node.data[1] = AsPayload(i);
                    queue->Enqueue(&node);
                }
            });

    std::vector<int> nextExpected(kProducers, 0);
    int received = 0, outOfOrder = 0;
    std::vector<AtomicNode*> returned;
    while (received < kProducers * kPerProducer)
    {
        AtomicNode* node = queue->Dequeue();
        if (node == nullptr)
        {
            std::this_thread::yield();
            continue;
        }
        const int producer = static_cast<int>(FromPayload(node->data[0]));
        const int index = static_cast<int>(FromPayload(node->data[1]));
        outOfOrder += index != nextExpected[producer] ? 1 : 0;
        nextExpected[producer] = index + 1;
        ++received;
    }
    for (std::thread& producer : producers)
        producer.join();
    EXPECT_EQ(0, outOfOrder);

    // Put the allocated dummy back in place so that destruction frees the right node.
    queue->Enqueue(originalDummy);
    queue->Dequeue();
    DestroyMutexLockedQueue(queue);
}

TEST(ConcurrentFreeList, HandsOutSpareNodesFirstThenMakesNewOnes)
{
    ConcurrentFreeList freeList(2, kMemThread);
    AtomicNode* a = freeList.Allocate();
    AtomicNode* b = freeList.Allocate();
    AtomicNode* c = freeList.Allocate();
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, c);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(c) % 16);

    freeList.Deallocate(b);
    EXPECT_EQ(b, freeList.Allocate()) << "a returned node is reused";
    freeList.Deallocate(a);
    freeList.Deallocate(b);
    freeList.Deallocate(c);
    freeList.CleanUp();
    AtomicNode* fresh = freeList.Allocate();
    ASSERT_NE(nullptr, fresh);
    freeList.Deallocate(fresh);
}
