#include "Runtime/Objects/ObjectModel/ClassTable.h"

namespace
{
// The lookup searches the rows by halves, and a class declaration's checks assume a sound tree.
constexpr bool RowsAscendByID()
{
    for (int i = 1; i < kClassTableRowCount; ++i)
    {
        if (kClassTableRows[i - 1].classID >= kClassTableRows[i].classID)
            return false;
    }
    return true;
}

constexpr bool EveryBaseIsAnUnsealedRow()
{
    for (int i = 0; i < kClassTableRowCount; ++i)
    {
        const ClassIDType base = kClassTableRows[i].baseClassID;
        if (base == -1 && kClassTableRows[i].classID == 0)
            continue;
        if (FindClassTableRowIndex(base) < 0 || ClassTableRowHasFlag(base, kClassSealed))
            return false;
    }
    return true;
}

static_assert(RowsAscendByID(), "the class table's rows must be in ascending class-id order");
static_assert(EveryBaseIsAnUnsealedRow(), "every class table row's base must be a row that is not sealed");
} // namespace

const ClassTableEntry* GetClassTable()
{
    return kClassTableRows;
}

int GetClassTableCount()
{
    return kClassTableRowCount;
}

const ClassTableEntry* FindClassTableEntry(ClassIDType classID)
{
    const int index = FindClassTableRowIndex(classID);
    return index >= 0 ? &kClassTableRows[index] : nullptr;
}
