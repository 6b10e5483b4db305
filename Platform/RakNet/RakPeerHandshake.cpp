#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Platform/RakNet/RakPeerInternal.h"

#include <cstring>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

using namespace RakPeerWire;

namespace RakPeerWire
{
void ComputeProof(const std::string& password, const unsigned char* nonce, uint64_t clientGuid, uint64_t serverGuid,
    const unsigned char* connectingPublicKey, const unsigned char* acceptingPublicKey, unsigned char* proof)
{
    // The label keeps a proof of this exchange from passing for any other use of the password.
    static const char kLabel[] = "velto-peer-connect";
    const size_t keys = 2 * RakPeerSecurity::kKeySize;
    unsigned char message[sizeof(kLabel) + kNonceSize + 16 + 1 + keys];
    memset(message, 0, sizeof(message));
    memcpy(message, kLabel, sizeof(kLabel));
    memcpy(message + sizeof(kLabel), nonce, kNonceSize);
    for (int byte = 0; byte < 8; ++byte)
    {
        message[sizeof(kLabel) + kNonceSize + byte] = static_cast<unsigned char>(clientGuid >> (56 - 8 * byte));
        message[sizeof(kLabel) + kNonceSize + 8 + byte] = static_cast<unsigned char>(serverGuid >> (56 - 8 * byte));
    }
    unsigned char* const secured = message + sizeof(kLabel) + kNonceSize + 16;
    size_t size = sizeof(message) - keys;
    if (connectingPublicKey != nullptr && acceptingPublicKey != nullptr)
    {
        secured[0] = 1;
        memcpy(secured + 1, connectingPublicKey, RakPeerSecurity::kKeySize);
        memcpy(secured + 1 + RakPeerSecurity::kKeySize, acceptingPublicKey, RakPeerSecurity::kKeySize);
        size = sizeof(message);
    }
    unsigned int length = static_cast<unsigned int>(kProofSize);
    // An empty key is a valid HMAC key: a server without a password takes the proof of "".
    static const char kNoKey = 0;
    HMAC(EVP_sha256(), password.empty() ? &kNoKey : password.data(), static_cast<int>(password.size()), message, size,
        proof, &length);
}

bool ProofsEqual(const unsigned char* first, const unsigned char* second)
{
    return CRYPTO_memcmp(first, second, kProofSize) == 0;
}
} // namespace RakPeerWire

bool RakPeerInterface::Connect(const char* host, unsigned short remotePort, const char* passwordData,
    int passwordDataLength, unsigned connectionSocketIndex, unsigned sendConnectionAttemptCount,
    unsigned timeBetweenSendConnectionAttemptsMS, RakNet::TimeMS timeoutTime)
{
    SystemAddress address;
    if (!IsActive() || host == nullptr || !address.SetBinaryAddress(host) || remotePort == 0)
        return false;
    address.port = remotePort;
    if (FindRemote(address) != nullptr || m_Connecting.count(address) != 0)
        return false;
    if (NumberOfConnections() + m_Connecting.size() >= m_MaximumConnections)
        return false;
    std::unique_ptr<PendingConnect> pending(new PendingConnect());
    pending->address = address;
    if (passwordData != nullptr && passwordDataLength > 0)
        pending->password.assign(passwordData, static_cast<size_t>(passwordDataLength));
    pending->attemptsLeft = sendConnectionAttemptCount != 0 ? sendConnectionAttemptCount : 1;
    pending->interval = timeBetweenSendConnectionAttemptsMS != 0 ? timeBetweenSendConnectionAttemptsMS : 500;
    pending->nextSend = RakNet::GetTimeMS();
    pending->proving = false;
    pending->serverGuid = UNASSIGNED_RAKNET_GUID;
    memset(pending->nonce, 0, sizeof(pending->nonce));
    pending->secure = false;
    pending->haveKeys = false;
    memset(pending->serverPublicKey, 0, sizeof(pending->serverPublicKey));
    m_Connecting[address] = std::move(pending);
    if (timeoutTime != 0)
        m_DefaultTimeout = timeoutTime;
    // The first request goes out now rather than at the next pump.
    Update(RakNet::GetTimeMS());
    return true;
}

bool RakPeerInterface::HasRoomForIncoming() const
{
    unsigned incoming = 0;
    for (const auto& entry : m_Remotes)
        incoming += entry.second->incoming ? 1 : 0;
    return incoming < m_MaximumIncomingConnections && m_Remotes.size() < m_MaximumConnections;
}

