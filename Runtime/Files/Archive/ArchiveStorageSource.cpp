#include "Runtime/Files/Archive/ArchiveStorageSource.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/Archive/ArchiveFileStream.h"
#include "Runtime/Files/Archive/ArchiveMemoryStream.h"

ArchiveStream* ArchiveFileSource::Open()
{
    ArchiveFileStream* stream = VELTO_NEW(ArchiveFileStream, kMemFile)();
    if (!stream->Open(m_Path, ArchiveFileStream::kOpenRead))
    {
        velto_delete(stream, kMemFile);
        return nullptr;
    }
    return stream;
}

void ArchiveFileSource::Close(ArchiveStream* stream)
{
    velto_delete(static_cast<ArchiveFileStream*>(stream), kMemFile);
}

ArchiveStream* ArchiveMemorySource::Open()
{
    return VELTO_NEW(ArchiveMemoryStream, kMemFile)(m_Data, m_Size);
}

void ArchiveMemorySource::Close(ArchiveStream* stream)
{
    velto_delete(static_cast<ArchiveMemoryStream*>(stream), kMemFile);
}
