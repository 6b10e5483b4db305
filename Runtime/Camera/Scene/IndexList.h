#pragma once

#include <cstdint>

// Indices into one renderer list. Culling filters a list in place: an output entry is written at
// or before the entry being read, so one allocation serves the whole frame.
class IndexList
{
public:
    int32_t* indices = nullptr;
    int32_t size = 0;
    int32_t reservedSize = 0;

    IndexList() = default;
    IndexList(int32_t* storage, int32_t count, int32_t reserved)
        : indices(storage)
        , size(count)
        , reservedSize(reserved)
    {
    }

    int32_t& operator[](int index) { return indices[index]; }
    int32_t operator[](int index) const { return indices[index]; }
};

// Room for count indices (16-byte aligned, "TempAlloc"), size 0.
void InitIndexList(IndexList& list, int count);
void DestroyIndexList(IndexList& list);
