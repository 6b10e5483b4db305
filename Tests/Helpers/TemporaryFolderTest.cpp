#include "Tests/Helpers/TemporaryFolderTest.h"

#include "Runtime/Files/FileSystem.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

void TemporaryFolderTest::SetUp()
{
    if (!FileSystemIsMounted())
        FileSystem::Start();
    ASSERT_TRUE(m_Folder.IsMade()) << "no temporary folder could be made";
}

void TemporaryFolderTest::WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out.is_open()) << path;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string TemporaryFolderTest::ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return "<missing>";
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool TemporaryFolderTest::Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}
