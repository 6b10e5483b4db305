#pragma once

#include <map>
#include <string>

class TiXmlDocument;

// The in-memory store of the saved preferences: keys in byte order, each an int, a float or a
// string, and whether anything changed since start-up. Its text form is the "PlayerPrefs" file.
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
    // failed save (a full disk, a crash half-way) leaves the previous file as it was. False when
    // anything failed, with the system's reason in `error` when one is asked for.
    bool Save(const std::string& path, std::string* error = nullptr) const;
    // Merges the file's values into the store; false, with the store unchanged, for a missing,
    // unreadable or malformed file.
    bool Load(const std::string& path);
    bool Load(const char* xmlText);
    bool ProcessElements(TiXmlDocument* document);
    bool GetModified() const { return m_Modified; }

    // Store (replacing a value of any type) and mark the store modified.
    void Set(const std::string& key, const PrefValue& value);
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    // Null when the key is absent or holds another type.
    const PrefValue* Find(const std::string& key, int type) const;
    bool Has(const std::string& key) const { return m_Values.count(key) != 0; }
    void Delete(const std::string& key);
    void DeleteAll();
    const Values& GetValues() const { return m_Values; }

    // The name the file gives a type: "int", "float", "string", else "invalid".
    static const char* GetTypeName(int type);

private:
    Values m_Values;
    bool m_Modified = false;
};
