#include "Tests/Helpers/WorkingFolder.h"

#include <climits>
#include <unistd.h>

namespace
{
std::string CurrentWorkingFolder()
{
    char path[PATH_MAX];
    return getcwd(path, sizeof(path)) != nullptr ? std::string(path) : std::string();
}
} // namespace

ScopedWorkingFolder::ScopedWorkingFolder(const std::string& folder)
    : m_Previous(CurrentWorkingFolder())
{
    if (!m_Previous.empty() && chdir(folder.c_str()) == 0)
        m_Path = CurrentWorkingFolder();
}

ScopedWorkingFolder::~ScopedWorkingFolder()
{
    if (IsEntered() && chdir(m_Previous.c_str()) != 0)
        m_Path.clear();
}
