#pragma once

#include "Runtime/Files/FileSystemHandler.h"

#include <string>

// The base of the handler for the device's own disk: every path is its to serve. It holds the
// process-wide application path and the current directory that relative paths are joined to.
class LocalFileSystemHandler : public FileSystemHandler
{
public:
    const char* Name() const override { return "Local"; }
    bool CanHandle(const char* path) const override { return true; }
    void InitializeFileEntry(FileEntryData& entry) override;
    void DestroyFileEntry(FileEntryData& entry) override { }
    bool IsAbsoluteFilePath(const char* path) override;
    std::string ToAbsolute(const char* path) override;
    bool MakeLocal(FileEntryData& entry, bool flag) override;

    virtual std::string GetApplicationPath() const = 0;
    virtual std::string GetApplicationFolder() const = 0;
    virtual std::string GetApplicationManagedPath() const { return std::string(); }
    virtual std::string GetApplicationContentsPath() const { return std::string(); }
    virtual std::string GetUserAppCacheFolder() const { return std::string(); }
    virtual std::string GetUserAppDataFolder() const { return std::string(); }
    virtual std::string GetUserConfigFolder() const { return std::string(); }
    virtual std::string LastErrorMessage() const { return std::string(); }
    virtual int LastError() const { return 0; }
    virtual bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) const { return false; }

    // A path that does not fit kMaxPathLength is refused with an error and the old value stays.
    static bool SetApplicationPath(const char* path);
    static std::string ApplicationPath();
    static std::string CurrentDirectory();
    // Stores the new directory and returns the previous one.
    static std::string SetCurrentDirectory(const std::string& directory);
};
