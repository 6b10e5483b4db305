// Who is who among stored objects: instance ids, path rows, files opened lazily, destroyed
// objects, path remaps and unloading.
#include "Runtime/Loading/Remapper.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Loading/LoadingTestSupport.h"

using LoadingFixtures::EmptyObject;

namespace
{
class PersistentManagerIdentityTest : public PersistentManagerTest
{
};
} // namespace

TEST_F(PersistentManagerIdentityTest, IdsStartAtTwoStepByTwoAndPassTenThousandOnceManagersAreLoaded)
{
    EXPECT_EQ(Manager().GetInstanceIDFromPathAndFileID("globalgamemanagers", 1), 2);
    EXPECT_EQ(Manager().GetInstanceIDFromPathAndFileID("globalgamemanagers", 2), 4);
    // The same identity keeps its id.
    EXPECT_EQ(Manager().GetInstanceIDFromPathAndFileID("globalgamemanagers", 1), 2);
    Manager().DoneLoadingManagers();
    EXPECT_EQ(Manager().GetInstanceIDFromPathAndFileID("level0", 1), 10002);

    // With more than 5,000 ids already handed out the counter is not moved back.
    Manager().GetRemapper().SetHighestInstanceID(12000);
    Manager().DoneLoadingManagers();
    EXPECT_EQ(Manager().GetInstanceIDFromPathAndFileID("level0", 2), 12002);
}

TEST_F(PersistentManagerIdentityTest, PathsDifferingInLetterCaseShareOneRowThatKeepsTheFirstSpelling)
{
    const int first = Manager().GetInstanceIDFromPathAndFileID("Level0", 7);
    EXPECT_EQ(Manager().GetInstanceIDFromPathAndFileID("level0", 7), first);
    EXPECT_EQ(Manager().GetInstanceIDFromPathAndFileID("LEVEL0", 7), first);
    EXPECT_EQ(Manager().GetPathName(first), "Level0");
    EXPECT_EQ(Manager().GetLocalFileID(first), 7);
    EXPECT_EQ(Manager().GetStreamCount(), 1);
    // Non-ASCII bytes are not folded.
    EXPECT_NE(Manager().GetInstanceIDFromPathAndFileID("level\xC3\x84", 7), first);
    EXPECT_EQ(Manager().GetPathName(12345), "");
    EXPECT_EQ(Manager().GetLocalFileID(12345), 0);
}

TEST_F(PersistentManagerIdentityTest, FileLocalReferencesResolveAgainstTheReadingFile)
{
    const std::string other = WriteEmptyObjects("other", { { 4, 28 } });
    const std::string path = WriteLoadTestObjects("refs", { { 1, 28, {} } }, { other });
    Manager().Lock();
    const int row = Manager().InsertPathNameInternal(VeltoStr(path.c_str()), true);
    ASSERT_NE(Manager().GetSerializedFileInternal(row), nullptr);
    Manager().SetActiveNameSpace(row, kReadingNameSpace);
    struct Case
    {
        LocalSerializedObjectIdentifier local;
        int expected; // -1: the id of (other, 4); -2: the id of (refs, 4)
    };
    const Case cases[] = {
        { { 0, 0 }, 0 }, // local id 0 is null whatever the file index
        { { 1, 0 }, 0 }, { { 7, 0 }, 0 }, { { 1, 4 }, -1 }, { { 0, 4 }, -2 },
        { { 2, 4 }, 0 }, // a file index the file does not list
    };
    for (const Case& c : cases)
    {
        int result = -99;
        Manager().LocalSerializedObjectIdentifierToInstanceIDInternal(c.local, result);
        int expected = c.expected;
        if (expected == -1)
            expected = Manager().GetInstanceIDFromPathAndFileID(VeltoStr(other.c_str()), 4);
        if (expected == -2)
            expected = Manager().GetInstanceIDFromPathAndFileID(VeltoStr(path.c_str()), 4);
        EXPECT_EQ(result, expected) << c.local.localSerializedFileIndex << "/" << c.local.localIdentifierInFile;
    }
    Manager().ClearActiveNameSpace(kReadingNameSpace);

    // The write side adds a file it does not reference yet as a new external reference.
    Manager().SetActiveNameSpace(row, kWritingNameSpace);
    const int third = Manager().GetInstanceIDFromPathAndFileID("third", 9);
    LocalSerializedObjectIdentifier written;
    Manager().InstanceIDToLocalSerializedObjectIdentifierInternal(third, written);
    EXPECT_EQ(written.localSerializedFileIndex, 2);
    EXPECT_EQ(written.localIdentifierInFile, 9);
    Manager().InstanceIDToLocalSerializedObjectIdentifierInternal(
        Manager().GetInstanceIDFromPathAndFileID(VeltoStr(other.c_str()), 4), written);
    EXPECT_EQ(written.localSerializedFileIndex, 1);
    Manager().InstanceIDToLocalSerializedObjectIdentifierInternal(-6, written);
    EXPECT_EQ(written.localSerializedFileIndex, 0);
    EXPECT_EQ(written.localIdentifierInFile, 0);
    Manager().ClearActiveNameSpace(kWritingNameSpace);
    Manager().Unlock();
}

