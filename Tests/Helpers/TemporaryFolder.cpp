#include "Tests/Helpers/TemporaryFolder.h"

#include <filesystem>
#include <random>
#include <system_error>

TemporaryFolder::TemporaryFolder(const char* tag)
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        return;
    // A random name, made by create_directory alone: it fails rather than reuse a folder that is
    // there already, so two test processes running side by side never share one.
    std::random_device random;
    for (int attempt = 0; attempt < 64; ++attempt)
    {
        const std::string name
            = std::string("velto-") + tag + "-" + std::to_string(random()) + "-" + std::to_string(random());
        const std::filesystem::path candidate = base / name;
        if (std::filesystem::create_directory(candidate, error))
        {
            m_Path = candidate.string();
            return;
        }
        if (error)
            return;
    }
}

TemporaryFolder::~TemporaryFolder()
{
    if (m_Path.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(m_Path, error);
}
