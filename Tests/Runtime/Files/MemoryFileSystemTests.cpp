#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MemoryFileSystem.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
class MemoryFileSystemTest : public testing::Test
{
protected:
    MemoryFileSystem m_Files { "mem:/" };

    FileSystemEntry Entry(const char* path) { return FileSystemEntry(path, m_Files); }

    bool WriteFile(const char* path, const std::string& text, FilePermission permission = kWritePermission)
    {
        FileAccessor file;
        uint64_t written = 0;
        return file.Open(Entry(path), permission, kFileAutoBehaviorNone)
            && file.Write(text.size(), text.data(), &written) && file.Close();
    }

    std::string ReadFile(const char* path)
    {
        FileAccessor file;
        if (!file.Open(Entry(path), kReadPermission, kFileAutoBehaviorNone))
            return "<unreadable>";
        std::string text(static_cast<size_t>(file.Size()), '\0');
        uint64_t read = 0;
        file.Read(0, text.size(), &text[0], &read);
        return text;
    }

    std::vector<std::string> List(const char* path, bool recursive, FileEnumerationFlag flags = kEnumerateAll)
    {
        FileEntryInfoList items;
        void* context = nullptr;
        std::vector<std::string> paths;
        if (!m_Files.Enumerate(path, &items, recursive, &context, flags))
            paths.push_back("<failed>");
        for (const FileEntryInfo& item : items)
            paths.push_back(item.path);
        return paths;
    }
};

TEST_F(MemoryFileSystemTest, PathsDifferingInCaseNameTheSameFile)
{
    FileSystemEntry folder = Entry("mem:/Folder");
    ASSERT_TRUE(folder.CreateAsDir());
    ASSERT_TRUE(WriteFile("mem:/Folder/Name.Bin", "bytes"));
    EXPECT_EQ(ReadFile("mem:/folder/NAME.bin"), "bytes");
    EXPECT_EQ(List("mem:/FOLDER", false), (std::vector<std::string> { "mem:/folder/name.bin" }));
    EXPECT_EQ(List("folder", false), (std::vector<std::string> { "folder/name.bin" }));
}

TEST_F(MemoryFileSystemTest, FilesNeedNoParentFolderButEnumeratingAMissingFolderFails)
{
    ASSERT_TRUE(WriteFile("mem:/never/created", "x"));
    EXPECT_FALSE(Entry("mem:/never").Exists());
    EXPECT_EQ(List("mem:/never", false), (std::vector<std::string> { "<failed>" }));
    EXPECT_EQ(List("mem:/", true), (std::vector<std::string> { "mem:/never/created" }));
}

TEST_F(MemoryFileSystemTest, DeletingAFolderTakesOnlyItsOwnKeys)
{
    Entry("mem:/a").CreateAsDir();
    WriteFile("mem:/a/b", "1");
    WriteFile("mem:/ab", "2");
    WriteFile("mem:/a-b", "3"); // sorts between "a" and "a/b"
    FileSystemEntry folder = Entry("mem:/a");
    EXPECT_FALSE(folder.Delete(false));
    EXPECT_TRUE(folder.Delete(true));
    EXPECT_FALSE(Entry("mem:/a/b").Exists());
    EXPECT_TRUE(Entry("mem:/ab").Exists());
    EXPECT_TRUE(Entry("mem:/a-b").Exists());
    FileSystemEntry root = Entry("mem:/");
    EXPECT_FALSE(root.Delete(true));
}

TEST_F(MemoryFileSystemTest, WriteTruncatesAndAppendExtends)
{
    WriteFile("mem:/f", "long content");
    WriteFile("mem:/f", "short");
    EXPECT_EQ(ReadFile("mem:/f"), "short");
    WriteFile("mem:/f", "+more", kAppendPermission);
    EXPECT_EQ(ReadFile("mem:/f"), "short+more");
}

