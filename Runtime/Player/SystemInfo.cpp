#include "Runtime/Player/SystemInfo.h"

#include "Runtime/Core/Hash/MD5.h"
#include "Runtime/Core/Hash/SHA1.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Player/PlayerSettings.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace
{
// The reachability numbering scripts see: 0 none, 1 through a carrier, 2 through a local network.
const int kReachableViaLocalAreaNetwork = 2;

struct Language
{
    const char* code;
    const char* name;
};

// By SystemLanguage index; 40-42 have no code.
const Language kLanguages[] = { { "af", "Afrikaans" }, { "ar", "Arabic" }, { "eu", "Basque" }, { "be", "Belarusian" },
    { "bg", "Bulgarian" }, { "ca", "Catalan" }, { "zh", "Chinese" }, { "cs", "Czech" }, { "da", "Danish" },
    { "nl", "Dutch" }, { "en", "English" }, { "et", "Estonian" }, { "fo", "Faroese" }, { "fi", "Finnish" },
    { "fr", "French" }, { "de", "German" }, { "el", "Greek" }, { "he", "Hebrew" }, { "hu", "Hungarian" },
    { "is", "Icelandic" }, { "id", "Indonesian" }, { "it", "Italian" }, { "ja", "Japanese" }, { "ko", "Korean" },
    { "lv", "Latvian" }, { "lt", "Lithuanian" }, { "no", "Norwegian" }, { "pl", "Polish" }, { "pt", "Portuguese" },
    { "ro", "Romanian" }, { "ru", "Russian" }, { "hr", "SerboCroatian" }, { "sk", "Slovak" }, { "sl", "Slovenian" },
    { "es", "Spanish" }, { "sv", "Swedish" }, { "th", "Thai" }, { "tr", "Turkish" }, { "uk", "Ukrainian" },
    { "vi", "Vietnamese" }, { "", "" }, { "", "" }, { "", "" } };
const int kLanguageCount = static_cast<int>(sizeof(kLanguages) / sizeof(kLanguages[0]));

std::string s_AppStoragePath;
int s_SystemLanguage = systeminfo::kSystemLanguageEnglish;
DeviceIdentifierQuery s_DeviceIdentifier = nullptr;

std::string ReadWholeFile(const char* path)
{
    std::ifstream file(path);
    if (!file)
        return std::string();
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Calls visit(key, value) for every "key: value" line with both parts, in file order, until it
// answers false.
template<class Visitor>
void ForEachProcPair(const std::string& text, Visitor visit)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, colon));
        const std::string value = Trim(line.substr(colon + 1));
        if (key.empty() || value.empty())
            continue;
        if (!visit(key, value))
            return;
    }
}
} // namespace

