#include "Runtime/Player/PlayerPrefs.h"

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RuntimeStatic.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Player/XmlOptions.h"

namespace
{
RuntimeStatic<XmlOptions> s_Options(kMemManager, RuntimeStatic<XmlOptions>::kInitializeOnFirstUse);
} // namespace

XmlOptions& GetPlayerPrefsOptions()
{
    return *s_Options.EnsureInitialized();
}

namespace PlayerPrefs
{
bool SetInt(const std::string& key, int value)
{
    GetPlayerPrefsOptions().SetInt(key, value);
    return true;
}

bool SetFloat(const std::string& key, float value)
{
    GetPlayerPrefsOptions().SetFloat(key, value);
    return true;
}

bool SetString(const std::string& key, const std::string& value)
{
    GetPlayerPrefsOptions().SetString(key, value);
    return true;
}

int GetInt(const std::string& key, int defaultValue)
{
    const XmlOptions::PrefValue* value = GetPlayerPrefsOptions().Find(key, XmlOptions::kTypeInt);
    return value != nullptr ? value->intValue : defaultValue;
}

float GetFloat(const std::string& key, float defaultValue)
{
    const XmlOptions::PrefValue* value = GetPlayerPrefsOptions().Find(key, XmlOptions::kTypeFloat);
    return value != nullptr ? value->floatValue : defaultValue;
}

std::string GetString(const std::string& key, const std::string& defaultValue)
{
    const XmlOptions::PrefValue* value = GetPlayerPrefsOptions().Find(key, XmlOptions::kTypeString);
    return value != nullptr ? value->stringValue : defaultValue;
}

bool HasKey(const std::string& key)
{
    return GetPlayerPrefsOptions().Has(key);
}

void DeleteKey(const std::string& key)
{
    GetPlayerPrefsOptions().Delete(key);
}

void DeleteAll()
{
    GetPlayerPrefsOptions().DeleteAll();
}

bool Sync()
{
    std::string whyNone;
    const std::string folder = GetPersistentDataPathApplicationSpecific(&whyNone);
    if (folder.empty())
    {
        printf_console("Unable to synchronize player prefs: %s\n", whyNone.c_str());
        return false;
    }
    const std::string path = AppendPathName(folder, "PlayerPrefs");
    XmlOptions& options = GetPlayerPrefsOptions();
    if (options.GetModified())
    {
        // The save at quit has no caller that reads the result: the log says what went wrong.
        std::string error;
        if (options.Save(path, &error))
            return true;
        ErrorString(Format("Failed to save player prefs to '%s': %s", path.c_str(), error.c_str()).c_str());
        return false;
    }
    options.Load(path);
    return true;
}
} // namespace PlayerPrefs
