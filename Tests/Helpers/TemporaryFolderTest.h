#pragma once

#include "Tests/Helpers/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>

// A test with a folder of its own, made before SetUp and removed with everything in it after the
// test; also starts the file system when nothing else did.
class TemporaryFolderTest : public testing::Test
{
protected:
    void SetUp() override;

    const std::string& Folder() const { return m_Folder.Path(); }
    std::string Path(const std::string& name) const { return m_Folder.Path(name); }

    // Whole-file helpers that go around the engine's file system, to set up and check what it sees.
    static void WriteText(const std::string& path, const std::string& text);
    // "<missing>" when there is no file to read.
    static std::string ReadText(const std::string& path);
    static bool Exists(const std::string& path);

    TemporaryFolder m_Folder { "files" };
};
