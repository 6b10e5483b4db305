#include "Runtime/Objects/ObjectModel/CollectPPtrs.h"

#include "Runtime/Objects/ObjectModel/PPtr.h"

IDCollectorFunctor::IDCollectorFunctor(std::set<int>* ids)
    : m_IDs(ids)
    , m_Pending(kMemTempAlloc)
{
}

int IDCollectorFunctor::GenerateInstanceID(int oldInstanceID, TransferMetaFlags metaFlags)
{
    if ((metaFlags & kStrongPPtrMask) == 0)
        return oldInstanceID;
    Object* object = InstanceIDToObject(oldInstanceID);
    if (object == nullptr)
        return oldInstanceID;
    if (!m_IDs->insert(oldInstanceID).second)
        return oldInstanceID;
    m_Pending.push_back(object);
    return oldInstanceID;
}

void IDCollectorFunctor::VisitPending()
{
    while (!m_Pending.empty())
    {
        Object* object = m_Pending.back();
        m_Pending.pop_back();
        RemapPPtrTransfer transfer(kNoTransferInstructionFlags, false);
        transfer.SetGenerateIDFunctor(this);
        object->VirtualRedirectTransfer(transfer);
    }
}

void CollectPPtrs(Object& object, std::set<int>* ids)
{
    IDCollectorFunctor collector(ids);
    collector.GenerateInstanceID(object.GetInstanceID(), kStrongPPtrMask);
    collector.VisitPending();
}

void CollectPPtrs(Object& object, std::vector<Object*>& objects)
{
    std::set<int> ids;
    CollectPPtrs(object, &ids);
    for (int id : ids)
    {
        if (Object* found = InstanceIDToObject(id))
            objects.push_back(found);
    }
}
