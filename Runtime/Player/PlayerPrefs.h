#pragma once

#include <string>

class XmlOptions;

// The process-wide store of the saved preferences.
XmlOptions& GetPlayerPrefsOptions();

// The scripts' and the engine's facade over the store, synchronised with the file "PlayerPrefs"
// in the persistent data folder.
namespace PlayerPrefs
{
bool SetInt(const std::string& key, int value);
bool SetFloat(const std::string& key, float value);
bool SetString(const std::string& key, const std::string& value);
// The stored value when the key holds exactly that type, else the default.
int GetInt(const std::string& key, int defaultValue = 0);
float GetFloat(const std::string& key, float defaultValue = 0.0f);
std::string GetString(const std::string& key, const std::string& defaultValue = std::string());
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
// Writes the file when anything changed since start-up (and keeps doing so on every later sync),
// else reads it. False when no folder is known or the write failed.
bool Sync();
} // namespace PlayerPrefs
