#include "Runtime/Files/WholeFileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
// Keeps the reason of the first step that failed; later steps still run to release the file.
struct FirstFailure
{
    int error = 0;
    bool Check(bool succeeded)
    {
        if (!succeeded && error == 0)
            error = errno != 0 ? errno : EIO;
        return succeeded;
    }
};

bool WriteAndSync(const std::string& path, const void* data, size_t size, FirstFailure& failure)
{
    errno = 0;
    FILE* file = fopen(path.c_str(), "wb");
    if (!failure.Check(file != nullptr))
        return false;
    // A full disk often shows only when the buffered bytes are flushed or the file is closed.
    bool written = failure.Check(size == 0 || fwrite(data, 1, size, file) == size);
    written = failure.Check(fflush(file) == 0) && written;
    written = failure.Check(fsync(fileno(file)) == 0) && written;
    return failure.Check(fclose(file) == 0) && written;
}
} // namespace

std::string GetReplacementPathBeside(const std::string& path)
{
    return path + ".tmp";
}

bool ReplaceFileWhole(const std::string& path, const void* data, size_t size, std::string* error)
{
    const std::string beside = GetReplacementPathBeside(path);
    FirstFailure failure;
    if (WriteAndSync(beside, data, size, failure) && failure.Check(rename(beside.c_str(), path.c_str()) == 0))
        return true;
    remove(beside.c_str());
    if (error != nullptr)
        *error = strerror(failure.error);
    return false;
}
