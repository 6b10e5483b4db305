#pragma once

#include <cstdint>
#include <string>

struct ifaddrs;
struct sockaddr_in;

// This machine's IPv4 addresses as the interface list gives them.
const int kMaxLocalAddresses = 10;
const int kLocalAddressTextSize = 16;

// Zeroes out, then writes the addresses of the interfaces that are up (at most 10); every
// address but "127.0.0.1" is counted. The count.
int GetIPs(char out[kMaxLocalAddresses][kLocalAddressTextSize]);
// The address's text, "" when it has none.
std::string InAddrToIP(const sockaddr_in* address);
// True for a public address (network byte order); the private ranges, link-local and 127.0.0.1
// are not public, their first and last addresses are.
bool CompareToPrivateRange(uint32_t address);
bool CheckForPublicAddress();
// The address this machine would reach the probe address from (a setting; nothing is sent), the
// first of GetIPs without a probe or when it fails, "0.0.0.0" with neither.
std::string GetLocalIP();
std::string GetHostName();
void SetLocalIPProbeAddress(const std::string& address);
const std::string& GetLocalIPProbeAddress();

// The interface list calls, so tests can give the machine any addresses; null restores them.
struct InterfaceListCalls
{
    int (*get)(ifaddrs** list);
    void (*free)(ifaddrs* list);
};
void SetInterfaceListCalls(const InterfaceListCalls* calls);