namespace systeminfo
{
int GetRuntimePlatform()
{
    return kRuntimePlatformCorvaneTV;
}

const char* GetRuntimePlatformString()
{
    return "CorvaneTVPlayer";
}

bool IsPlatformStandalone(int platform)
{
    return platform == 1 || platform == 2 || platform == 13;
}

bool IsPlatformWebPlayer(int platform)
{
    return platform == 3 || platform == 4 || platform == 5;
}

bool IsHandheldPlatform()
{
    return false;
}

bool SupportsLocationService()
{
    return false;
}

bool SupportsVibration()
{
    return false;
}

bool SupportsAccelerometer()
{
    return true;
}

std::string GetOperatingSystem()
{
    struct utsname name;
    if (uname(&name) != 0)
        return std::string();
    return name.version;
}

int GetPhysicalMemoryMB()
{
    struct sysinfo info;
    if (sysinfo(&info) != 0)
        return 1024;
    return static_cast<int>((static_cast<unsigned long long>(info.totalram) * info.mem_unit) >> 20);
}

int GetExecutableSizeMB()
{
    struct stat status;
    if (stat("/proc/self/exe", &status) != 0)
        return 0;
    return static_cast<int>(status.st_size / (1024 * 1024));
}

std::string FindProcValue(const std::string& text, const char* key)
{
    std::string found;
    ForEachProcPair(text,
        [&](const std::string& k, const std::string& v)
        {
            if (k != key)
                return true;
            found = v;
            return false;
        });
    return found;
}

int CountProcKeys(const std::string& text, const char* key)
{
    int count = 0;
    ForEachProcPair(text,
        [&](const std::string& k, const std::string&)
        {
            count += k == key ? 1 : 0;
            return true;
        });
    return count;
}

int GetUsedVirtualMemoryMB()
{
    const std::string value = FindProcValue(ReadWholeFile("/proc/self/status"), "VmSize");
    // The value ends in its unit, " kB".
    if (value.size() <= 3)
        return 0;
    return static_cast<int>(std::atoll(value.substr(0, value.size() - 3).c_str()) / 1024);
}

int GetProcessorCount()
{
    return CountProcKeys(ReadWholeFile("/proc/cpuinfo"), "processor");
}

int GetPhysicalProcessorCount()
{
    return GetProcessorCount();
}

std::string GetProcessorType()
{
    return FindProcValue(ReadWholeFile("/proc/cpuinfo"), "model name");
}

int GetProcessorFrequencyMHz()
{
    std::ifstream file("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    std::string line;
    if (!file || !std::getline(file, line) || line.empty())
        return 0;
    return static_cast<int>(std::atoll(line.c_str()) / 1000);
}

std::string GetDeviceName()
{
    return "ZRK";
}

std::string GetDeviceSystemName()
{
    return "ZRK";
}

std::string GetDeviceModel()
{
    return "STANDARD_14";
}

std::string GetDeviceSystemVersion()
{
    return std::string();
}

std::string GetDeviceUniqueIdentifier()
{
    return s_DeviceIdentifier != nullptr ? s_DeviceIdentifier() : std::string();
}

int GetSystemLanguage()
{
    return s_SystemLanguage;
}

int ISOToSystemLanguage(const std::string& code)
{
    // Searched as substrings in this order; Serbian shares the Serbo-Croatian entry.
    struct Probe
    {
        const char* text;
        int language;
    };
    static const Probe kProbes[] = { { "af", 0 }, { "ar", 1 }, { "eu", 2 }, { "be", 3 }, { "bg", 4 }, { "ca", 5 },
        { "zh", 6 }, { "cs", 7 }, { "da", 8 }, { "nl", 9 }, { "en", 10 }, { "et", 11 }, { "fo", 12 }, { "fi", 13 },
        { "fr", 14 }, { "de", 15 }, { "el", 16 }, { "he", 17 }, { "hu", 18 }, { "is", 19 }, { "id", 20 }, { "it", 21 },
        { "ja", 22 }, { "ko", 23 }, { "lv", 24 }, { "lt", 25 }, { "no", 26 }, { "pl", 27 }, { "pt", 28 }, { "ro", 29 },
        { "ru", 30 }, { "sr", 31 }, { "sk", 32 }, { "sl", 33 }, { "es", 34 }, { "sv", 35 }, { "th", 36 }, { "tr", 37 },
        { "uk", 38 }, { "vi", 39 } };
    for (const Probe& probe : kProbes)
    {
        if (code.find(probe.text) == std::string::npos)
            continue;
        if (probe.language == 6)
        {
            if (code.find("hans") != std::string::npos)
                return kSystemLanguageChineseSimplified;
            if (code.find("hant") != std::string::npos)
                return kSystemLanguageChineseTraditional;
        }
        return probe.language;
    }
    return kSystemLanguageUnknown;
}

const char* GetSystemLanguageCulture(int language)
{
    return language >= 0 && language < kLanguageCount ? kLanguages[language].code : "";
}

const char* GetSystemLanguageString(int language)
{
    return language >= 0 && language < kLanguageCount ? kLanguages[language].name : "";
}

// Without a storage folder there is no persistent folder: a relative "_persist" would land beside
// wherever the process was started. Empty folders tell their users there is nowhere to write.
std::string GetPersistentDataPath()
{
    if (s_AppStoragePath.empty())
        return std::string();
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    const std::string product = settings != nullptr ? settings->GetProductName().c_str() : "";
    return AppendPathName(AppendPathName(s_AppStoragePath, "_persist"), product);
}

std::string GetTemporaryCachePath()
{
    const std::string persistent = GetPersistentDataPath();
    return persistent.empty() ? persistent : AppendPathName(persistent, "temp");
}
} // namespace systeminfo

namespace ZRKSystemInfo
{
void SetPersistentDataPath(const char* storagePath)
{
    s_AppStoragePath = storagePath != nullptr ? storagePath : "";
    SetPlatformDataFolderProviders(&systeminfo::GetPersistentDataPath, &systeminfo::GetTemporaryCachePath);
}

const std::string& GetAppStoragePath()
{
    return s_AppStoragePath;
}

void SetSystemLanguage(int language)
{
    if (language < 0 || language >= kLanguageCount)
    {
        printf_console("ERROR: Selected language was not found.\n");
        return;
    }
    s_SystemLanguage = language;
}
} // namespace ZRKSystemInfo

void SetDeviceIdentifierQuery(DeviceIdentifierQuery query)
{
    s_DeviceIdentifier = query;
}

bool ComputeMD5Hash(const unsigned char* data, size_t length, unsigned char* out)
{
    if (out == nullptr || (data == nullptr && length != 0) || length > static_cast<size_t>(INT_MAX))
        return false;
    velto::md5(data, static_cast<int>(length), out);
    return true;
}

bool ComputeSHA1Hash(const unsigned char* data, size_t length, unsigned char* out)
{
    if (out == nullptr || (data == nullptr && length != 0) || length > static_cast<size_t>(UINT_MAX))
        return false;
    velto::SHA1_CTX context;
    velto::SHA1_Init(&context);
    velto::SHA1_Update(&context, data, static_cast<unsigned int>(length));
    velto::SHA1_Final(&context, out);
    return true;
}

void OpenURL(const std::string&) { }

int GetInternetReachability()
{
    return kReachableViaLocalAreaNetwork;
}

bool IsSplashScreenFadeComplete()
{
    return true;
}
