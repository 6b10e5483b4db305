#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

// A stand-in transfer class that records the field names, the basic types and the alignment and
// version calls a transfer function makes, descending into nested types as the real transfer classes
// do. Values can be fed in (reading) from a list of floats.
class RecordingTransfer
{
public:
    std::vector<std::string> fields;
    int version = 0;
    std::vector<float> feed;
    size_t feedPosition = 0;

    template<class T>
    void Transfer(T& value, const char* name, int metaFlags = 0)
    {
        fields.push_back(std::string(name) + ":" + TypeName(value));
        TransferValue(value);
    }

    void Align() { fields.push_back("<align>"); }
    void SetVersion(int v) { version = v; }
    bool IsReading() const { return !feed.empty(); }
    bool ConvertEndianess() const { return false; }

    template<class Container>
    void TransferSTLStyleArray(Container& c, int metaFlags = 0)
    {
        int count = static_cast<int>(c.size());
        fields.push_back("size:int");
        for (int i = 0; i < count; ++i)
            Transfer(c[i], "data");
    }

private:
    template<class T>
    static const char* TypeName(T&)
    {
        if constexpr (HasTypeString<T>(0))
            return T::GetTypeString();
        else if (typeid(T) == typeid(float))
            return "float";
        else if (typeid(T) == typeid(int))
            return "int";
        else if (typeid(T) == typeid(unsigned int))
            return "unsigned int";
        else if (typeid(T) == typeid(unsigned short))
            return "UInt16";
        else if (typeid(T) == typeid(unsigned char))
            return "UInt8";
        return "?";
    }

    template<class T>
    static constexpr bool HasTypeString(decltype(&T::GetTypeString))
    {
        return true;
    }
    template<class T>
    static constexpr bool HasTypeString(...)
    {
        return false;
    }

    template<class T>
    void TransferValue(T& value)
    {
        if constexpr (HasTransfer<T>(0))
            value.Transfer(*this);
        else if constexpr (std::is_same<T, float>::value)
        {
            if (feedPosition < feed.size())
                value = feed[feedPosition++];
        }
    }

    template<class T>
    static constexpr bool HasTransfer(decltype(&T::template Transfer<RecordingTransfer>))
    {
        return true;
    }
    template<class T>
    static constexpr bool HasTransfer(...)
    {
        return false;
    }
};
