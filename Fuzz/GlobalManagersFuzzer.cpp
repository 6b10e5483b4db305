// The managers and settings of the global managers file read from outside bytes
// (StoredObjectFamilyFuzz.h gives the input's form): player, quality, graphics and build settings,
// the input and tag managers, the resource manager, the script mapper, the run-on-load manager
// and the services' settings (ads, cloud web services, connect), each checked, put in its slot of
// the manager context and awakened there as the player does when it loads the file.
#include "Fuzz/StoredObjectFamilies.h"
#include "Fuzz/StoredObjectFamilyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const StoredObjectFamily kFamily = MakeStoredObjectFamily(StoredObjectFamilies::kGlobalManagers);
    return FuzzStoredObjectFamily(kFamily, data, size);
}
