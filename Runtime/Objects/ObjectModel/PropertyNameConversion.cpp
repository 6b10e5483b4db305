#include "Runtime/Objects/ObjectModel/PropertyNameConversion.h"

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Strings/UnicodeConversion.h"
#include "Runtime/Objects/ObjectModel/ICallString.h"

namespace
{
PropertyNameResolver s_Resolver = nullptr;

const int kInvalidPropertyID = -1;
// Short ASCII names, the usual case, are converted on the stack.
const int kShortNameBufferSize = 256;

int ResolveName(const char* name)
{
    return s_Resolver != nullptr ? s_Resolver(name) : kInvalidPropertyID;
}

bool IsShortAscii(const ICallString& name)
{
    if (name.Length() >= kShortNameBufferSize)
        return false;
    for (int i = 0; i < name.Length(); ++i)
        if (name.GetUTF16()[i] >= 0x80)
            return false;
    return true;
}
} // namespace

PropertyNameResolver SetPropertyNameResolver(PropertyNameResolver resolver)
{
    const PropertyNameResolver previous = s_Resolver;
    s_Resolver = resolver;
    return previous;
}

int ScriptingStringToProperty(const ICallString& name)
{
    if (name.IsNull())
        return kInvalidPropertyID;

    if (IsShortAscii(name))
    {
        char buffer[kShortNameBufferSize];
        for (int i = 0; i < name.Length(); ++i)
            buffer[i] = static_cast<char>(name.GetUTF16()[i]);
        buffer[name.Length()] = '\0';
        return ResolveName(buffer);
    }

    VeltoStr utf8;
    ConvertUTF16toUTF8(name.GetUTF16(), static_cast<size_t>(name.Length()), utf8);
    return ResolveName(utf8.c_str());
}
