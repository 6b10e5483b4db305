#include "Runtime/Player/PlayerPrefs.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/NumberConversion.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Player/Base64.h"

#include <tinyxml.h>

#include <cstdio>
#include <unistd.h>

namespace
{
const char* TypeName(int type)
{
    switch (type)
    {
        case XmlOptions::kTypeInt: return "int";
        case XmlOptions::kTypeFloat: return "float";
        case XmlOptions::kTypeString: return "string";
        default: return "invalid";
    }
}

// Writes all of text to path and makes it durable; false on any failure.
bool WriteCompleteFile(const std::string& path, const std::string& text)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    written = fflush(file) == 0 && written;
    written = fsync(fileno(file)) == 0 && written;
    return fclose(file) == 0 && written;
}
} // namespace

XmlOptions& GetPlayerPrefsOptions()
{
    static XmlOptions s_Options;
    return s_Options;
}

std::string XmlOptions::GetAsString() const
{
    std::string text = "<velto_prefs version_major=\"1\" version_minor=\"1\">\n";
    for (const Values::value_type& entry : m_Values)
    {
        const PrefValue& value = entry.second;
        std::string valueText;
        if (value.type == kTypeInt)
            valueText = std::to_string(value.intValue);
        else if (value.type == kTypeFloat)
        {
            char buffer[64];
            snprintf(buffer, sizeof(buffer), "%g", value.floatValue);
            valueText = buffer;
        }
        else if (value.type == kTypeString)
            valueText = base64_encode(
                reinterpret_cast<const unsigned char*>(value.stringValue.data()), static_cast<unsigned>(value.stringValue.size()));
        else
            continue;
        std::string name;
        TiXmlBase::EncodeString(entry.first, &name);
        text += "\t<pref name=\"" + name + "\" type=\"" + TypeName(value.type) + "\">" + valueText + "</pref>\n";
    }
    text += "</velto_prefs>";
    return text;
}

bool XmlOptions::Save(const std::string& path) const
{
    const std::string temporary = path + ".tmp";
    if (!WriteCompleteFile(temporary, GetAsString()) || rename(temporary.c_str(), path.c_str()) != 0)
    {
        remove(temporary.c_str());
        return false;
    }
    return true;
}

bool XmlOptions::Load(const std::string& path)
{
    TiXmlDocument document(path);
    if (!document.LoadFile())
        return false;
    return ProcessElements(&document);
}

bool XmlOptions::Load(const char* xmlText)
{
    if (xmlText == nullptr)
        return false;
    TiXmlDocument document;
    document.Parse(xmlText);
    if (document.Error())
        return false;
    return ProcessElements(&document);
}

bool XmlOptions::ProcessElements(TiXmlDocument* document)
{
    TiXmlElement* root = document != nullptr ? document->FirstChildElement() : nullptr;
    if (root == nullptr)
        return false;
    int major = 0;
    int minor = 0;
    root->QueryIntAttribute("version_major", &major);
    root->QueryIntAttribute("version_minor", &minor);
    const bool encoded = major > 0 && minor > 0;

    for (TiXmlElement* element = root->FirstChildElement("pref"); element != nullptr;
         element = element->NextSiblingElement("pref"))
    {
        const char* name = element->Attribute("name");
        const char* type = element->Attribute("type");
        const char* text = element->GetText();
        // Elements without a value are skipped whatever their type.
        if (name == nullptr || type == nullptr || text == nullptr || text[0] == '\0')
            continue;
        PrefValue value;
        if (StrICmp(type, "int") == 0)
        {
            value.type = kTypeInt;
            value.intValue = StringToInt(text);
        }
        else if (StrICmp(type, "float") == 0)
        {
            value.type = kTypeFloat;
            value.floatValue = SimpleStringToFloat(text);
        }
        else if (StrICmp(type, "string") == 0)
        {
            value.type = kTypeString;
            value.stringValue = encoded ? base64_decode(text) : std::string(text);
        }
        else
            continue;
        m_Values[name] = value;
    }
    return true;
}

void XmlOptions::Set(const std::string& key, const PrefValue& value)
{
    m_Values[key] = value;
    m_Modified = true;
}

const XmlOptions::PrefValue* XmlOptions::Find(const std::string& key, int type) const
{
    Values::const_iterator found = m_Values.find(key);
    return found != m_Values.end() && found->second.type == type ? &found->second : nullptr;
}

void XmlOptions::Delete(const std::string& key)
{
    if (m_Values.erase(key) != 0)
        m_Modified = true;
}

void XmlOptions::DeleteAll()
{
    if (!m_Values.empty())
        m_Modified = true;
    m_Values.clear();
}

namespace PlayerPrefs
{
bool SetInt(const std::string& key, int value)
{
    XmlOptions::PrefValue stored;
    stored.type = XmlOptions::kTypeInt;
    stored.intValue = value;
    GetPlayerPrefsOptions().Set(key, stored);
    return true;
}

bool SetFloat(const std::string& key, float value)
{
    XmlOptions::PrefValue stored;
    stored.type = XmlOptions::kTypeFloat;
    stored.floatValue = value;
    GetPlayerPrefsOptions().Set(key, stored);
    return true;
}

bool SetString(const std::string& key, const std::string& value)
{
    XmlOptions::PrefValue stored;
    stored.type = XmlOptions::kTypeString;
    stored.stringValue = value;
    GetPlayerPrefsOptions().Set(key, stored);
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
    const std::string folder = GetPersistentDataPathApplicationSpecific();
    if (folder.empty())
    {
        printf_console("Unable to synchronize player prefs\n");
        return false;
    }
    const std::string path = AppendPathName(folder, "PlayerPrefs");
    XmlOptions& options = GetPlayerPrefsOptions();
    if (options.GetModified())
        return options.Save(path);
    options.Load(path);
    return true;
}
} // namespace PlayerPrefs
