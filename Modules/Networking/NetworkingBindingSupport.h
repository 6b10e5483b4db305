#pragma once

// What the legacy networking's internal calls share: the network manager (or master server
// interface) of the context, where a call without one changes nothing and answers the neutral
// value, and addresses set from text.
#include "Modules/Networking/NetworkManager.h"

#include <string>

namespace NetworkingBindingSupport
{
// A read of a global manager that may be missing, and a change of it.
template<class Result, class Manager, class Read>
Result ReadFrom(Manager* manager, Read read, Result fallback = Result())
{
    return manager != nullptr ? read(*manager) : fallback;
}

template<class Manager, class Change>
void ChangeIn(Manager* manager, Change change)
{
    if (manager != nullptr)
        change(*manager);
}

template<class Result, class Read>
Result ReadManager(Read read, Result fallback = Result())
{
    return ReadFrom<Result>(GetNetworkManagerPtr(), read, fallback);
}

template<class Change>
void ChangeManager(Change change)
{
    ChangeIn(GetNetworkManagerPtr(), change);
}

// Sets the address's host from a dotted address or a host name; a text that names no host is
// logged with the service's name and leaves the address as it was.
bool SetHostFromText(SystemAddress& address, const std::string& text, const char* service);
} // namespace NetworkingBindingSupport
