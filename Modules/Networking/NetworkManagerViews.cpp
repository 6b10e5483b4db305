#include "Modules/Networking/NetworkLogging.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkMessageInfo.h"
#include "Modules/Networking/NetworkMessages.h"
#include "Modules/Networking/NetworkView.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"

#include <algorithm>

namespace
{
void RemoveView(std::vector<NetworkView*>& views, NetworkView* view)
{
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}
} // namespace

void NetworkManager::RegisterView(NetworkView* view)
{
    if (std::find(m_AllViews.begin(), m_AllViews.end(), view) == m_AllViews.end())
        m_AllViews.push_back(view);
}

void NetworkManager::ForgetView(NetworkView* view)
{
    RemoveView(m_AllViews, view);
    RemoveView(m_SyncViews, view);
    RemoveView(m_NonSyncViews, view);
}

void NetworkManager::AddActiveView(NetworkView* view, bool synchronised)
{
    RemoveActiveView(view);
    (synchronised ? m_SyncViews : m_NonSyncViews).push_back(view);
}

void NetworkManager::RemoveActiveView(NetworkView* view)
{
    RemoveView(m_SyncViews, view);
    RemoveView(m_NonSyncViews, view);
}

NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& id) const
{
    for (const std::vector<NetworkView*>* views : { &m_SyncViews, &m_NonSyncViews })
        for (NetworkView* view : *views)
            if (view->GetViewID() == id)
                return view;
    NetworkError(nullptr, "View ID %s not found during lookup. Strange behaviour may occur", id.ToString().c_str());
    return nullptr;
}

void NetworkManager::MsgStateUpdate(const SystemAddress& sender)
{
    RakNet::BitStream stream(m_Packet->data, m_Packet->length, false);
    // A relayed update keeps its relay header skipped.
    if (m_Packet->length > 0 && m_Packet->data[0] == MSG_RELAYED_FROM_CLIENT)
        stream.IgnoreBytes(7);
    unsigned char id = 0;
    double timestamp = -1.0;
    if (!stream.Read(id))
        return;
    if (id == ID_TIMESTAMP)
    {
        uint64_t milliseconds = 0;
        if (!stream.Read(milliseconds) || !stream.Read(id))
            return;
        timestamp = static_cast<double>(milliseconds) / 1000.0;
    }
    NetworkMessageInfo info;
    info.timestamp = timestamp;
    info.sender = GetIndexFromSystemAddress(sender);
    if (!info.viewID.Read(stream))
        return;
    NetworkView* view = ViewIDToNetworkView(info.viewID);
    if (view == nullptr)
    {
        NetworkWarning(nullptr, "Received state update for view id' %s' but the NetworkView doesn't exist",
            info.viewID.ToString().c_str());
        return;
    }
    if (!MayReceiveFromPlayer(sender, static_cast<int>(view->GetGroup())))
    {
        NetworkInfo(nullptr, "Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
            info.viewID.ToString().c_str(), view->GetGroup());
        return;
    }
    if (IsClient())
    {
        if (view->GetOwnerAddress().IsAssigned())
        {
            NetworkError(
                nullptr, "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        if (m_Packet->systemAddress != (m_UseProxy ? m_ProxyAddress : m_ServerAddress))
        {
            NetworkError(nullptr,
                "State update was received from someone else than the server. Packet was ignored. "
                "Sender was %s",
                m_Packet->systemAddress.ToString());
            return;
        }
    }
    view->Unpack(stream, info, id);
}
