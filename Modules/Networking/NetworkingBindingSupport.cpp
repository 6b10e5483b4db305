#include "Modules/Networking/NetworkingBindingSupport.h"

#include "Modules/Networking/NetworkLogging.h"

namespace NetworkingBindingSupport
{
bool SetHostFromText(SystemAddress& address, const std::string& text, const char* service)
{
    SystemAddress changed = address;
    if (!changed.SetBinaryAddress(text.c_str()))
    {
        NetworkError(
            nullptr, "Cannot resolve the %s address '%s'; the address was not changed.", service, text.c_str());
        return false;
    }
    address = changed;
    return true;
}
} // namespace NetworkingBindingSupport