TEST_F(MemoryFileSystemTest, ReadersShareButAWriterExcludesReaders)
{
    WriteFile("mem:/shared", "s");
    FileAccessor reader1, reader2, writer, reader3, writer2;
    EXPECT_TRUE(reader1.Open(Entry("mem:/shared"), kReadPermission, kFileAutoBehaviorNone));
    EXPECT_TRUE(reader2.Open(Entry("mem:/shared"), kReadPermission, kFileAutoBehaviorNone));
    EXPECT_TRUE(writer.Open(Entry("mem:/shared"), kReadWritePermission, kFileAutoBehaviorNone));
    EXPECT_FALSE(reader3.Open(Entry("mem:/shared"), kReadPermission, kFileAutoBehaviorNone));
    EXPECT_FALSE(writer2.Open(Entry("mem:/shared"), kWritePermission, kFileAutoBehaviorNone));
    EXPECT_TRUE(Entry("mem:/shared").IsLocked());
    writer.Close();
    EXPECT_TRUE(Entry("mem:/shared").IsLocked()); // the readers still hold the data
    reader1.Close();
    reader2.Close();
    EXPECT_FALSE(Entry("mem:/shared").IsLocked());
}

TEST_F(MemoryFileSystemTest, ExclusiveCreationRefusesAnExistingFile)
{
    FileAccessor first, second;
    EXPECT_TRUE(first.Open(Entry("mem:/only"), kCreateNewPermission, kFileAutoBehaviorNone));
    first.Close();
    EXPECT_FALSE(second.Open(Entry("mem:/only"), kCreateNewPermission, kFileAutoBehaviorNone));
}

TEST_F(MemoryFileSystemTest, CreateFileFromDataReplacesContentWhileOpenFilesKeepTheOld)
{
    WriteFile("mem:/d", "old");
    FileAccessor open;
    ASSERT_TRUE(open.Open(Entry("mem:/d"), kReadPermission, kFileAutoBehaviorNone));
    char* buffer = static_cast<char*>(VELTO_MALLOC(kMemFile, 3));
    memcpy(buffer, "new", 3);
    EXPECT_TRUE(m_Files.CreateFileFromData("mem:/d", buffer, 3, true));
    EXPECT_EQ(ReadFile("mem:/d"), "new");
    char old[3];
    uint64_t read = 0;
    EXPECT_TRUE(open.Read(0, 3, old, &read));
    EXPECT_EQ(std::string(old, 3), "old");
}

TEST_F(MemoryFileSystemTest, MoveBetweenMemoryPathsWorksButCopyDoesNot)
{
    WriteFile("mem:/from", "moved");
    FileSystemEntry from = Entry("mem:/from"), to = Entry("mem:/to");
    EXPECT_FALSE(from.CopyTo(to, kCopyMoveNone));
    EXPECT_TRUE(from.Move(to, kCopyMoveNone));
    EXPECT_FALSE(Entry("mem:/from").Exists());
    EXPECT_EQ(ReadFile("mem:/to"), "moved");
}

TEST_F(MemoryFileSystemTest, SeekFromTheEndMovesBack)
{
    WriteFile("mem:/s", "0123456789");
    MemoryFile* file = nullptr;
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(Entry("mem:/s"), kReadPermission, kFileAutoBehaviorNone));
    file = static_cast<MemoryFile*>(accessor.Entry().handlerData);
    EXPECT_TRUE(accessor.Seek(3, kFileOriginEnd));
    EXPECT_EQ(file->Position(), 7u);
    EXPECT_FALSE(accessor.Seek(11, kFileOriginBegin));
    EXPECT_EQ(accessor.Position(), 7u);
    char byte;
    uint64_t read = 1;
    EXPECT_TRUE(accessor.Read(20, 1, &byte, &read)); // past the end: success with nothing read
    EXPECT_EQ(read, 0u);
}

TEST(MemoryFile, BufferEntryIsOpenedOnceAndReleasesEverythingOnClose)
{
    char* buffer = static_cast<char*>(VELTO_MALLOC(kMemFile, 5));
    memcpy(buffer, "hello", 5);
    FileSystemEntry entry = MemoryFile::CreateFileSystemEntry(kMemFile, kReadPermission, buffer, 5, true);
    EXPECT_EQ(entry.handler, nullptr);
    EXPECT_STREQ(entry.Path(), "");
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(entry, kReadPermission, kFileAutoBehaviorNone));
    EXPECT_EQ(accessor.Size(), 5u);
    char back[5];
    uint64_t read = 0;
    EXPECT_TRUE(accessor.Read(5, back, &read));
    EXPECT_EQ(std::string(back, 5), "hello");
    EXPECT_FALSE(accessor.Write(1, "x", &read)); // opened for reading
    EXPECT_TRUE(accessor.Close());
    // The destructor closes again; the adapter is gone and must not be reached.
}
} // namespace
