#pragma once

#include <cstddef>
#include <string>

// What the engine and scripts ask about the device, and the folders of persistent and temporary
// data below the storage folder the host gave at start-up.
namespace systeminfo
{
enum
{
    kRuntimePlatformCorvaneTV = 28,
    kSystemLanguageEnglish = 10,
    kSystemLanguageChineseSimplified = 40,
    kSystemLanguageChineseTraditional = 41,
    kSystemLanguageUnknown = 42
};

int GetRuntimePlatform();
const char* GetRuntimePlatformString();
bool IsPlatformStandalone(int platform);
bool IsPlatformWebPlayer(int platform);
bool IsHandheldPlatform();
bool SupportsLocationService();
bool SupportsVibration();
bool SupportsAccelerometer();

std::string GetOperatingSystem();
int GetPhysicalMemoryMB();
int GetExecutableSizeMB();
int GetUsedVirtualMemoryMB();
int GetProcessorCount();
int GetPhysicalProcessorCount();
std::string GetProcessorType();
int GetProcessorFrequencyMHz();
std::string GetDeviceName();
std::string GetDeviceSystemName();
std::string GetDeviceModel();
std::string GetDeviceSystemVersion();
std::string GetDeviceUniqueIdentifier();

int GetSystemLanguage();
// The first culture code found in the text, in the table's fixed order; 42 for none.
int ISOToSystemLanguage(const std::string& code);
// Empty for indexes without a code (40-42) and out of range.
const char* GetSystemLanguageCulture(int language);
const char* GetSystemLanguageString(int language);

// The storage path joined with "_persist" and the player settings' product name.
std::string GetPersistentDataPath();
// The persistent data path joined with "temp".
std::string GetTemporaryCachePath();

// The /proc parsing step, exposed for its tests: the first value of key in text, or empty.
std::string FindProcValue(const std::string& text, const char* key);
int CountProcKeys(const std::string& text, const char* key);
} // namespace systeminfo

// What the host told the engine at start-up, and the selected language.
namespace ZRKSystemInfo
{
void SetPersistentDataPath(const char* storagePath);
const std::string& GetAppStoragePath();
// Accepts 0-42; anything else prints an error and changes nothing.
void SetSystemLanguage(int language);
} // namespace ZRKSystemInfo

// The host's device identity, supplied by the host framework layer; without one the identifier
// is empty.
typedef std::string (*DeviceIdentifierQuery)();
void SetDeviceIdentifierQuery(DeviceIdentifierQuery query);

// Digests of the engine's own MD5 (16 bytes) and SHA-1 (20 bytes) over data; true when written.
bool ComputeMD5Hash(const unsigned char* data, size_t length, unsigned char* out);
bool ComputeSHA1Hash(const unsigned char* data, size_t length, unsigned char* out);
// Nothing on this platform opens URLs.
void OpenURL(const std::string& url);
// The TV is taken to reach the internet through its local network: 2.
int GetInternetReachability();
// The splash is shown in full before the first scene loads, so scripts never see it fading.
bool IsSplashScreenFadeComplete();
