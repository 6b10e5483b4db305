#pragma once

// The project's own trust keys, the defaults of the trust check: a 512-bit engine key (84 bytes)
// and a 1024-bit plug-in key (148 bytes), RSA public-key blobs.
extern const unsigned char enginekey_pub[];
extern const unsigned int enginekey_pub_len;
extern const unsigned char pluginkey_pub[];
extern const unsigned int pluginkey_pub_len;
// The digest of the engine assembly this build made, written when it is built.
extern const char* const genEngineSha;
