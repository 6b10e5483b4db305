#include "Runtime/Core/Hash/HostDigestBlocks.h"

// The library's one-call digests hide their chaining words; its older MD5_*/SHA1_* calls expose
// them and run the same block code, so they are used here, and only here.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

// A library context holding the caller's chaining words and nothing buffered: an update with whole
// blocks then runs the block function over all of them at once and leaves no bytes behind.
void HostMD5Blocks(uint32_t state[4], const unsigned char* blocks, size_t count)
{
    MD5_CTX context = {};
    context.A = state[0];
    context.B = state[1];
    context.C = state[2];
    context.D = state[3];
    MD5_Update(&context, blocks, count * 64);
    state[0] = context.A;
    state[1] = context.B;
    state[2] = context.C;
    state[3] = context.D;
    OPENSSL_cleanse(&context, sizeof(context));
}

void HostSHA1Blocks(uint32_t state[5], const unsigned char* blocks, size_t count)
{
    SHA_CTX context = {};
    context.h0 = state[0];
    context.h1 = state[1];
    context.h2 = state[2];
    context.h3 = state[3];
    context.h4 = state[4];
    SHA1_Update(&context, blocks, count * 64);
    state[0] = context.h0;
    state[1] = context.h1;
    state[2] = context.h2;
    state[3] = context.h3;
    state[4] = context.h4;
    OPENSSL_cleanse(&context, sizeof(context));
}
