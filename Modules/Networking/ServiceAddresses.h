#pragma once

#include "Platform/RakNet/RakNetTypes.h"

#include <string>

// The outside services of the legacy networking, each at a host that is a setting (empty until a
// game or the platform sets it) and a fixed default port.
enum NetworkService
{
    kMasterServerService = 0,
    kFacilitatorService = 1,
    kConnectionTesterService = 2,
    kProxyService = 3,
    kNetworkServiceCount = 4
};

const unsigned short kMasterServerPort = 23466;
const unsigned short kFacilitatorPort = 50005;
const unsigned short kConnectionTesterPort = 10737;
const unsigned short kProxyPort = 10746;

void SetDefaultServiceHost(NetworkService service, const std::string& host);
const std::string& GetDefaultServiceHost(NetworkService service);
// Host 0 and the service's port: resolved to the default host when first needed.
SystemAddress UnresolvedServiceAddress(unsigned short port);

// The library's name lookup: the first IPv4 address of the host as text, "" when there is none.
std::string DNSLookup(const char* host);
// An address with host 0 gets the default host's address; false (with the message as an error)
// when that host is unset or cannot be resolved. Other addresses are left as they are.
bool ResolveAddress(SystemAddress& address, const std::string& defaultHost, const char* message);

// Seconds of the wall clock, which the services' timers (registration refresh, query and test
// timeouts) run on; tests install their own source, null restores the system's.
double GetServiceClockSeconds();
void SetServiceClockForTests(double (*source)());
