#include "Tools/GameData/AtomicGameFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

bool RemoveFolderTree(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    if (S_ISDIR(info.st_mode))
    {
        DIR* directory = opendir(path.c_str());
        if (directory == nullptr)
            return false;
        while (dirent* entry = readdir(directory))
        {
            if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
                continue;
            RemoveFolderTree(path + "/" + entry->d_name);
        }
        closedir(directory);
        return rmdir(path.c_str()) == 0;
    }
    return unlink(path.c_str()) == 0;
}

namespace
{

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// A name next to path that nothing has yet.
std::string FreeNameBeside(const std::string& path, const char* purpose)
{
    for (int attempt = 0;; ++attempt)
    {
        const std::string candidate
            = path + "." + purpose + "-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        struct stat info;
        if (lstat(candidate.c_str(), &info) != 0)
            return candidate;
    }
}
} // namespace

bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return true;
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
    {
        const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteGameFolderWhole(const std::string& applicationFolder,
    const std::function<bool(const std::string& folder)>& write, std::string& error)
{
    const std::string target = WithoutTrailingSlashes(applicationFolder);
    const size_t slash = target.rfind('/');
    const std::string parent = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    if (!MakeFolders(parent))
    {
        error = "cannot make the folder " + parent + ": " + strerror(errno);
        return false;
    }
    const std::string staging = FreeNameBeside(target, "building");
    if (mkdir(staging.c_str(), 0755) != 0)
    {
        error = "cannot make the folder " + staging + ": " + strerror(errno);
        return false;
    }
    if (!write(staging))
    {
        RemoveFolderTree(staging);
        return false;
    }
    // An existing game steps aside first, so the new one can take its name, and is removed after.
    struct stat info;
    const bool existed = lstat(target.c_str(), &info) == 0;
    const std::string previous = existed ? FreeNameBeside(target, "previous") : std::string();
    if (existed && rename(target.c_str(), previous.c_str()) != 0)
    {
        error = "cannot replace " + target + ": " + strerror(errno);
        RemoveFolderTree(staging);
        return false;
    }
    if (rename(staging.c_str(), target.c_str()) != 0)
    {
        error = "cannot put the game at " + target + ": " + strerror(errno);
        if (existed)
            rename(previous.c_str(), target.c_str());
        RemoveFolderTree(staging);
        return false;
    }
    if (existed)
        RemoveFolderTree(previous);
    return true;
}
