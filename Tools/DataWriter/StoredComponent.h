#pragma once

#include "Runtime/Serialization/TransferFlags.h"
#include "Tools/DataWriter/StoredObjects.h"

// A live engine component written as a scene stores it, with the game-object reference given
// here: the component's own reference holds an instance id of the writing process, which names
// nothing in a file. The component writes the rest itself, so every field it stores is there.
template<class T>
struct StoredComponent
{
    static const char* GetTypeString() { return T::GetClassStringStatic(); }
    static bool MightContainPPtr() { return true; }

    StoredReference m_GameObject;
    T* component = nullptr;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GameObject, "m_GameObject");
        // The component leaves its own game-object reference out under this flag, as a clone does.
        const TransferInstructionFlags flags = transfer.GetFlags();
        transfer.SetFlags(flags | kDontReadObjectsFromDiskBeforeWriting);
        component->Transfer(transfer);
        transfer.SetFlags(flags);
    }
};
