#include "Platform/RakNet/PluginInterface.h"
#include "Platform/RakNet/RakPeerInternal.h"

#include <algorithm>
#include <cstring>

using namespace RakPeerWire;

PluginInterface::~PluginInterface()
{
    if (m_Peer != nullptr)
        m_Peer->DetachPlugin(this);
}

void RakPeerInterface::AttachPlugin(PluginInterface* plugin)
{
    if (plugin == nullptr || std::find(m_Plugins.begin(), m_Plugins.end(), plugin) != m_Plugins.end())
        return;
    // A plugin serves one peer at a time.
    if (plugin->GetPeer() != nullptr)
        plugin->GetPeer()->DetachPlugin(plugin);
    m_Plugins.push_back(plugin);
    plugin->SetPeer(this);
}

void RakPeerInterface::DetachPlugin(PluginInterface* plugin)
{
    const auto found = std::find(m_Plugins.begin(), m_Plugins.end(), plugin);
    if (found == m_Plugins.end())
        return;
    m_Plugins.erase(found);
    plugin->SetPeer(nullptr);
}

bool RakPeerInterface::SendOffline(const SystemAddress& address, const unsigned char* data, size_t length)
{
    if (!IsActive() || data == nullptr || length == 0 || length + 1 > kMaxDatagram)
        return false;
    std::vector<unsigned char> datagram(length + 1);
    datagram[0] = kOffline;
    memcpy(datagram.data() + 1, data, length);
    return SendTo(address, datagram.data(), datagram.size());
}

void RakPeerInterface::PushBackPacket(
    const unsigned char* data, size_t length, const SystemAddress& address, const RakNetGUID& guid)
{
    if (data != nullptr && length > 0)
        PushPacket(data, length, address, guid);
}

void RakPeerInterface::HandleOffline(const unsigned char* data, size_t length, const SystemAddress& sender)
{
    if (length == 0)
        return;
    Packet packet;
    packet.systemAddress = sender;
    packet.guid = UNASSIGNED_RAKNET_GUID;
    packet.length = static_cast<unsigned int>(length);
    packet.bitSize = packet.length * 8;
    // The plugins only read it.
    packet.data = const_cast<unsigned char*>(data);
    // A copy: a plugin may detach itself while handling it.
    const std::vector<PluginInterface*> plugins = m_Plugins;
    for (PluginInterface* plugin : plugins)
        if (plugin->OnOfflineMessage(packet))
            return;
}

bool RakPeerInterface::OfferToPlugins(Packet* packet)
{
    const std::vector<PluginInterface*> plugins = m_Plugins;
    for (PluginInterface* plugin : plugins)
        if (plugin->OnReceive(packet))
            return true;
    return false;
}
