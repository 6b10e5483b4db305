#pragma once

#include "Modules/Networking/LocalAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>
#include <utility>
#include <vector>

// Gives the machine the interfaces a test names, as (address, up) pairs, while it lives; one at a
// time. The system's interface list is back when it goes.
class FakeInterfaceList
{
public:
    FakeInterfaceList() = default;
    ~FakeInterfaceList()
    {
        if (s_Current == this)
        {
            SetInterfaceListCalls(nullptr);
            s_Current = nullptr;
        }
    }
    FakeInterfaceList(const FakeInterfaceList&) = delete;
    FakeInterfaceList& operator=(const FakeInterfaceList&) = delete;

    void Use(const std::vector<std::pair<const char*, bool>>& interfaces)
    {
        m_Entries.assign(interfaces.size(), ifaddrs());
        m_Addresses.assign(interfaces.size(), sockaddr_in());
        m_Names.clear();
        for (size_t index = 0; index < interfaces.size(); ++index)
        {
            m_Names.push_back("if" + std::to_string(index));
            m_Addresses[index].sin_family = AF_INET;
            inet_pton(AF_INET, interfaces[index].first, &m_Addresses[index].sin_addr);
        }
        for (size_t index = 0; index < interfaces.size(); ++index)
        {
            ifaddrs& entry = m_Entries[index];
            entry.ifa_name = const_cast<char*>(m_Names[index].c_str());
            entry.ifa_flags = interfaces[index].second ? IFF_UP : 0;
            entry.ifa_addr = reinterpret_cast<sockaddr*>(&m_Addresses[index]);
            entry.ifa_next = index + 1 < interfaces.size() ? &m_Entries[index + 1] : nullptr;
        }
        s_Current = this;
        static const InterfaceListCalls s_Calls = { &FakeInterfaceList::Get, &FakeInterfaceList::Free };
        SetInterfaceListCalls(&s_Calls);
    }

private:
    static int Get(ifaddrs** list)
    {
        *list = s_Current == nullptr || s_Current->m_Entries.empty() ? nullptr : &s_Current->m_Entries[0];
        return 0;
    }
    static void Free(ifaddrs*) { }

    static inline FakeInterfaceList* s_Current = nullptr;
    std::vector<ifaddrs> m_Entries;
    std::vector<sockaddr_in> m_Addresses;
    std::vector<std::string> m_Names;
};
