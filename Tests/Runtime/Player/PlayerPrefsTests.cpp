#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/WholeFileReplacement.h"
#include "Runtime/Player/Base64.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/XmlOptions.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string s_Folder;

std::string TestFolder()
{
    return s_Folder;
}

// A fresh store, with the persistent folder pointed at a temporary folder.
class PlayerPrefsTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        GetPlayerPrefsOptions() = XmlOptions();
        s_Folder = Path("_persist/Game");
        SetPlatformDataFolderProviders(&TestFolder, &TestFolder);
    }
    void TearDown() override
    {
        SetPlatformDataFolderProviders(nullptr, nullptr);
        GetPlayerPrefsOptions() = XmlOptions();
        TemporaryFolderTest::TearDown();
    }
    std::string PrefsPath() const { return s_Folder + "/PlayerPrefs"; }

    // What a new process sees: an empty store that syncs once.
    static void Restart()
    {
        GetPlayerPrefsOptions() = XmlOptions();
        ASSERT_TRUE(PlayerPrefs::Sync());
    }
};

TEST_F(PlayerPrefsTest, SyncWritesTheFileAndANewProcessReadsTheValues)
{
    PlayerPrefs::SetInt("a", 5);
    PlayerPrefs::SetFloat("f", 3.14159265f);
    PlayerPrefs::SetString("s", "hi");
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetString("k<\"&", "v");
    ASSERT_TRUE(PlayerPrefs::Sync());

    const std::string text = ReadText(PrefsPath());
    EXPECT_EQ(0u, text.find("<velto_prefs version_major=\"1\" version_minor=\"1\">\n"));
    EXPECT_NE(std::string::npos, text.find("\t<pref name=\"f\" type=\"float\">3.14159</pref>\n"));
    EXPECT_NE(std::string::npos, text.find("<pref name=\"s\" type=\"string\">aGk=</pref>"));
    EXPECT_NE(std::string::npos, text.find("<pref name=\"a\" type=\"int\">5</pref>"));
    EXPECT_NE(std::string::npos, text.find("name=\"k&lt;&quot;&amp;\""));
    EXPECT_EQ(text.size() - 14, text.rfind("</velto_prefs>"));

    Restart();
    EXPECT_EQ(5, PlayerPrefs::GetInt("a", 0));
    EXPECT_FLOAT_EQ(3.14159f, PlayerPrefs::GetFloat("f", 0.0f));
    EXPECT_EQ("hi", PlayerPrefs::GetString("s"));
    EXPECT_EQ("v", PlayerPrefs::GetString("k<\"&"));
    // An empty string is written without text and skipped on load.
    EXPECT_FALSE(PlayerPrefs::HasKey("empty"));
    // A value of another type reads as the default.
    EXPECT_EQ(-1, PlayerPrefs::GetInt("f", -1));
    EXPECT_EQ("d", PlayerPrefs::GetString("a", "d"));
}

TEST_F(PlayerPrefsTest, AFailedSaveKeepsThePreviousFile)
{
    PlayerPrefs::SetInt("kept", 1);
    ASSERT_TRUE(PlayerPrefs::Sync());
    const std::string before = ReadText(PrefsPath());

    // The temporary file cannot be made while a folder holds its name; the old file survives.
    ASSERT_EQ(0, mkdir((PrefsPath() + ".tmp").c_str(), 0755));
    PlayerPrefs::SetInt("kept", 2);
    EXPECT_FALSE(PlayerPrefs::Sync());
    EXPECT_EQ(before, ReadText(PrefsPath()));
    rmdir((PrefsPath() + ".tmp").c_str());

    Restart();
    EXPECT_EQ(1, PlayerPrefs::GetInt("kept"));
}

// The save at quit has no caller that reads its result: a full disk must at least be printed.
TEST_F(PlayerPrefsTest, ASaveOntoAFullDiskSaysWhyAndKeepsThePreviousFile)
{
    PlayerPrefs::SetInt("kept", 1);
    ASSERT_TRUE(PlayerPrefs::Sync());
    const std::string before = ReadText(PrefsPath());

    // Every byte written beside the file goes to a device that is always full.
    ASSERT_EQ(0, symlink("/dev/full", GetReplacementPathBeside(PrefsPath()).c_str()));
    PlayerPrefs::SetInt("kept", 2);
    ConsoleCapture console;
    EXPECT_FALSE(PlayerPrefs::Sync());
    EXPECT_TRUE(
        console.Logged(("Failed to save player prefs to '" + PrefsPath() + "': No space left on device").c_str()));
    EXPECT_EQ(before, ReadText(PrefsPath()));
    EXPECT_FALSE(IsPathCreated(GetReplacementPathBeside(PrefsPath())));
}

