#pragma once

#include "Runtime/Objects/ObjectModel/ClassIDs.h"

#include <cstdint>

// The class table's tree numbered depth first: every class comes right before its subclasses, so
// the classes deriving from a class (itself included) hold the consecutive places from its own
// place to its own place plus its subclass count. "Derives from" is then one subtraction and one
// compare, cheap enough for every reference resolution. Made from the table while compiling, so
// it holds before (and whatever) the registry registered.
struct ClassTreeRanges
{
    int16_t place[kMaxClassID]; // -1 for an id without a row
    int16_t subclassCount[kMaxClassID]; // every class below, not only the direct ones
};

constexpr ClassTreeRanges MakeClassTreeRanges()
{
    ClassTreeRanges ranges {};
    for (int id = 0; id < kMaxClassID; ++id)
    {
        ranges.place[id] = -1;
        ranges.subclassCount[id] = 0;
    }
    // Depth first without recursion: a stack of rows, each with the next row to look at for its
    // subclasses.
    int stack[kClassTableRowCount] = {};
    int nextChild[kClassTableRowCount] = {};
    int depth = 0;
    int place = 0;
    const int root = FindClassTableRowIndex(kClassIDObject);
    stack[depth++] = root;
    ranges.place[kClassTableRows[root].classID] = static_cast<int16_t>(place++);
    while (depth > 0)
    {
        const int row = stack[depth - 1];
        int child = nextChild[depth - 1];
        while (child < kClassTableRowCount && kClassTableRows[child].baseClassID != kClassTableRows[row].classID)
            ++child;
        if (child == kClassTableRowCount)
        {
            const ClassIDType id = kClassTableRows[row].classID;
            ranges.subclassCount[id] = static_cast<int16_t>(place - 1 - ranges.place[id]);
            --depth;
            continue;
        }
        nextChild[depth - 1] = child + 1;
        nextChild[depth] = 0;
        stack[depth++] = child;
        ranges.place[kClassTableRows[child].classID] = static_cast<int16_t>(place++);
    }
    return ranges;
}

inline constexpr ClassTreeRanges kClassTreeRanges = MakeClassTreeRanges();

// Whether classID is baseClassID or derives from it in the class table; false when either id has
// no row.
constexpr bool IsClassInTableTree(ClassIDType classID, ClassIDType baseClassID)
{
    if (static_cast<unsigned>(classID) >= static_cast<unsigned>(kMaxClassID)
        || static_cast<unsigned>(baseClassID) >= static_cast<unsigned>(kMaxClassID))
        return false;
    const int place = kClassTreeRanges.place[classID];
    const int basePlace = kClassTreeRanges.place[baseClassID];
    return place >= 0 && basePlace >= 0
        && static_cast<unsigned>(place - basePlace)
        <= static_cast<unsigned>(kClassTreeRanges.subclassCount[baseClassID]);
}
