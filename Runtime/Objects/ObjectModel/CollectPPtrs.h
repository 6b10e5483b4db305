#pragma once

#include "Runtime/Serialization/RemapPPtrTransfer.h"

#include <set>
#include <vector>

class Object;

// Collects every instance id it is shown through a followed reference (meta flag 0x40) and the
// objects those ids name, never rewriting a reference. Objects are visited from a work list, not
// by recursion, so a long chain of references cannot exhaust the stack.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int>* ids);
    int GenerateInstanceID(int oldInstanceID, TransferMetaFlags metaFlags) override;

    // Visits the objects found so far, and those they lead to, until none is left.
    void VisitPending();

private:
    std::set<int>* m_IDs;
    dynamic_array<Object*> m_Pending;
};

// Adds the object's instance id and those of every object reachable from it through followed
// references. A reference to an object that is gone (and cannot be loaded) is neither collected
// nor followed.
void CollectPPtrs(Object& object, std::set<int>* ids);
// The same, as the reachable objects in ascending instance-id order, appended to objects.
void CollectPPtrs(Object& object, std::vector<Object*>& objects);
