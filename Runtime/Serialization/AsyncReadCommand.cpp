#include "Runtime/Serialization/AsyncReadCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

AsyncReadCommand::AsyncReadCommand()
    : buffer(nullptr)
    , size(0)
    , offset(0)
    , status(kStatusNeverRequested)
    , kind(kKindRead)
    , waiting(false)
{
    semaphore.Create();
}

AsyncReadCommand::~AsyncReadCommand()
{
    semaphore.Destroy();
}

namespace
{
bool PosixReadFile(const VeltoStr& path, void* destination, size_t position, size_t size)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    uint8_t* out = static_cast<uint8_t*>(destination);
    size_t done = 0;
    while (done < size)
    {
        const ssize_t got = pread(descriptor, out + done, size - done, static_cast<off_t>(position + done));
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    close(descriptor);
    return done == size;
}

size_t PosixFileLength(const VeltoStr& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<size_t>(info.st_size);
}

void SynchronousRequest(AsyncReadCommand* command)
{
    if (command->kind != AsyncReadCommand::kKindRead)
    {
        command->status = AsyncReadCommand::kStatusDone;
        return;
    }
    const bool ok = PosixReadFile(command->path, command->buffer, command->offset, command->size);
    command->status = ok ? AsyncReadCommand::kStatusDone : AsyncReadCommand::kStatusFailed;
}

void SynchronousWaitDone(AsyncReadCommand*) { }

void NoClose(const VeltoStr&) { }

VeltoStr PosixAbsolutePath(const VeltoStr& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char directory[4096];
    if (getcwd(directory, sizeof(directory)) == nullptr)
        return path;
    VeltoStr absolute = directory;
    absolute += '/';
    absolute += path;
    return absolute;
}

const SerializedFileAccess kSynchronousAccess
    = { SynchronousRequest, SynchronousWaitDone, NoClose, PosixFileLength, PosixReadFile, PosixAbsolutePath };
const SerializedFileAccess* gAccess = &kSynchronousAccess;
} // namespace

void SetSerializedFileAccess(const SerializedFileAccess* access)
{
    gAccess = access != nullptr ? access : &kSynchronousAccess;
}

void AsyncReadRequest(AsyncReadCommand* command)
{
    gAccess->request(command);
}

void AsyncReadWaitDone(AsyncReadCommand* command)
{
    gAccess->waitDone(command);
}

void AsyncReadForceCloseFile(const VeltoStr& path)
{
    gAccess->forceCloseFile(path);
}

size_t GetSerializedFileLength(const VeltoStr& path)
{
    return gAccess->fileLength(path);
}

bool ReadSerializedFileBytes(const VeltoStr& path, void* destination, size_t position, size_t size)
{
    return gAccess->readFile(path, destination, position, size);
}

VeltoStr SerializedFileAbsolutePath(const VeltoStr& path)
{
    return gAccess->absolutePath(path);
}
