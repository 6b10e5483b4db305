#pragma once

// A 1 MB JSON document of 8,000 records (a name, a position, an int, a bool and a list of ints),
// the records it holds, and their serialized form: what the JSON benchmarks read natively, by
// hand and from script.
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdio>
#include <string>
#include <vector>

namespace jsonbench
{
const int kRecords = 8000;

struct Record
{
    DECLARE_SERIALIZE(Record)
    std::string name;
    Vector3f position = Vector3f(0, 0, 0);
    int health = 0;
    bool active = false;
    std::vector<int> tags;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(position, "position");
        transfer.Transfer(health, "health");
        transfer.Transfer(active, "active");
        transfer.Transfer(tags, "tags");
    }
};

struct RecordFile
{
    std::vector<Record> records;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(records, "records");
    }
};

inline std::string MakeRecordDocument()
{
    std::string document = "{\"records\":[";
    for (int i = 0; i < kRecords; ++i)
    {
        char record[256];
        snprintf(record, sizeof(record),
            "%s{\"name\":\"record number %d\",\"position\":{\"x\":%d.25,\"y\":%d.5,\"z\":-%d.75},"
            "\"health\":%d,\"active\":%s,\"tags\":[%d,%d,%d,%d]}",
            i > 0 ? "," : "", i, i % 97, i % 31, i % 13, i * 7, i % 3 == 0 ? "true" : "false", i, i + 1, i + 2, i + 3);
        document += record;
    }
    document += "]}";
    return document;
}
} // namespace jsonbench
