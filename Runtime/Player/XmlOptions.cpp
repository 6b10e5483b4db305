#include "Runtime/Player/XmlOptions.h"

#include "Runtime/Core/Strings/NumberConversion.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/WholeFileReplacement.h"
#include "Runtime/Player/Base64.h"
#include "Runtime/Player/TinyXml.h"

#include <cstdio>

const char* XmlOptions::GetTypeName(int type)
{
    switch (type)
    {
    case kTypeInt:
        return "int";
    case kTypeFloat:
        return "float";
    case kTypeString:
        return "string";
    default:
        return "invalid";
    }
}

std::string XmlOptions::GetAsString() const
{
    std::string text = "<velto_prefs version_major=\"1\" version_minor=\"1\">\n";
    // Room for a typical line per key; the pieces are appended in place.
    text.reserve(text.size() + m_Values.size() * 64);
    std::string name;
    std::string valueText;
    for (const Values::value_type& entry : m_Values)
    {
        const PrefValue& value = entry.second;
        if (value.type == kTypeInt)
            valueText = std::to_string(value.intValue);
        else if (value.type == kTypeFloat)
        {
            char buffer[64];
            snprintf(buffer, sizeof(buffer), "%g", value.floatValue);
            valueText = buffer;
        }
        else if (value.type == kTypeString)
            valueText = base64_encode(reinterpret_cast<const unsigned char*>(value.stringValue.data()),
                static_cast<unsigned>(value.stringValue.size()));
        else
            continue;
        name.clear();
        TiXmlBase::EncodeString(entry.first, &name);
        text.append("\t<pref name=\"").append(name).append("\" type=\"").append(GetTypeName(value.type));
        text.append("\">").append(valueText).append("</pref>\n");
    }
    text += "</velto_prefs>";
    return text;
}

bool XmlOptions::Save(const std::string& path, std::string* error) const
{
    const std::string text = GetAsString();
    return ReplaceFileWhole(path, text.data(), text.size(), error);
}

bool XmlOptions::Load(const std::string& path)
{
    // Read through the file system, whichever handler serves the folder; TinyXML parses the text.
    std::string text;
    if (!ReadStringFromFile(&text, path))
        return false;
    return Load(text.c_str());
}

bool XmlOptions::Load(const char* xmlText)
{
    if (xmlText == nullptr)
        return false;
    TiXmlDocument document;
    document.Parse(xmlText, nullptr, TIXML_DEFAULT_ENCODING);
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

void XmlOptions::SetInt(const std::string& key, int value)
{
    PrefValue stored;
    stored.type = kTypeInt;
    stored.intValue = value;
    Set(key, stored);
}

void XmlOptions::SetFloat(const std::string& key, float value)
{
    PrefValue stored;
    stored.type = kTypeFloat;
    stored.floatValue = value;
    Set(key, stored);
}

void XmlOptions::SetString(const std::string& key, const std::string& value)
{
    PrefValue stored;
    stored.type = kTypeString;
    stored.stringValue = value;
    Set(key, stored);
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
