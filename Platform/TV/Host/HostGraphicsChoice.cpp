#include "Platform/TV/Host/HostGraphicsChoice.h"

#include <cstdlib>
#include <cstring>

bool HostGraphicsChoice::WantsNoGraphics()
{
    const char* value = getenv(kNoGraphicsVariable);
    return value != nullptr && strcmp(value, "1") == 0;
}
