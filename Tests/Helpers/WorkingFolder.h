#pragma once

#include <string>

// Makes a folder the process's working folder while it lives and then goes back to the one before,
// for tests of paths that are relative to it. Holds no test framework.
class ScopedWorkingFolder
{
public:
    explicit ScopedWorkingFolder(const std::string& folder);
    ~ScopedWorkingFolder();

    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

    // False when the folder could not be entered; nothing was changed then.
    bool IsEntered() const { return !m_Path.empty(); }
    // The working folder as the system names it now (links resolved), empty when not entered.
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Previous;
    std::string m_Path;
};