void RakPeerInterface::SendRefusal(const SystemAddress& target, unsigned char reason)
{
    RakNet::BitStream reply;
    reply.Write(static_cast<unsigned char>(kRefuse));
    reply.Write(reason);
    SendTo(target, reply);
}

void RakPeerInterface::SendAcceptance(const SystemAddress& target)
{
    // The address the peer is seen at goes back with it.
    RakNet::BitStream reply;
    reply.Write(static_cast<unsigned char>(kAccept));
    reply.Write(m_Guid.g);
    target.Write(reply);
    SendTo(target, reply);
}

void RakPeerInterface::HandleOpenRequest(RakNet::BitStream& stream, const SystemAddress& sender)
{
    uint32_t magic = 0;
    unsigned char version = 0;
    RakNetGUID client = UNASSIGNED_RAKNET_GUID;
    if (!stream.Read(magic) || !stream.Read(version) || !stream.Read(client.g) || magic != kMagic
        || version != kProtocolVersion)
        return;
    if (const RemoteSystem* remote = FindRemote(sender))
    {
        // Our acceptance was lost: say it again; another peer at a connected address is refused.
        if (remote->guid == client)
            SendAcceptance(sender);
        else
            SendRefusal(sender, ID_ALREADY_CONNECTED);
        return;
    }
    if (!HasRoomForIncoming())
    {
        SendRefusal(sender, ID_NO_FREE_INCOMING_CONNECTIONS);
        return;
    }
    auto found = m_Challenges.find(sender);
    if (found == m_Challenges.end() || found->second->clientGuid != client)
    {
        if (found == m_Challenges.end() && m_Challenges.size() >= kMaxChallenges)
            return;
        std::unique_ptr<Challenge> challenge(new Challenge());
        challenge->clientGuid = client;
        challenge->created = RakNet::GetTimeMS();
        // A secured peer makes a key pair for each connection it is asked for.
        challenge->secure = m_SecurityEnabled;
        if (RAND_bytes(challenge->nonce, sizeof(challenge->nonce)) != 1
            || (challenge->secure && !RakPeerSecurity::GenerateKeyPair(challenge->keys)))
            return;
        m_Challenges[sender] = std::move(challenge);
        found = m_Challenges.find(sender);
    }
    RakNet::BitStream reply;
    reply.Write(static_cast<unsigned char>(kChallenge));
    reply.Write(m_Guid.g);
    reply.WriteAlignedBytes(found->second->nonce, kNonceSize);
    reply.Write(found->second->secure);
    if (found->second->secure)
        reply.WriteAlignedBytes(found->second->keys.publicKey, RakPeerSecurity::kKeySize);
    SendTo(sender, reply);
}

void RakPeerInterface::HandleChallenge(RakNet::BitStream& stream, const SystemAddress& sender, RakNet::TimeMS now)
{
    auto found = m_Connecting.find(sender);
    if (found == m_Connecting.end())
        return;
    PendingConnect& pending = *found->second;
    RakNetGUID server = UNASSIGNED_RAKNET_GUID;
    unsigned char nonce[kNonceSize];
    bool secure = false;
    unsigned char serverPublicKey[RakPeerSecurity::kKeySize] = {};
    if (!stream.Read(server.g) || !stream.ReadAlignedBytes(nonce, kNonceSize) || !stream.Read(secure)
        || (secure && !stream.ReadAlignedBytes(serverPublicKey, RakPeerSecurity::kKeySize)))
        return;
    if (secure && !pending.haveKeys)
    {
        if (!RakPeerSecurity::GenerateKeyPair(pending.keys))
            return;
        pending.haveKeys = true;
    }
    pending.proving = true;
    pending.serverGuid = server;
    pending.secure = secure;
    memcpy(pending.serverPublicKey, serverPublicKey, sizeof(serverPublicKey));
    memcpy(pending.nonce, nonce, kNonceSize);
    pending.nextSend = now + pending.interval;
    SendProof(pending);
}

void RakPeerInterface::SendProof(PendingConnect& pending)
{
    unsigned char proof[kProofSize];
    ComputeProof(pending.password, pending.nonce, m_Guid.g, pending.serverGuid.g,
        pending.secure ? pending.keys.publicKey : nullptr, pending.secure ? pending.serverPublicKey : nullptr, proof);
    RakNet::BitStream message;
    message.Write(static_cast<unsigned char>(kProof));
    message.Write(m_Guid.g);
    if (pending.secure)
        message.WriteAlignedBytes(pending.keys.publicKey, RakPeerSecurity::kKeySize);
    message.WriteAlignedBytes(proof, kProofSize);
    SendTo(pending.address, message);
}

