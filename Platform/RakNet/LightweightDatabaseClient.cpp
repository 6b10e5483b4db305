#include "Platform/RakNet/LightweightDatabaseClient.h"

#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/RakPeerInterface.h"

#include <cstring>

bool LightweightDatabaseClient::SendToServer(const RakNet::BitStream& message, const SystemAddress& server)
{
    return m_Peer != nullptr && m_Peer->Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false);
}

bool LightweightDatabaseClient::QueryTable(
    const char* tableName, const unsigned char* protocolTag, const SystemAddress& server)
{
    if (tableName == nullptr || protocolTag == nullptr)
        return false;
    DatabaseQuery query;
    memcpy(query.tag, protocolTag, kDatabaseProtocolTagSize);
    query.tableName = tableName;
    RakNet::BitStream message;
    WriteDatabaseQuery(&message, query);
    return SendToServer(message, server);
}

bool LightweightDatabaseClient::UpdateRow(const char* tableName, const unsigned char* protocolTag, RowUpdateMode mode,
    bool hasRowId, uint32_t rowId, const DatabaseCellUpdate* cellUpdates, unsigned char cellCount,
    const SystemAddress& server)
{
    if (tableName == nullptr || protocolTag == nullptr || (cellCount != 0 && cellUpdates == nullptr))
        return false;
    DatabaseRowUpdate update;
    memcpy(update.tag, protocolTag, kDatabaseProtocolTagSize);
    update.tableName = tableName;
    update.mode = mode;
    update.hasRowId = hasRowId;
    update.rowId = rowId;
    update.cells.assign(cellUpdates, cellUpdates + cellCount);
    RakNet::BitStream message;
    WriteDatabaseRowUpdate(&message, update);
    return SendToServer(message, server);
}

bool LightweightDatabaseClient::RemoveRow(const char* tableName, uint32_t rowId, const SystemAddress& server)
{
    if (tableName == nullptr)
        return false;
    RakNet::BitStream message;
    WriteDatabaseRowRemoval(&message, DatabaseRowRemoval { tableName, rowId });
    return SendToServer(message, server);
}
