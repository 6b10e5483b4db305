#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Textures/Texture2D.h"

#include <cfloat>
#include <cstdint>
#include <set>
#include <vector>

// The referenced object when it is of class T: references in game data may name any object.
template<class T>
T* ResolveOfClass(const PPtr<T>& reference)
{
    return dynamic_cast<T*>(InstanceIDToObject(reference.GetInstanceID()));
}

// The number of value components of a procedural input by its middleware type: float inputs 0 to
// 3, integer inputs 4 and 8 to 10; image inputs (5) and the rest have none.
int GetSubstanceValueComponentCount(int internalType);
bool IsSubstanceIntegerType(int internalType);

struct SubstanceValue
{
    DECLARE_SERIALIZE(SubstanceValue)
    float scalar[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    PPtr<Texture2D> texture;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar[0], "scalar[0]");
        transfer.Transfer(scalar[1], "scalar[1]");
        transfer.Transfer(scalar[2], "scalar[2]");
        transfer.Transfer(scalar[3], "scalar[3]");
        transfer.Transfer(texture, "texture");
    }
};

struct SubstanceEnumItem
{
    DECLARE_SERIALIZE(SubstanceEnumItem)
    int32_t value = 0;
    VeltoStr text;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(text, "text");
    }
};

// A sorted list of output UIDs stored as a "set" node.
class SubstanceUIDList : public std::vector<uint32_t>
{
};

template<>
struct SerializeTraits<SubstanceUIDList> : SerializeTraits<std::vector<uint32_t>>
{
    typedef uint32_t value_type;
    static const char* GetTypeString(const void*) { return CommonString::gLiteral_set; }
};

// One input of a procedural graph with its current value.
struct SubstanceInput
{
    DECLARE_SERIALIZE(SubstanceInput)
    enum
    {
        kFlagCached = 0x4,
        kFlagDirty = 0x8
    };

    VeltoStr name;
    VeltoStr label;
    VeltoStr group;
    VeltoStr visibleIf;
    // 0 boolean, 8 image; the others are numeric kinds.
    int32_t type = 1;
    SubstanceValue value;
    int32_t internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    std::vector<VeltoStr> componentLabels;
    float minimum = -FLT_MAX;
    float maximum = FLT_MAX;
    // Every input in use comes from stored data; a default one has no step.
    float step = 0.0f;
    uint32_t flags = kFlagDirty;
    std::set<uint32_t> alteredTexturesUID;
    std::vector<SubstanceEnumItem> enumValues;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

template<class TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(label, "label");
    transfer.Transfer(group, "group");
    transfer.Transfer(visibleIf, "visibleIf");
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(componentLabels, "componentLabels");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    // A safe read of data without the set keeps what is there.
    SubstanceUIDList uids;
    uids.assign(alteredTexturesUID.begin(), alteredTexturesUID.end());
    transfer.Transfer(uids, "alteredTexturesUID");
    transfer.Transfer(enumValues, "enumValues");
    if (transfer.IsReading())
    {
        alteredTexturesUID.clear();
        alteredTexturesUID.insert(uids.begin(), uids.end());
        flags = (flags & ~static_cast<uint32_t>(kFlagCached)) | kFlagDirty;
    }
}