void RakPeerInterface::HandleProof(RakNet::BitStream& stream, const SystemAddress& sender, RakNet::TimeMS now)
{
    RakNetGUID client = UNASSIGNED_RAKNET_GUID;
    if (!stream.Read(client.g))
        return;
    if (const RemoteSystem* remote = FindRemote(sender))
    {
        if (remote->guid == client)
            SendAcceptance(sender);
        return;
    }
    auto found = m_Challenges.find(sender);
    if (found == m_Challenges.end() || found->second->clientGuid != client)
        return;
    const Challenge& challenge = *found->second;
    unsigned char clientPublicKey[RakPeerSecurity::kKeySize] = {};
    unsigned char proof[kProofSize];
    if ((challenge.secure && !stream.ReadAlignedBytes(clientPublicKey, RakPeerSecurity::kKeySize))
        || !stream.ReadAlignedBytes(proof, kProofSize))
        return;
    unsigned char expected[kProofSize];
    ComputeProof(m_IncomingPassword, challenge.nonce, client.g, m_Guid.g, challenge.secure ? clientPublicKey : nullptr,
        challenge.secure ? challenge.keys.publicKey : nullptr, expected);
    const bool valid = ProofsEqual(expected, proof);
    std::unique_ptr<RakPeerSecurity::SessionKeys> keys;
    if (valid && challenge.secure)
    {
        keys.reset(new RakPeerSecurity::SessionKeys());
        if (!RakPeerSecurity::DeriveSessionKeys(
                challenge.keys, clientPublicKey, challenge.nonce, kNonceSize, true, *keys))
        {
            m_Challenges.erase(found);
            SendRefusal(sender, ID_RSA_PUBLIC_KEY_MISMATCH);
            return;
        }
    }
    RakPeerSecurity::Wipe(found->second->keys.privateKey, RakPeerSecurity::kKeySize);
    m_Challenges.erase(found);
    if (!valid)
    {
        SendRefusal(sender, ID_INVALID_PASSWORD);
        return;
    }
    if (!HasRoomForIncoming())
    {
        SendRefusal(sender, ID_NO_FREE_INCOMING_CONNECTIONS);
        return;
    }
    RemoteSystem& remote = AddRemote(sender, client, now);
    remote.incoming = true;
    remote.security = std::move(keys);
    SendAcceptance(sender);
    PushEvent(ID_NEW_INCOMING_CONNECTION, sender, client);
}

void RakPeerInterface::HandleAccept(RakNet::BitStream& stream, const SystemAddress& sender, RakNet::TimeMS now)
{
    auto found = m_Connecting.find(sender);
    if (found == m_Connecting.end() || !found->second->proving)
        return;
    RakNetGUID server = UNASSIGNED_RAKNET_GUID;
    SystemAddress external = UNASSIGNED_SYSTEM_ADDRESS;
    if (!stream.Read(server.g) || !external.Read(stream) || server != found->second->serverGuid)
        return;
    PendingConnect& pending = *found->second;
    std::unique_ptr<RakPeerSecurity::SessionKeys> keys;
    if (pending.secure)
    {
        keys.reset(new RakPeerSecurity::SessionKeys());
        const bool derived = RakPeerSecurity::DeriveSessionKeys(
            pending.keys, pending.serverPublicKey, pending.nonce, kNonceSize, false, *keys);
        RakPeerSecurity::Wipe(pending.keys.privateKey, RakPeerSecurity::kKeySize);
        if (!derived)
        {
            m_Connecting.erase(found);
            PushEvent(ID_CONNECTION_ATTEMPT_FAILED, sender, server);
            return;
        }
    }
    m_Connecting.erase(found);
    RemoteSystem& remote = AddRemote(sender, server, now);
    remote.externalID = external;
    remote.security = std::move(keys);
    PushEvent(ID_CONNECTION_REQUEST_ACCEPTED, sender, server);
}

void RakPeerInterface::HandleRefuse(RakNet::BitStream& stream, const SystemAddress& sender)
{
    auto found = m_Connecting.find(sender);
    unsigned char reason = 0;
    if (found == m_Connecting.end() || !stream.Read(reason))
        return;
    if (reason != ID_ALREADY_CONNECTED && reason != ID_NO_FREE_INCOMING_CONNECTIONS && reason != ID_CONNECTION_BANNED
        && reason != ID_RSA_PUBLIC_KEY_MISMATCH && reason != ID_INVALID_PASSWORD)
        return;
    m_Connecting.erase(found);
    PushEvent(reason, sender, UNASSIGNED_RAKNET_GUID);
}
