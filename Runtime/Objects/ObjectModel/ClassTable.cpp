#include "Runtime/Objects/ObjectModel/ClassTable.h"

namespace
{
const ClassTableEntry kClassTable[] = {
#define VELTO_CLASS_TABLE_ENTRY(classID, name, base, flags) { classID, #name, base, flags },
    VELTO_CLASS_TABLE(VELTO_CLASS_TABLE_ENTRY)
#undef VELTO_CLASS_TABLE_ENTRY
};
const int kClassTableCount = static_cast<int>(sizeof(kClassTable) / sizeof(kClassTable[0]));
} // namespace

const ClassTableEntry* GetClassTable()
{
    return kClassTable;
}

int GetClassTableCount()
{
    return kClassTableCount;
}

const ClassTableEntry* FindClassTableEntry(ClassIDType classID)
{
    // The rows are sorted by id.
    int low = 0;
    int high = kClassTableCount - 1;
    while (low <= high)
    {
        const int middle = (low + high) / 2;
        if (kClassTable[middle].classID == classID)
            return &kClassTable[middle];
        if (kClassTable[middle].classID < classID)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}