TEST_F(PersistentManagerIdentityTest, AnObjectDestroyedFromItsFileComesBackUnderANewIdThatCannotLoad)
{
    const std::string path = WriteEmptyObjects("assets", { { 1, 28 }, { 2, 43 } });
    const VeltoStr name(path.c_str());
    const int id = Manager().GetInstanceIDFromPathAndFileID(name, 1);
    ASSERT_TRUE(Manager().IsObjectAvailable(id));
    Object* object = InstanceIDToObject(id);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsPersistent());

    DestroySingleObject(object);
    const int again = Manager().GetInstanceIDFromPathAndFileID(name, 1);
    EXPECT_NE(again, id);
    EXPECT_FALSE(Manager().IsObjectAvailable(again));
    EXPECT_EQ(InstanceIDToObject(again), nullptr);
    dynamic_array<long long> ids;
    Manager().GetAllFileIDs(name, ids);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(Manager().GetSerializedClassID(Manager().GetInstanceIDFromPathAndFileID(name, 2)), 43);
    EXPECT_EQ(GetClassIDWithoutLoadingObject(again), -1);
}

TEST_F(PersistentManagerIdentityTest, AReleasedFileReopensWithTheSameRowAndIds)
{
    const std::string path = WriteEmptyObjects("assets", { { 1, 28 }, { 3, 43 } });
    const VeltoStr name(path.c_str());
    const int id = Manager().GetInstanceIDFromPathAndFileID(name, 3);
    EXPECT_EQ(Manager().GetClassIDFromPathAndFileID(name, 3), 43);
    EXPECT_TRUE(Manager().IsStreamLoaded(name));
    Manager().UnloadStreams();
    EXPECT_FALSE(Manager().IsStreamLoaded(name));
    EXPECT_TRUE(Manager().IsObjectAvailable(id));
    EXPECT_TRUE(Manager().IsStreamLoaded(name));
    EXPECT_EQ(Manager().GetInstanceIDFromPathAndFileID(name, 3), id);
    EXPECT_EQ(Manager().GetStreamCount(), 1);
    std::vector<int> atPath;
    Manager().GetInstanceIDsAtPath(name, atPath);
    EXPECT_EQ(atPath.size(), 2u);
    EXPECT_EQ(Manager().CountInstanceIDsAtPath(name), 2);
}

TEST_F(PersistentManagerIdentityTest, PathRemapsKeepTheFirstTargetAndAnEmptyTargetRemovesThem)
{
    Manager().SetPathRemap("Library/velto default resources", "/data/first");
    Manager().SetPathRemap("library/VELTO default resources", "/data/second");
    EXPECT_EQ(Manager().RemapToAbsolutePath("LIBRARY/velto default resources"), "/data/first");
    Manager().SetPathRemap("library/velto default resources", "");
    EXPECT_EQ(Manager().RemapToAbsolutePath("/absolute/file"), "/absolute/file");
    EXPECT_NE(Manager().RemapToAbsolutePath("library/velto default resources"), "/data/first");
    // Removing what is not there changes nothing.
    Manager().SetPathRemap("nothing", "");
}

TEST_F(PersistentManagerIdentityTest, ARemappedPathOpensTheTargetFile)
{
    const std::string target = WriteEmptyObjects("real", { { 10102, 128 } });
    Manager().SetPathRemap("library/velto default resources", VeltoStr(target.c_str()));
    EXPECT_EQ(Manager().GetClassIDFromPathAndFileID("Library/velto default resources", 10102), 128);
}

