#include "Platform/RakNet/LightweightDatabaseMessages.h"

#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/TableSerializer.h"

#include <cstring>

using DataStructures::Table;

namespace
{
// The least one cell update takes on the wire: an empty name, its type and the empty flag.
const size_t kMinCellUpdateBits = 16 + 8 + 1;

bool ReadDatabaseHeader(RakNet::BitStream& stream, unsigned char id, unsigned char* tag)
{
    unsigned char read = 0;
    if (!stream.Read(read) || read != id)
        return false;
    return tag == nullptr || stream.Read(reinterpret_cast<char*>(tag), kDatabaseProtocolTagSize);
}
} // namespace

void WriteDatabaseRowUpdate(RakNet::BitStream* out, const DatabaseRowUpdate& update)
{
    out->Write(static_cast<unsigned char>(ID_DATABASE_UPDATE_ROW));
    out->Write(reinterpret_cast<const char*>(update.tag), kDatabaseProtocolTagSize);
    TableSerializer::SerializeString(out, update.tableName);
    out->Write(static_cast<unsigned char>(update.mode));
    out->Write(update.hasRowId);
    if (update.hasRowId)
        out->Write(update.rowId);
    const size_t count = update.cells.size() > kMaxDatabaseCellUpdates ? kMaxDatabaseCellUpdates : update.cells.size();
    out->Write(static_cast<unsigned char>(count));
    for (size_t index = 0; index < count; ++index)
    {
        const DatabaseCellUpdate& cell = update.cells[index];
        TableSerializer::SerializeString(out, cell.columnName);
        out->Write(static_cast<unsigned char>(cell.columnType));
        TableSerializer::SerializeCell(out, cell.cellValue, cell.columnType);
    }
}

void WriteDatabaseQuery(RakNet::BitStream* out, const DatabaseQuery& query)
{
    out->Write(static_cast<unsigned char>(ID_DATABASE_QUERY_REQUEST));
    out->Write(reinterpret_cast<const char*>(query.tag), kDatabaseProtocolTagSize);
    TableSerializer::SerializeString(out, query.tableName);
    // No column subset, filters or row ids: the whole table.
    out->Write(static_cast<unsigned char>(0));
    out->Write(static_cast<unsigned char>(0));
    out->Write(static_cast<uint32_t>(0));
}

void WriteDatabaseRowRemoval(RakNet::BitStream* out, const DatabaseRowRemoval& removal)
{
    out->Write(static_cast<unsigned char>(ID_DATABASE_REMOVE_ROW));
    TableSerializer::SerializeString(out, removal.tableName);
    out->Write(removal.rowId);
}

bool ReadDatabaseRowUpdate(const unsigned char* data, size_t length, DatabaseRowUpdate* update)
{
    RakNet::BitStream stream(data, length, false);
    unsigned char mode = 0;
    unsigned char count = 0;
    update->rowId = 0;
    update->cells.clear();
    if (!ReadDatabaseHeader(stream, ID_DATABASE_UPDATE_ROW, update->tag)
        || !TableSerializer::DeserializeString(&stream, &update->tableName) || !stream.Read(mode)
        || mode > RUM_ADD_NEW_ROW || !stream.Read(update->hasRowId) || (update->hasRowId && !stream.Read(update->rowId))
        || !stream.Read(count) || count > stream.GetNumberOfUnreadBits() / kMinCellUpdateBits)
        return false;
    update->mode = static_cast<RowUpdateMode>(mode);
    update->cells.resize(count);
    for (DatabaseCellUpdate& cell : update->cells)
    {
        unsigned char type = 0;
        if (!TableSerializer::DeserializeString(&stream, &cell.columnName) || !stream.Read(type)
            || type > Table::BINARY)
            return false;
        cell.columnType = static_cast<Table::ColumnType>(type);
        if (!TableSerializer::DeserializeCell(&stream, &cell.cellValue, cell.columnType))
            return false;
    }
    return true;
}

bool ReadDatabaseQuery(const unsigned char* data, size_t length, DatabaseQuery* query)
{
    RakNet::BitStream stream(data, length, false);
    unsigned char columns = 0;
    unsigned char filters = 0;
    uint32_t rowIds = 0;
    return ReadDatabaseHeader(stream, ID_DATABASE_QUERY_REQUEST, query->tag)
        && TableSerializer::DeserializeString(&stream, &query->tableName) && stream.Read(columns)
        && stream.Read(filters) && stream.Read(rowIds);
}

bool ReadDatabaseRowRemoval(const unsigned char* data, size_t length, DatabaseRowRemoval* removal)
{
    RakNet::BitStream stream(data, length, false);
    return ReadDatabaseHeader(stream, ID_DATABASE_REMOVE_ROW, nullptr)
        && TableSerializer::DeserializeString(&stream, &removal->tableName) && stream.Read(removal->rowId);
}
