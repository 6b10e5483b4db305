#pragma once

#include <string>
#include <vector>

// A string that may be absent, which is not the same as empty.
class SimpleString
{
public:
    SimpleString()
        : m_Present(false)
    {
    }
    // Null makes an absent string.
    explicit SimpleString(const char* text)
        : m_Present(text != nullptr)
        , m_Text(text != nullptr ? text : "")
    {
    }
    SimpleString(const char* text, size_t length)
        : m_Present(text != nullptr)
        , m_Text(text != nullptr ? text : "", length)
    {
    }

    bool IsPresent() const { return m_Present; }
    // "" when absent.
    const char* c_str() const { return m_Text.c_str(); }
    int Length() const { return static_cast<int>(m_Text.size()); }

private:
    bool m_Present;
    std::string m_Text;
};

// The argument of a host message: nothing, an int, a float, a string or an array of values.
struct VariantValue
{
    enum Type
    {
        kNothing = 1,
        kInt = 2,
        kFloat = 3,
        kString = 4,
        kArray = 5
    };

    int type = kNothing;
    int intValue = 0;
    float floatValue = 0.0f;
    SimpleString stringValue;
    std::vector<VariantValue> arrayValue;
};

// One message for a script method of a game object named by its transform path.
struct WebMessage
{
    SimpleString objectName;
    SimpleString methodName;
    VariantValue argument;
};
