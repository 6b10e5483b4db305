#pragma once

// What the legacy networking's internal calls share: the network manager of the context (a call
// without one changes nothing and answers the neutral value) and addresses set from text.
#include "Modules/Networking/NetworkManager.h"

#include <string>

namespace NetworkingBindingSupport
{
template<class Result, class Read>
Result ReadManager(Read read, Result fallback = Result())
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? read(*manager) : fallback;
}

template<class Change>
void ChangeManager(Change change)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        change(*manager);
}

// Sets the address's host from a dotted address or a host name; a text that names no host is
// logged with the service's name and leaves the address as it was.
bool SetHostFromText(SystemAddress& address, const std::string& text, const char* service);
} // namespace NetworkingBindingSupport
