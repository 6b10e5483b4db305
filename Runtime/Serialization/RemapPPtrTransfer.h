#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialization/CachedReader.h"
#include "Runtime/Serialization/StreamingInfo.h"
#include "Runtime/Serialization/TransferBase.h"

#include <type_traits>
#include <utility>

// Decides, for every object reference a remapping pass visits, which instance id it should hold.
class GenerateIDFunctor
{
public:
    virtual int GenerateInstanceID(int oldInstanceID, TransferMetaFlags metaFlags) = 0;
    virtual ~GenerateIDFunctor() { }
};

// Visits every object reference of a value and hands its instance id to a functor, which may
// replace it (write-back) or only observe it. Basic values are never touched; containers and
// classes are walked so that references inside them are reached.
class RemapPPtrTransfer : public TransferBase
{
public:
    RemapPPtrTransfer(TransferInstructionFlags flags, bool writeBack);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return true; }

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }
    bool IsWriteBack() const { return m_WriteBack; }

    // The meta flags of nested fields accumulate: a reference inside a followed container is followed.
    void PushMetaFlag(TransferMetaFlags flags);
    void PopMetaFlag();
    void AddMetaFlag(TransferMetaFlags flags);
    TransferMetaFlags GetCurrentMetaFlags() const { return m_CurrentMetaFlags; }

    // For references a transfer function keeps outside a PPtr field.
    int GetNewInstanceIDforOldInstanceID(int instanceID);

    // One reference field: the functor sees its id with the accumulated meta flags.
    void TransferPPtr(int& instanceID);

    template<typename T>
    void Transfer(T& data, const char* name, TransferMetaFlags flags = kNoTransferFlags)
    {
        if constexpr (std::is_arithmetic<T>::value || std::is_enum<T>::value)
        {
            return;
        }
        else
        {
            if (flags != kNoTransferFlags)
                PushMetaFlag(flags);
            SerializeTraits<T>::Transfer(data, *this);
            if (flags != kNoTransferFlags)
                PopMetaFlag();
        }
    }

    template<typename T>
    void TransferWithTypeString(T& data, const char* name, const char*, TransferMetaFlags flags = 0)
    {
        Transfer(data, name, flags);
    }

    template<typename T>
    void TransferBasicData(T&)
    {
    }

    template<typename Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags flags = kNoTransferFlags)
    {
        typedef typename SerializeTraits<Container>::value_type Element;
        if (!ElementsMayHoldReferences<Element>())
            return;
        if (flags != kNoTransferFlags)
            PushMetaFlag(flags);
        for (auto it = data.begin(); it != data.end(); ++it)
            Transfer(*it, CommonString::gLiteral_data);
        if (flags != kNoTransferFlags)
            PopMetaFlag();
    }

    template<typename Map>
    void TransferSTLStyleMap(Map& data, TransferMetaFlags flags = kNoTransferFlags)
    {
        typedef typename Map::key_type Key;
        typedef typename Map::mapped_type Value;
        const bool keys = ElementsMayHoldReferences<Key>();
        if (!keys && !ElementsMayHoldReferences<Value>())
            return;
        if (flags != kNoTransferFlags)
            PushMetaFlag(flags);
        if (keys && m_WriteBack)
        {
            // Keys are constant inside the map: a remapped key means re-inserting every pair in order.
            Map remapped;
            for (auto it = data.begin(); it != data.end(); ++it)
            {
                std::pair<Key, Value> pair(it->first, it->second);
                Transfer(pair, CommonString::gLiteral_data);
                remapped.insert(remapped.end(), std::move(pair));
            }
            data.swap(remapped);
        }
        else
        {
            for (auto it = data.begin(); it != data.end(); ++it)
            {
                Key key = it->first;
                Transfer(key, CommonString::gLiteral_first);
                Transfer(it->second, CommonString::gLiteral_second);
            }
        }
        if (flags != kNoTransferFlags)
            PopMetaFlag();
    }

    void TransferTypeless(unsigned*, const char*, TransferMetaFlags = kNoTransferFlags) { }
    void TransferTypelessData(unsigned, void*, int = 0) { }
    void TransferResourceImage(ActiveResourceImage, const char*, StreamingInfo&, void*, unsigned) { }
    void Align() { }

private:
    template<typename Element>
    static bool ElementsMayHoldReferences()
    {
        // Classes say whether they can hold a reference with MightContainPPtr (DECLARE_SERIALIZE
        // answers true); a class without the declaration is walked.
        if constexpr (std::is_same<typename SerializeTraits<Element>::value_type, char>::value)
            return false; // strings
        else if constexpr (std::is_class<Element>::value)
            return HasRunTimeAnswer<Element>(0);
        else
            return false;
    }

    template<typename Element>
    static auto HasRunTimeAnswer(int) -> decltype(Element::MightContainPPtr(), bool())
    {
        return Element::MightContainPPtr();
    }
    template<typename Element>
    static bool HasRunTimeAnswer(long)
    {
        return true;
    }

    GenerateIDFunctor* m_Functor;
    dynamic_array<TransferMetaFlags> m_MetaFlags;
    TransferMetaFlags m_CurrentMetaFlags;
    bool m_WriteBack;
};

// Reference fields (PPtr, ImmediatePtr) reach the remapping pass through this overload of the
// generic reference transfer.
inline void TransferPPtr(int& instanceID, RemapPPtrTransfer& transfer)
{
    transfer.TransferPPtr(instanceID);
}
