#include "Platform/RakNet/RakPeerSecurity.h"

#include <cstring>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace RakPeerSecurity
{
namespace
{
const size_t kNonceSize = 12;
const size_t kHeaderSize = 9;

void MakeNonce(uint64_t counter, unsigned char* nonce)
{
    memset(nonce, 0, kNonceSize);
    for (int byte = 0; byte < 8; ++byte)
        nonce[4 + byte] = static_cast<unsigned char>(counter >> (56 - 8 * byte));
}

void WriteHeader(unsigned char type, uint64_t counter, unsigned char* header)
{
    header[0] = type;
    for (int byte = 0; byte < 8; ++byte)
        header[1 + byte] = static_cast<unsigned char>(counter >> (56 - 8 * byte));
}

// X25519 of own private key and the other end's public key; false for an all-zero secret.
bool SharedSecret(const unsigned char* privateKey, const unsigned char* peerPublicKey, unsigned char* secret)
{
    EVP_PKEY* own = EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, privateKey, kKeySize);
    EVP_PKEY* peer = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, peerPublicKey, kKeySize);
    EVP_PKEY_CTX* context = own != nullptr ? EVP_PKEY_CTX_new(own, nullptr) : nullptr;
    size_t length = kKeySize;
    bool derived = context != nullptr && peer != nullptr && EVP_PKEY_derive_init(context) == 1
        && EVP_PKEY_derive_set_peer(context, peer) == 1 && EVP_PKEY_derive(context, secret, &length) == 1
        && length == kKeySize;
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(peer);
    EVP_PKEY_free(own);
    static const unsigned char kZero[kKeySize] = {};
    return derived && CRYPTO_memcmp(secret, kZero, kKeySize) != 0;
}

// One direction's key: an HMAC of the handshake, keyed by the shared secret.
void DirectionKey(const unsigned char* secret, const unsigned char* nonce, size_t nonceSize,
    const unsigned char* connectingPublic, const unsigned char* acceptingPublic, unsigned char direction,
    unsigned char* key)
{
    static const char kLabel[] = "velto-peer-keys";
    std::vector<unsigned char> message(kLabel, kLabel + sizeof(kLabel));
    message.insert(message.end(), nonce, nonce + nonceSize);
    message.insert(message.end(), connectingPublic, connectingPublic + kKeySize);
    message.insert(message.end(), acceptingPublic, acceptingPublic + kKeySize);
    message.push_back(direction);
    unsigned int length = static_cast<unsigned int>(kKeySize);
    HMAC(EVP_sha256(), secret, static_cast<int>(kKeySize), message.data(), message.size(), key, &length);
}

bool Crypt(bool encrypt, const unsigned char* key, uint64_t counter, const unsigned char* header,
    const unsigned char* input, size_t length, unsigned char* output, unsigned char* tag)
{
    unsigned char nonce[kNonceSize];
    MakeNonce(counter, nonce);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    bool ok = context != nullptr
        && EVP_CipherInit_ex(context, EVP_chacha20_poly1305(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) == 1
        && EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_AEAD_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1
        && EVP_CipherInit_ex(context, nullptr, nullptr, key, nonce, encrypt ? 1 : 0) == 1
        && EVP_CipherUpdate(context, nullptr, &written, header, static_cast<int>(kHeaderSize)) == 1
        && (length == 0 || EVP_CipherUpdate(context, output, &written, input, static_cast<int>(length)) == 1);
    if (ok && !encrypt)
        ok = EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_AEAD_SET_TAG, static_cast<int>(kTagSize), tag) == 1;
    // Nothing is left to write at the end of a stream cipher, but the call wants somewhere to write it.
    unsigned char spare[16];
    ok = ok && EVP_CipherFinal_ex(context, spare, &written) == 1;
    if (ok && encrypt)
        ok = EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_AEAD_GET_TAG, static_cast<int>(kTagSize), tag) == 1;
    EVP_CIPHER_CTX_free(context);
    return ok;
}

