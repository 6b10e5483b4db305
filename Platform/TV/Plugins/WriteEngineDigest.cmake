# Writes the C++ definition of genEngineSha, the SHA-1 of the engine assembly ASSEMBLY, to OUTPUT.
file(SHA1 ${ASSEMBLY} digest)
file(WRITE ${OUTPUT} "// Written by the build from the engine assembly it made.\n#include \"Platform/TV/Plugins/TrustKeys.h\"\n\nconst char* const genEngineSha = \"${digest}\";\n")