// The line says why there is no folder: the platform names none, or it cannot be made (here a file
// holds the name of its parent, which stops even a user that may write anywhere).
TEST_F(PlayerPrefsTest, WithoutAFolderNothingIsReadOrWrittenAndTheLineSaysWhy)
{
    struct Case
    {
        bool platformNamesOne;
        std::string line;
    };
    const Case cases[] = {
        { false, "Unable to synchronize player prefs: the platform names no folder\n" },
        { true,
            "Unable to synchronize player prefs: '" + Path("blocker/Game") + "' cannot be made: Not a directory\n" },
    };
    WriteText(Path("blocker"), "a file");
    for (const Case& c : cases)
    {
        s_Folder = Path("blocker/Game");
        SetPlatformDataFolderProviders(c.platformNamesOne ? &TestFolder : nullptr, nullptr);
        ConsoleCapture console;
        PlayerPrefs::SetInt("a", 1);
        EXPECT_FALSE(PlayerPrefs::Sync());
        EXPECT_EQ(1, CountOccurrences(console.Get(), c.line)) << console.Get();
        EXPECT_FALSE(IsPathCreated(Path("blocker/Game")));
    }
}

TEST_F(PlayerPrefsTest, LoadingMergesAndKeepsTheStoreOnBadText)
{
    XmlOptions options;
    ASSERT_TRUE(
        options.Load("<velto_prefs version_major=\"1\" version_minor=\"1\"><pref name=\"x\" type=\"INT\">7</pref>"
                     "<pref name=\"y\" type=\"colour\">1</pref><pref name=\"z\" type=\"float\"></pref>"
                     "<pref name=\"s\" type=\"string\">aGk</pref></velto_prefs>"));
    EXPECT_EQ(7, options.Find("x", XmlOptions::kTypeInt)->intValue);
    EXPECT_FALSE(options.Has("y"));
    EXPECT_FALSE(options.Has("z"));
    EXPECT_EQ("hi", options.Find("s", XmlOptions::kTypeString)->stringValue);
    EXPECT_FALSE(options.GetModified());

    // Older files keep strings as plain text.
    ASSERT_TRUE(options.Load("<prefs><pref name=\"s\" type=\"string\">plain</pref></prefs>"));
    EXPECT_EQ("plain", options.Find("s", XmlOptions::kTypeString)->stringValue);

    const char* const bad[] = { "", "<velto_prefs>", "not xml", "<a><b></a>" };
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(options.Load(text));
        EXPECT_EQ(7, options.Find("x", XmlOptions::kTypeInt)->intValue);
        EXPECT_EQ(2u, options.GetValues().size());
    }
}

TEST(Base64, EncodesAndDecodesWithPadding)
{
    struct Case
    {
        const char* plain;
        const char* encoded;
    };
    const Case cases[] = { { "", "" }, { "h", "aA==" }, { "hi", "aGk=" }, { "hi!", "aGkh" }, { "hello", "aGVsbG8=" } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.plain);
        const std::string plain(c.plain);
        EXPECT_EQ(c.encoded,
            base64_encode(reinterpret_cast<const unsigned char*>(plain.data()), static_cast<unsigned>(plain.size())));
        EXPECT_EQ(plain, base64_decode(c.encoded));
    }
    // Decoding stops at the first character outside the alphabet.
    EXPECT_EQ("hi", base64_decode("aGk*aGk="));
}
TEST_F(PlayerPrefsTest, AChangeMakesEverySyncWriteAndNoChangeReadsTheFile)
{
    // Nothing changed since start-up: a sync reads what another process wrote.
    ASSERT_EQ(s_Folder, GetPersistentDataPathApplicationSpecific());
    WriteText(PrefsPath(),
        "<velto_prefs version_major=\"1\" version_minor=\"1\">\n"
        "\t<pref name=\"w\" type=\"int\">9</pref>\n</velto_prefs>");
    ASSERT_TRUE(PlayerPrefs::Sync());
    EXPECT_EQ(9, PlayerPrefs::GetInt("w"));
    EXPECT_FALSE(GetPlayerPrefsOptions().GetModified());

    // Once anything changed, every later sync writes the file again.
    PlayerPrefs::SetInt("w", 10);
    ASSERT_TRUE(PlayerPrefs::Sync());
    WriteText(PrefsPath(), "changed by someone else");
    ASSERT_TRUE(PlayerPrefs::Sync());
    EXPECT_NE(std::string::npos, ReadText(PrefsPath()).find("<pref name=\"w\" type=\"int\">10</pref>"));
    EXPECT_FALSE(Exists(PrefsPath() + ".tmp"));
}

TEST_F(PlayerPrefsTest, FilesOfVersionZeroKeepStringsAsPlainText)
{
    const char* const files[] = { "<velto_prefs version_major=\"0\" version_minor=\"0\">"
                                  "<pref name=\"s\" type=\"string\">aGk=</pref></velto_prefs>",
        "<velto_prefs version_major=\"1\">" // one version number is not enough
        "<pref name=\"s\" type=\"string\">aGk=</pref></velto_prefs>" };
    for (const char* file : files)
    {
        SCOPED_TRACE(file);
        XmlOptions options;
        ASSERT_TRUE(options.Load(file));
        EXPECT_EQ("aGk=", options.Find("s", XmlOptions::kTypeString)->stringValue);
    }
}
} // namespace
