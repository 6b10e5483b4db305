#pragma once

#include <map>
#include <string>

class TiXmlDocument;

// The in-memory store of the saved preferences: keys in byte order, each an int, a float or a
// string, and whether anything changed since start-up.
class XmlOptions
{
public:
    enum PrefType
    {
        kTypeNone = 0,
        kTypeInt = 1,
        kTypeFloat = 2,
        kTypeString = 3
    };
    struct PrefValue
    {
        int type = kTypeNone;
        int intValue = 0;
        float floatValue = 0.0f;
        std::string stringValue;
    };
    typedef std::map<std::string, PrefValue> Values;

    // The whole file text, keys in order.
    std::string GetAsString() const;
    // Writes a temporary file beside path and renames it over path once it is complete, so a
    // failed save leaves the previous file as it was. False when anything failed.
    bool Save(const std::string& path) const;
    // Merges the file's values into the store; false (and the store unchanged) for a missing or
    // malformed file.
    bool Load(const std::string& path);
    bool Load(const char* xmlText);
    bool ProcessElements(TiXmlDocument* document);
    bool GetModified() const { return m_Modified; }

    void Set(const std::string& key, const PrefValue& value);
    // Null when the key is absent or holds another type.
    const PrefValue* Find(const std::string& key, int type) const;
    bool Has(const std::string& key) const { return m_Values.count(key) != 0; }
    void Delete(const std::string& key);
    void DeleteAll();
    const Values& GetValues() const { return m_Values; }

private:
    Values m_Values;
    bool m_Modified = false;
};

// The process-wide store.
XmlOptions& GetPlayerPrefsOptions();

// The scripts' and the engine's facade over the store, synchronised with the file "PlayerPrefs"
// in the persistent data folder.
namespace PlayerPrefs
{
bool SetInt(const std::string& key, int value);
bool SetFloat(const std::string& key, float value);
bool SetString(const std::string& key, const std::string& value);
int GetInt(const std::string& key, int defaultValue = 0);
float GetFloat(const std::string& key, float defaultValue = 0.0f);
std::string GetString(const std::string& key, const std::string& defaultValue = std::string());
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
// Writes the file when anything changed, else reads it. False when no folder is known or the
// write failed.
bool Sync();
} // namespace PlayerPrefs