bool AlreadyOpened(const SessionKeys& keys, uint64_t counter)
{
    if (counter > keys.highestReceived)
        return false;
    const uint64_t behind = keys.highestReceived - counter;
    return behind == 0 || behind > kReplayWindow || (keys.receivedWindow >> (behind - 1) & 1) != 0;
}

void MarkOpened(SessionKeys& keys, uint64_t counter)
{
    if (counter > keys.highestReceived)
    {
        const uint64_t shift = counter - keys.highestReceived;
        keys.receivedWindow = shift >= kReplayWindow ? 0 : keys.receivedWindow << shift;
        if (keys.highestReceived != 0 && shift <= kReplayWindow)
            keys.receivedWindow |= uint64_t(1) << (shift - 1);
        keys.highestReceived = counter;
        return;
    }
    keys.receivedWindow |= uint64_t(1) << (keys.highestReceived - counter - 1);
}
} // namespace

void Wipe(void* data, size_t size)
{
    OPENSSL_cleanse(data, size);
}

bool GenerateKeyPair(KeyPair& keys)
{
    if (RAND_bytes(keys.privateKey, static_cast<int>(kKeySize)) != 1)
        return false;
    EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, keys.privateKey, kKeySize);
    size_t length = kKeySize;
    const bool made
        = key != nullptr && EVP_PKEY_get_raw_public_key(key, keys.publicKey, &length) == 1 && length == kKeySize;
    EVP_PKEY_free(key);
    return made;
}

bool DeriveSessionKeys(const KeyPair& own, const unsigned char* peerPublicKey, const unsigned char* nonce,
    size_t nonceSize, bool accepting, SessionKeys& keys)
{
    unsigned char secret[kKeySize];
    if (!SharedSecret(own.privateKey, peerPublicKey, secret))
    {
        Wipe(secret, sizeof(secret));
        return false;
    }
    const unsigned char* connectingPublic = accepting ? peerPublicKey : own.publicKey;
    const unsigned char* acceptingPublic = accepting ? own.publicKey : peerPublicKey;
    DirectionKey(
        secret, nonce, nonceSize, connectingPublic, acceptingPublic, 1, accepting ? keys.receiveKey : keys.sendKey);
    DirectionKey(
        secret, nonce, nonceSize, connectingPublic, acceptingPublic, 2, accepting ? keys.sendKey : keys.receiveKey);
    Wipe(secret, sizeof(secret));
    keys.nextSendCounter = 1;
    keys.highestReceived = 0;
    keys.receivedWindow = 0;
    return true;
}

bool Seal(
    SessionKeys& keys, unsigned char type, const unsigned char* data, size_t length, std::vector<unsigned char>& sealed)
{
    const uint64_t counter = keys.nextSendCounter++;
    sealed.resize(kSealOverhead + length);
    WriteHeader(type, counter, sealed.data());
    return Crypt(true, keys.sendKey, counter, sealed.data(), data, length, sealed.data() + kHeaderSize,
        sealed.data() + kHeaderSize + length);
}

OpenResult Open(SessionKeys& keys, const unsigned char* sealed, size_t length, std::vector<unsigned char>& plain)
{
    if (length < kSealOverhead)
        return kForged;
    uint64_t counter = 0;
    for (size_t byte = 1; byte <= 8; ++byte)
        counter = counter << 8 | sealed[byte];
    if (counter == 0)
        return kForged;
    if (AlreadyOpened(keys, counter))
        return kReplayed;
    const size_t size = length - kSealOverhead;
    std::vector<unsigned char> opened(size);
    unsigned char tag[kTagSize];
    memcpy(tag, sealed + kHeaderSize + size, kTagSize);
    if (!Crypt(false, keys.receiveKey, counter, sealed, sealed + kHeaderSize, size, opened.data(), tag))
        return kForged;
    MarkOpened(keys, counter);
    plain.swap(opened);
    return kOpened;
}
} // namespace RakPeerSecurity
