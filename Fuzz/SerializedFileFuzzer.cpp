// The serialized-file reader over a memory source: header, metadata, type trees, object table,
// script and external references, then every object read into FuzzRecord, through the streamed
// reader where the stored tree matches (or there is none) and through the safe reader where not.
#include "Fuzz/FuzzRecord.h"
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/SerializedFile.h"

#include <cstdlib>

namespace
{
// Each object costs a read; a file with thousands of tiny objects would only slow the search.
const size_t kMaxObjectsRead = 256;

void ReadEveryObject(SerializedFile& file)
{
    dynamic_array<long long> ids(kMemSerialization);
    file.GetAllFileIDsUnchecked(ids);
    size_t read = 0;
    for (long long id : ids)
    {
        if (read++ == kMaxObjectsRead)
            break;
        int classID = 0;
        LocalSerializedObjectIdentifier script;
        MemLabelIdentifier label;
        if (!file.GetProduceData(id, classID, script, label))
            std::abort(); // an identifier the file listed must be found
        file.GetTypeTree(id);
        file.GetByteStart(id);
        file.GetByteSize(id);
        FuzzRecord record;
        bool changed = false;
        if (!file.ReadObject(id, record, "FuzzRecord", &changed))
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    // An odd first byte opens the file one byte in, with the source's length given explicitly:
    // the offset arithmetic of files stored inside others. Real files start with a zero byte.
    const size_t readOffset = size > 0 && (data[0] & 1) != 0 ? 1 : 0;
    SerializedFile* file = VELTO_NEW(SerializedFile, kMemSerialization)();
    const int result = file->InitializeRead(
        VELTO_NEW(MemoryCacheReader, kMemFile)(data, size), 0, readOffset, readOffset != 0 ? size : SIZE_MAX);
    if (result == 0)
    {
        file->GetExternalRefs();
        file->GetScriptTypes();
        file->GetHighestID();
        ReadEveryObject(*file);
    }
    file->Release();
    return 0;
}
