#pragma once

#include "Platform/RakNet/LightweightDatabaseMessages.h"
#include "Platform/RakNet/PluginInterface.h"
#include "Platform/RakNet/RakNetTypes.h"

// Speaks to a lightweight database server over its peer's connection to it: row updates, row
// removals and table queries. The server's answers (ID_DATABASE_QUERY_REPLY with the table from
// byte 1, ID_DATABASE_UNKNOWN_TABLE, ID_DATABASE_INCORRECT_PASSWORD) reach the application as they
// came. Each call is false when the client is not attached or the peer cannot send to the server.
class LightweightDatabaseClient : public PluginInterface
{
public:
    bool QueryTable(const char* tableName, const unsigned char* protocolTag, const SystemAddress& server);
    bool UpdateRow(const char* tableName, const unsigned char* protocolTag, RowUpdateMode mode, bool hasRowId,
        uint32_t rowId, const DatabaseCellUpdate* cellUpdates, unsigned char cellCount, const SystemAddress& server);
    bool RemoveRow(const char* tableName, uint32_t rowId, const SystemAddress& server);

private:
    bool SendToServer(const RakNet::BitStream& message, const SystemAddress& server);
};
