#include "Runtime/Serialization/FileCacherRead.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
// The file cacher is where serialization meets the files layer: it reads through the
// asynchronous read thread that layer runs.
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileHelpers.h"

FileCacherRead::FileCacherRead(const VeltoStr& path, size_t cacheSize, size_t)
    : m_CacheSize(cacheSize)
    , m_FileSize(0)
    , m_Path(PathToAbsolutePath(std::string(path.c_str())))
{
    m_FileSize = static_cast<size_t>(::GetFileLength(std::string(m_Path.c_str())));
    for (int i = 0; i < 3; ++i)
        m_Commands[i] = VELTO_NEW(AsyncReadCommand, kMemFile)();
    for (int i = 0; i < 2; ++i)
    {
        m_Cache[i].data = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemFile, m_CacheSize, 16));
        m_Cache[i].block = -1;
        m_Cache[i].locked = false;
    }
}

FileCacherRead::~FileCacherRead()
{
    for (int i = 0; i < 2; ++i)
    {
        if (m_Commands[i]->GetStatus() == AsyncReadCommand::kQueued)
            AsyncReadWaitDone(m_Commands[i]);
        if (m_Cache[i].data != nullptr)
            VELTO_FREE(kMemFile, m_Cache[i].data);
    }
    if (GetAsyncReadManager() != nullptr)
        AsyncReadForceCloseFile(std::string(m_Path.c_str()));
    for (int i = 0; i < 3; ++i)
        velto_delete(m_Commands[i], kMemFile);
}

bool FileCacherRead::IsBusy(const AsyncReadCommand& command)
{
    return command.GetStatus() == AsyncReadCommand::kQueued;
}

bool FileCacherRead::Request(int block, AsyncReadCommand& command, CacheBlock& cache)
{
    const size_t start = static_cast<size_t>(block) * m_CacheSize;
    if (block < 0 || start >= m_FileSize || cache.data == nullptr)
        return false;
    command.fileName = m_Path.c_str();
    command.buffer = cache.data;
    command.size = m_FileSize - start < m_CacheSize ? m_FileSize - start : m_CacheSize;
    command.offset = start;
    command.request = AsyncReadCommand::kRead;
    cache.block = block;
    AsyncReadRequest(&command);
    return true;
}

int FileCacherRead::RequestBlock(int block)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        if (m_Cache[slot].block == block)
            return slot;
    }
    int slot = 0;
    if (!IsBusy(*m_Commands[1]))
        slot = 1;
    else if (IsBusy(*m_Commands[0]))
        AsyncReadWaitDone(m_Commands[0]);
    if (!Request(block, *m_Commands[slot], m_Cache[slot]))
        m_Cache[slot].block = -1;
    return slot;
}

bool FileCacherRead::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    const int slot = RequestBlock(block);
    const int other = 1 - slot;
    if (!IsBusy(*m_Commands[other]) && m_Cache[other].block != block + 1 && !m_Cache[other].locked)
        Request(block + 1, *m_Commands[other], m_Cache[other]);

    AsyncReadCommand& command = *m_Commands[slot];
    if (IsBusy(command))
        AsyncReadWaitDone(&command);
    CacheBlock& cache = m_Cache[slot];
    if (cache.block != block || command.GetStatus() != AsyncReadCommand::kDone)
    {
        // No block there, or its read failed: its buffer holds stale bytes of another block.
        cache.block = -1;
        *begin = *end = nullptr;
        return false;
    }
    cache.locked = true;
    *begin = cache.data;
    *end = cache.data + command.size;
    return true;
}

void FileCacherRead::UnlockCacheBlock(int block)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        if (m_Cache[slot].block == block && m_Cache[slot].locked)
        {
            m_Cache[slot].locked = false;
            return;
        }
    }
}

bool FileCacherRead::DirectRead(void* destination, size_t position, size_t size)
{
    // Tested without subtracting past zero: a position beyond the file is refused too.
    if (position > m_FileSize || m_FileSize - position < size)
    {
        ErrorString("m_FileSize - position < size");
        return false;
    }
    AsyncReadCommand& command = *m_Commands[2];
    command.fileName = m_Path.c_str();
    command.buffer = destination;
    command.size = size;
    command.offset = position;
    command.request = AsyncReadCommand::kRead;
    AsyncReadRequest(&command);
    AsyncReadWaitDone(&command);
    return command.GetStatus() == AsyncReadCommand::kDone;
}
