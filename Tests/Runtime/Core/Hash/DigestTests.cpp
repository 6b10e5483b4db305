#include "Runtime/Core/Hash/GenerateHash.h"
#include "Runtime/Core/Hash/MD5.h"
#include "Runtime/Core/Hash/SHA1.h"

#include "Tests/Runtime/Core/Hash/HashTestData.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>

namespace
{
std::string Hex(const unsigned char* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i)
    {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

std::string LibraryDigest(const EVP_MD* type, const std::vector<unsigned char>& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    static const unsigned char kNothing = 0;
    EVP_Digest(bytes.empty() ? &kNothing : bytes.data(), bytes.size(), digest, &length, type, nullptr);
    return Hex(digest, length);
}

std::string EngineMD5(const std::vector<unsigned char>& bytes)
{
    unsigned char digest[16];
    velto::md5(bytes.data(), int(bytes.size()), digest);
    return Hex(digest, 16);
}

std::string EngineSHA1(const std::vector<unsigned char>& bytes, size_t pieceSize)
{
    velto::SHA1_CTX context;
    velto::SHA1_Init(&context);
    for (size_t done = 0; done < bytes.size(); done += pieceSize)
        velto::SHA1_Update(&context, bytes.data() + done, unsigned(std::min(pieceSize, bytes.size() - done)));
    unsigned char digest[20];
    velto::SHA1_Final(&context, digest);
    return Hex(digest, 20);
}

std::vector<unsigned char> Bytes(const char* text)
{
    return std::vector<unsigned char>(text, text + strlen(text));
}

// "", "abc", one byte, lengths around the 56-byte padding boundary, and 1 MiB of random bytes.
std::vector<std::vector<unsigned char>> Messages()
{
    std::vector<std::vector<unsigned char>> messages = { Bytes(""), Bytes("abc") };
    for (size_t length : { 1, 55, 56, 63, 64, 65, 119, 120, 128 })
        messages.push_back(MakeRandomBytes(length, uint32_t(length)));
    messages.push_back(MakeRandomBytes(1 << 20));
    return messages;
}
} // namespace

TEST(MD5, MatchesRFC1321TestSuite)
{
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", EngineMD5(Bytes("")));
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", EngineMD5(Bytes("abc")));
    EXPECT_EQ("57edf4a22be3c955ac49da2e2107b67a",
        EngineMD5(Bytes("12345678901234567890123456789012345678901234567890123456789012345678901234567890")));
}

TEST(MD5, EqualsTheCryptoLibrary)
{
    for (const std::vector<unsigned char>& message : Messages())
        EXPECT_EQ(LibraryDigest(EVP_md5(), message), EngineMD5(message)) << "length " << message.size();
}

TEST(MD5, UpdatingInPiecesEqualsOneCall)
{
    const std::vector<unsigned char> bytes = MakeRandomBytes(1000);
    for (int piece : { 1, 3, 63, 64, 65, 1000 })
    {
        velto::md5_context context;
        velto::md5_starts(&context);
        for (size_t done = 0; done < bytes.size(); done += size_t(piece))
            velto::md5_update(&context, bytes.data() + done, int(std::min(size_t(piece), bytes.size() - done)));
        velto::md5_update(&context, bytes.data(), 0);
        velto::md5_update(&context, bytes.data(), -5);
        unsigned char digest[16];
        velto::md5_finish(&context, digest);
        EXPECT_EQ(EngineMD5(bytes), Hex(digest, 16)) << "piece " << piece;
    }
}

TEST(MD5, ThirtyTwoBitFormsAreTheFirstFourDigestBytesWhateverTheSeed)
{
    const std::vector<unsigned char> bytes = Bytes("abc");
    unsigned char digest[16];
    velto::md5(bytes.data(), 3, digest);
    const uint32_t littleEndian = digest[0] | (digest[1] << 8) | (digest[2] << 16) | (uint32_t(digest[3]) << 24);
    for (uint32_t seed : { 0u, 1u, 0xFFFFFFFFu })
    {
        EXPECT_EQ(littleEndian, velto::md5hash(bytes.data(), 3, seed));
        unsigned char out[4];
        velto::md5_32(bytes.data(), 3, seed, out);
        EXPECT_EQ(0, memcmp(digest, out, 4));
    }
}

TEST(SHA1, MatchesFIPS180TestVectors)
{
    EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", EngineSHA1(Bytes(""), 1));
    EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", EngineSHA1(Bytes("abc"), 1));
    EXPECT_EQ("84983e441c3bd26ebaae4aa1f95129e5e54670f1",
        EngineSHA1(Bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"), 64));
}

TEST(SHA1, EqualsTheCryptoLibraryInAnyPieces)
{
    for (const std::vector<unsigned char>& message : Messages())
        for (size_t piece : { size_t(1) << 20, size_t(1), size_t(63), size_t(64), size_t(100) })
        {
            if (piece == 1 && message.size() > 4096)
                continue; // byte-by-byte over 1 MiB adds time, not coverage
            EXPECT_EQ(LibraryDigest(EVP_sha1(), message), EngineSHA1(message, piece))
                << "length " << message.size() << " piece " << piece;
        }
}

// The block function alone: "abc" padded into one block, from the standard initial words, gives the
// digest's words.
TEST(SHA1, TransformOfOnePaddedBlockGivesTheDigestWords)
{
    unsigned char block[64] = { 'a', 'b', 'c', 0x80 };
    block[63] = 24; // bit length, big-endian
    uint32_t state[5] = { 0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0 };
    velto::SHA1_Transform(state, block);
    const uint32_t expected[5] = { 0xa9993e36, 0x4706816a, 0xba3e2571, 0x7850c26c, 0x9cd0d89d };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], state[i]) << "word " << i;
}

TEST(SHA1, FinalWipesTheContextAndShortFormTakesFourBytes)
{
    velto::SHA1_CTX context;
    velto::SHA1_Init(&context);
    velto::SHA1_Update(&context, reinterpret_cast<const unsigned char*>("abc"), 3);
    unsigned char digest[20];
    velto::SHA1_Final(&context, digest);
    const velto::SHA1_CTX zero = {};
    EXPECT_EQ(0, memcmp(&zero, &context, sizeof(context)));

    unsigned char out[4];
    velto::sha1_32a("abc", 3, 99, out);
    EXPECT_EQ(0, memcmp(digest, out, 4));
}

TEST(GenerateHash, EqualsTheEngineSHA1AsLowercaseHex)
{
    for (const std::vector<unsigned char>& message : Messages())
    {
        const VeltoStr text = GenerateHash(message.data(), message.size());
        EXPECT_EQ(EngineSHA1(message, 1 << 20), std::string(text.c_str(), text.size())) << message.size();
    }
}
