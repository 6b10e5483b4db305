#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The encryption of a secured connection: both ends make a fresh X25519 key pair for the
// connection, derive one ChaCha20-Poly1305 key for each direction from the shared secret and the
// handshake, and seal every connection datagram under a counter nonce. Keys are generated, never
// configured, so the accepting peer is not authenticated: the password proof (which covers both
// public keys) is what ties a connection to someone who knows the password.
namespace RakPeerSecurity
{
const size_t kKeySize = 32;
const size_t kTagSize = 16;
// The sealed datagram: its type byte, the 64-bit counter, the sealed bytes, the tag.
const size_t kSealOverhead = 1 + 8 + kTagSize;
// Counters this far behind the highest one seen are still taken, once each.
const uint64_t kReplayWindow = 64;

struct KeyPair
{
    unsigned char privateKey[kKeySize];
    unsigned char publicKey[kKeySize];
};

struct SessionKeys
{
    unsigned char sendKey[kKeySize];
    unsigned char receiveKey[kKeySize];
    uint64_t nextSendCounter;
    // The highest counter opened (0: none yet; counters start at 1) and which of the ones below it
    // were opened, bit n for highest - 1 - n.
    uint64_t highestReceived;
    uint64_t receivedWindow;
};

enum OpenResult
{
    kOpened,
    kForged, // the tag does not match: damaged, or not sealed with this connection's key
    kReplayed // a counter already opened or too old
};

// A fresh key pair; false when the system's random source or X25519 fails.
bool GenerateKeyPair(KeyPair& keys);
// Both directions' keys from own key pair and the other end's public key, bound to the handshake's
// nonce and both public keys; the accepting side's send key is the connecting side's receive key.
// False when the exchange fails (an all-zero shared secret from a bad public key, say).
bool DeriveSessionKeys(const KeyPair& own, const unsigned char* peerPublicKey, const unsigned char* nonce,
    size_t nonceSize, bool accepting, SessionKeys& keys);
// Seals data into sealed (type byte first); false when the cipher fails.
bool Seal(SessionKeys& keys, unsigned char type, const unsigned char* data, size_t length,
    std::vector<unsigned char>& sealed);
// Opens a datagram made by Seal into plain; plain is only filled when it opened.
OpenResult Open(SessionKeys& keys, const unsigned char* sealed, size_t length, std::vector<unsigned char>& plain);
void Wipe(void* data, size_t size);
} // namespace RakPeerSecurity