TEST_F(PersistentManagerIdentityTest, LoadErrorsNameTheCause)
{
    const std::string tooNew = WriteFile("toonew", LoadingFixtures::BuildTooNewVersionFile());
    dynamic_array<uint8_t> garbage;
    for (int i = 0; i < 64; ++i)
        garbage.push_back(static_cast<uint8_t>(0xFF - i));
    const std::string broken = WriteFile("broken", garbage);
    const std::string fine = WriteEmptyObjects("fine", { { 1, 28 } });
    struct Case
    {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        { tooNew,
            "Failed to load '" + tooNew
                + "' because its serialized file version is higher than what this version of Velto supports." },
        // 0xFBFAF9F8 bytes, says the header of 64.
        { broken,
            "The file '" + broken
                + "' is corrupted! Remove it and launch velto again!\n[The header's file size 4227529208 runs past "
                  "the 64 bytes there are]" },
        { fine, "" },
        { Path("missing"), "" },
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        EXPECT_EQ(Manager().GetLoadErrorMessageFromPath(VeltoStr(c.path.c_str())), c.message.c_str()) << c.path;
    }
    // A file that fails to open stays closed and its objects load as null.
    const int id = Manager().GetInstanceIDFromPathAndFileID(VeltoStr(tooNew.c_str()), 1);
    EXPECT_FALSE(Manager().IsStreamLoaded(VeltoStr(tooNew.c_str())));
    EXPECT_FALSE(Manager().IsObjectAvailable(id));
    EXPECT_EQ(InstanceIDToObject(id), nullptr);
}

TEST_F(PersistentManagerIdentityTest, AStreamOpenedTwiceIsRefused)
{
    const std::string file = WriteEmptyObjects("bundlefile", { { 1, 28 } });
    const VeltoStr archivePath("archive:/CAB-1/CAB-1");
    EXPECT_TRUE(Manager().LoadFileStream(archivePath, VeltoStr(file.c_str()), 0));
    EXPECT_TRUE(Manager().HasMemoryOrCachedSerializedFile(archivePath));
    {
        ConsoleCapture console;
        EXPECT_FALSE(Manager().LoadFileStream(archivePath, VeltoStr(file.c_str()), 0));
        EXPECT_TRUE(console.Logged("Tryng to load a stream which is already loaded."));
    }
    EXPECT_FALSE(Manager().LoadFileStream("archive:/other", VeltoStr(Path("missing").c_str()), 0));
    Manager().UnloadStream(archivePath, true);
    EXPECT_FALSE(Manager().HasMemoryOrCachedSerializedFile(archivePath));
    EXPECT_TRUE(Manager().LoadFileStream(archivePath, VeltoStr(file.c_str()), 0));
    Manager().UnloadMemoryStreams();
    EXPECT_FALSE(Manager().IsStreamLoaded(archivePath));
}

TEST_F(PersistentManagerIdentityTest, UnloadingUnusedFilesKeepsBundleFilesAndFilesWithDestroyedObjects)
{
    const std::string plain = WriteEmptyObjects("plain", { { 1, 28 } });
    const std::string dirty = WriteEmptyObjects("dirty", { { 1, 28 }, { 2, 28 } });
    const std::string bundle = WriteEmptyObjects("bundle", { { 1, 28 } });
    EXPECT_TRUE(Manager().IsObjectAvailable(Manager().GetInstanceIDFromPathAndFileID(VeltoStr(plain.c_str()), 1)));
    Manager().MakeObjectUnpersistent(
        Manager().GetInstanceIDFromPathAndFileID(VeltoStr(dirty.c_str()), 2), kDestroyFromFile);
    ASSERT_TRUE(Manager().LoadFileStream("archive:/bundle", VeltoStr(bundle.c_str()), 0));

    ConsoleCapture console;
    Manager().UnloadNonDirtyStreams();
    EXPECT_TRUE(console.Logged("Unloading 1 Unused Serialized files (Serialized files now loaded: 2)\n"));
    EXPECT_FALSE(Manager().IsStreamLoaded(VeltoStr(plain.c_str())));
    EXPECT_TRUE(Manager().IsStreamLoaded(VeltoStr(dirty.c_str())));
    EXPECT_TRUE(Manager().IsStreamLoaded("archive:/bundle"));
}

TEST_F(PersistentManagerIdentityTest, RemovingAPathsObjectsLeavesTheObjectsButNotTheirIdentity)
{
    const std::string path = WriteEmptyObjects("assets", { { 1, 28 }, { 2, 28 } });
    const VeltoStr name(path.c_str());
    const int id = Manager().GetInstanceIDFromPathAndFileID(name, 1);
    Object* object = InstanceIDToObject(id);
    ASSERT_NE(object, nullptr);
    std::set<int> loaded;
    Manager().GetLoadedInstanceIDsAtPath(name, &loaded);
    EXPECT_EQ(loaded, std::set<int>({ id }));
    EXPECT_TRUE(Manager().RemoveObjectsFromPath(name));
    EXPECT_FALSE(Manager().RemoveObjectsFromPath("unknown"));
    EXPECT_EQ(Object::IDToPointer(id), object);
    SerializedObjectIdentifier identity;
    EXPECT_FALSE(Manager().InstanceIDToSerializedObjectIdentifier(id, identity));
    EXPECT_NE(Manager().GetInstanceIDFromPathAndFileID(name, 1), id);
}
