// Shuts down, once the tests are over, whatever EnsureSerializationStatics started, so nothing of
// it outlives the memory manager.
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

namespace
{
class SerializationTestEnvironment : public testing::Environment
{
public:
    void TearDown() override
    {
        if (GetAsyncReadManager() != nullptr)
            CleanupAsyncReadManager();
        if (FileSystemIsMounted())
            FileSystem::Shutdown();
        CleanupStdConverters();
        ClearGlobalAllowNameConversions();
        if (GetCommonStringTable() != nullptr)
            CommonStringTable::StaticCleanup(nullptr);
    }
};

testing::Environment* const gSerializationEnvironment
    = testing::AddGlobalTestEnvironment(new SerializationTestEnvironment);
} // namespace
