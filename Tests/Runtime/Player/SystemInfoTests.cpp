#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/SystemInfo.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
std::string Hex(const unsigned char* bytes, size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < length; ++i)
    {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

TEST(SystemInfo, ThePlatformIsTheCorvaneTV)
{
    EXPECT_EQ(28, systeminfo::GetRuntimePlatform());
    EXPECT_STREQ("CorvaneTVPlayer", systeminfo::GetRuntimePlatformString());
    EXPECT_TRUE(systeminfo::IsPlatformStandalone(13));
    EXPECT_FALSE(systeminfo::IsPlatformStandalone(28));
    EXPECT_TRUE(systeminfo::IsPlatformWebPlayer(5));
    EXPECT_FALSE(systeminfo::IsHandheldPlatform());
    EXPECT_TRUE(systeminfo::SupportsAccelerometer());
    EXPECT_EQ("STANDARD_14", systeminfo::GetDeviceModel());
    EXPECT_EQ("ZRK", systeminfo::GetDeviceName());
    EXPECT_GT(systeminfo::GetProcessorCount(), 0);
    EXPECT_GT(systeminfo::GetPhysicalMemoryMB(), 0);
    EXPECT_GT(systeminfo::GetUsedVirtualMemoryMB(), 0);
}

TEST(SystemInfo, CultureCodesMatchBySubstringInTheFixedOrder)
{
    struct Case
    {
        const char* code;
        int language;
    };
    const Case cases[] = { { "en-US", 10 }, { "zh-hans-CN", 40 }, { "zh-hant-TW", 41 }, { "zh-CN", 6 },
        { "sr-Latn", 31 }, { "xx", 42 }, { "deu", 2 }, { "pt-BR", 28 }, { "", 42 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.language, systeminfo::ISOToSystemLanguage(c.code));
    }
    EXPECT_STREQ("de", systeminfo::GetSystemLanguageCulture(15));
    EXPECT_STREQ("SerboCroatian", systeminfo::GetSystemLanguageString(31));
    EXPECT_STREQ("", systeminfo::GetSystemLanguageString(42));
    EXPECT_STREQ("", systeminfo::GetSystemLanguageCulture(43));
}

TEST(SystemInfo, OnlyKnownLanguagesCanBeSelected)
{
    ConsoleCapture console;
    ZRKSystemInfo::SetSystemLanguage(42);
    EXPECT_EQ(42, systeminfo::GetSystemLanguage());
    ZRKSystemInfo::SetSystemLanguage(43);
    EXPECT_EQ(42, systeminfo::GetSystemLanguage());
    EXPECT_EQ(1, CountOccurrences(console.Get(), "ERROR: Selected language was not found.\n"));
    ZRKSystemInfo::SetSystemLanguage(10);
}

TEST(SystemInfo, ProcLinesSplitAtTheFirstColonAndTrim)
{
    const std::string text = "processor\t: 0\nmodel name\t: Fancy CPU: fast\nempty:\nprocessor : 1\nnoise\n";
    EXPECT_EQ("Fancy CPU: fast", systeminfo::FindProcValue(text, "model name"));
    EXPECT_EQ(2, systeminfo::CountProcKeys(text, "processor"));
    EXPECT_EQ(0, systeminfo::CountProcKeys(text, "empty"));
    EXPECT_EQ("", systeminfo::FindProcValue(text, "cache"));
}

TEST(SystemInfo, DigestsAreComputed)
{
    // Known answers for "abc".
    const unsigned char abc[] = { 'a', 'b', 'c' };
    unsigned char md5[16] = {};
    unsigned char sha1[20] = {};
    ASSERT_TRUE(ComputeMD5Hash(abc, 3, md5));
    ASSERT_TRUE(ComputeSHA1Hash(abc, 3, sha1));
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", Hex(md5, 16));
    EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", Hex(sha1, 20));
    EXPECT_FALSE(ComputeMD5Hash(abc, 3, nullptr));
}

TEST(SystemInfo, PersistentAndTemporaryFoldersLieBelowTheStorageFolder)
{
    PrepareManagerContextForTests();
    PlayerSettings* settings = static_cast<PlayerSettings*>(
        Object::Produce(kClassIDPlayerSettings, 0, kMemBaseObject, kCreateObjectDefault));
    settings->productName = "Game";
    SetManagerPtrInContext(kPlayerSettings, settings);
    ZRKSystemInfo::SetPersistentDataPath("/opt/usr/apps/x/data");
    EXPECT_EQ("/opt/usr/apps/x/data/_persist/Game", systeminfo::GetPersistentDataPath());
    EXPECT_EQ("/opt/usr/apps/x/data/_persist/Game/temp", systeminfo::GetTemporaryCachePath());
    // No storage folder: no persistent folder either, rather than a relative one.
    ZRKSystemInfo::SetPersistentDataPath("");
    EXPECT_EQ("", systeminfo::GetPersistentDataPath());
    EXPECT_EQ("", systeminfo::GetTemporaryCachePath());
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    DestroySingleObject(settings);
    SetPlatformDataFolderProviders(nullptr, nullptr);
    ZRKSystemInfo::SetPersistentDataPath("");
    SetPlatformDataFolderProviders(nullptr, nullptr);
}
} // namespace
