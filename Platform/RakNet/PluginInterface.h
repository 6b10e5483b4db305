#pragma once

struct Packet;
class RakPeerInterface;

// Something attached to a peer that speaks its own messages over the peer's connections (the
// NAT punch-through, NAT type and database clients). The peer offers it every packet before the
// application sees it, and every offline datagram, which nobody else sees.
class PluginInterface
{
public:
    PluginInterface()
        : m_Peer(nullptr)
    {
    }
    // A plugin destroyed while attached takes itself off its peer.
    virtual ~PluginInterface();

    PluginInterface(const PluginInterface&) = delete;
    PluginInterface& operator=(const PluginInterface&) = delete;

    RakPeerInterface* GetPeer() const { return m_Peer; }

    // Called by the peer's AttachPlugin and DetachPlugin.
    void SetPeer(RakPeerInterface* peer) { m_Peer = peer; }
    // Once every time the peer is pumped, before packets are handed out.
    virtual void Update() { }
    // True when the plugin took the packet: the peer then gives it back instead of handing it out.
    virtual bool OnReceive(Packet*) { return false; }
    // A datagram sent outside any connection, from anyone; true when the plugin took it. The
    // packet lives only for the call.
    virtual bool OnOfflineMessage(const Packet&) { return false; }

protected:
    RakPeerInterface* m_Peer;
};
