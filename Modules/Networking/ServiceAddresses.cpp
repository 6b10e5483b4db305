#include "Modules/Networking/ServiceAddresses.h"

#include "Modules/Networking/NetworkLogging.h"

#include <chrono>

namespace
{
std::string s_DefaultServiceHosts[kNetworkServiceCount];
double (*s_ServiceClockSource)() = nullptr;
} // namespace

void SetDefaultServiceHost(NetworkService service, const std::string& host)
{
    if (service >= 0 && service < kNetworkServiceCount)
        s_DefaultServiceHosts[service] = host;
}

const std::string& GetDefaultServiceHost(NetworkService service)
{
    static const std::string s_None;
    return service >= 0 && service < kNetworkServiceCount ? s_DefaultServiceHosts[service] : s_None;
}

SystemAddress UnresolvedServiceAddress(unsigned short port)
{
    SystemAddress address;
    address.binaryAddress = 0;
    address.port = port;
    return address;
}

std::string DNSLookup(const char* host)
{
    SystemAddress address = UNASSIGNED_SYSTEM_ADDRESS;
    if (host == nullptr || !address.SetBinaryAddress(host))
        return std::string();
    return address.ToString(false);
}

bool ResolveAddress(SystemAddress& address, const std::string& defaultHost, const char* message)
{
    if (address.binaryAddress != 0)
        return true;
    SystemAddress resolved = address;
    if (defaultHost.empty() || !resolved.SetBinaryAddress(defaultHost.c_str()) || resolved.binaryAddress == 0)
    {
        NetworkError(nullptr, "%s", message);
        return false;
    }
    address = resolved;
    return true;
}

double GetServiceClockSeconds()
{
    if (s_ServiceClockSource != nullptr)
        return s_ServiceClockSource();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void SetServiceClockForTests(double (*source)())
{
    s_ServiceClockSource = source;
}
