#pragma once

#include "Runtime/Files/FileSystem.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

// A unique folder under /tmp for one test, removed with everything in it afterwards; starts the
// file system when nothing else did.
class TemporaryFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!FileSystemIsMounted())
            FileSystem::Start();
        char pattern[] = "/tmp/velto-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }

    void TearDown() override
    {
        nftw(m_Folder.c_str(), RemoveItem, 16, FTW_DEPTH | FTW_PHYS);
    }

    std::string Path(const std::string& name) const { return m_Folder + "/" + name; }

    static void WriteText(const std::string& path, const std::string& text)
    {
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
    }

    static std::string ReadText(const std::string& path)
    {
        std::string text;
        FILE* file = fopen(path.c_str(), "rb");
        if (file == nullptr)
            return "<missing>";
        char buffer[4096];
        size_t read;
        while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0)
            text.append(buffer, read);
        fclose(file);
        return text;
    }

    static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

    std::string m_Folder;

private:
    static int RemoveItem(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }
};
