#pragma once

// The classes the serialized-file and type-tree targets read objects into, and the seed
// generator writes. FuzzRecord covers the kinds of field a transfer reads: basic values of every
// width, alignment, strings, arrays of values and of structures, and a map. FuzzRecordOld is an
// older layout of the same class (other names and types), so files written with it are read
// through the safe reader and its converters.
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <map>
#include <vector>

struct FuzzElement
{
    DECLARE_SERIALIZE(FuzzElement)
    float weight = 0;
    VeltoStr tag;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(weight, "weight");
        transfer.Transfer(tag, "tag");
    }
};

struct FuzzRecord
{
    DECLARE_SERIALIZE(FuzzRecord)
    bool enabled = false;
    unsigned char small = 0;
    short medium = 0;
    int count = 0;
    long long large = 0;
    float ratio = 0;
    double precise = 0;
    VeltoStr name;
    std::vector<int> numbers;
    std::vector<FuzzElement> elements;
    std::map<VeltoStr, int> lookup;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Transfer(small, "small");
        transfer.Align();
        transfer.Transfer(medium, "medium");
        transfer.Align();
        transfer.Transfer(count, "count");
        transfer.Transfer(large, "large");
        transfer.Transfer(ratio, "ratio");
        transfer.Transfer(precise, "precise");
        transfer.Transfer(name, "name");
        transfer.Transfer(numbers, "numbers");
        transfer.Transfer(elements, "elements");
        transfer.Transfer(lookup, "lookup");
    }
};

struct FuzzRecordOld
{
    DECLARE_SERIALIZE(FuzzRecord)
    int enabled = 0; // became a bool
    int count = 0;
    int ratio = 0; // became a float
    float precise = 0; // became a double
    VeltoStr name;
    std::vector<short> numbers; // became ints
    std::vector<FuzzElement> elements;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Transfer(count, "count");
        transfer.Transfer(ratio, "ratio");
        transfer.Transfer(precise, "precise");
        transfer.Transfer(name, "name");
        transfer.Transfer(numbers, "numbers");
        transfer.Transfer(elements, "elements");
    }
};

// The class id the seeds store records under; any id reads the same way.
enum
{
    kFuzzRecordClassID = 1001
};
