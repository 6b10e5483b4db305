// The assets of the global managers' files and of bundles without a target of their own, read from
// outside bytes (StoredObjectFamilyFuzz.h gives the input's form): a MonoScript, the preload data,
// an asset bundle manifest, a shader variant collection, a text asset or a sparse texture,
// checked and awakened as loaded from disk (the texture with the recording device).
#include "Fuzz/StoredObjectFamilies.h"
#include "Fuzz/StoredObjectFamilyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const StoredObjectFamily kFamily
        = MakeStoredObjectFamily(StoredObjectFamilies::kStoredAssets, FuzzBeginRecordingDevice, FuzzEndRecordingDevice);
    return FuzzStoredObjectFamily(kFamily, data, size);
}
