#pragma once

#include "Runtime/Objects/ObjectModel/ClassTable.h"

// kClassID<Name> for every class of the table, so code names a class id instead of a number.
enum ClassIDs : int
{
#define VELTO_CLASS_ID_ENUMERATOR(classID, name, base, flags) kClassID##name = classID,
    VELTO_CLASS_TABLE(VELTO_CLASS_ID_ENUMERATOR)
#undef VELTO_CLASS_ID_ENUMERATOR
        kClassIDUndefined
    = -1
};

enum
{
    // Every registered class id is below this; the derivation bit map is kMaxClassID squared.
    kMaxClassID = 327,
    // Ids from here on are not classes; messages use them as payload types.
    kFirstNonClassID = 100000
};
