// An archived session folder read back after a restart: the input is three records, each a
// two-byte big-endian length and that many bytes, written as the events file "e", the session
// header "s" and the group header "g" of a folder in a temporary archive, which a container
// restores through the service's 2048-byte buffer and turns into a data block. Every input ends
// with events read or false, never a crash, a hang or a file touched outside the archive.
#include "Fuzz/FuzzSupport.h"

#include "Modules/CloudWebServices/CloudEventInfo.h"
#include "Modules/CloudWebServices/SessionContainer.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/FileUtilities.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    // One archive folder for the run, under the system's temporary folder.
    static char s_Template[] = "/tmp/velto-fuzz-archive-XXXXXX";
    static const char* const s_Archive = mkdtemp(s_Template);
    if (s_Archive == nullptr)
        return 0;
    const std::string archive = s_Archive;
    const std::string folder = archive + "/1.00000000";
    CreateDirectoryRecursive(folder);
    FuzzInput input(data, size);
    for (const char* name : { "e", "s", "g" })
    {
        const size_t length = input.TakeLength16();
        WriteBytesToFile(input.Rest(), length, folder + "/" + name);
        for (size_t i = 0; i < length; ++i)
            input.TakeByte();
    }
    VeltoEngine::CloudWebService::SessionContainer container;
    container.SetArchivePath(archive);
    char buffer[2048];
    if (container.Restore("1.00000000", buffer, sizeof(buffer)))
    {
        std::string block;
        size_t flagged = 0;
        const size_t count = container.GetJsonDataBlock(container.GetEventCount(), "header", "events", block, flagged);
        // Empty events are taken but not put into the block, so it may hold fewer than were asked.
        if (count > container.GetEventCount() || flagged > count)
            std::abort();
        container.GetDeleteErrorJsonDataBlock("header", "events", block);
    }
    container.ResetData();
    if (!container.DeleteArchive("1.00000000") || IsDirectoryCreated(folder))
        std::abort();
    return 0;
}
