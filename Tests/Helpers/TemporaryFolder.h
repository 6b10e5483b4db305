#pragma once

#include <string>

// A new, empty folder under the system's temporary folder, removed with everything in it when the
// object goes. Holds no test framework: tests, benchmarks and tools all use it, as a member or a
// local.
class TemporaryFolder
{
public:
    // The tag goes into the folder's name, so that a folder left behind by a crash names its maker.
    explicit TemporaryFolder(const char* tag = "test");
    ~TemporaryFolder();

    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // False when no folder could be made; Path() is empty then and nothing is ever removed.
    bool IsMade() const { return !m_Path.empty(); }

    // The folder itself, without a trailing separator.
    const std::string& Path() const { return m_Path; }
    // A file or folder inside it.
    std::string Path(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};
