#pragma once

#include "Platform/RakNet/Table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace RakNet
{
class BitStream;
}

// The messages of the lightweight database, written by its client and read by a server. A row
// update and a table query carry a 3-byte protocol tag right behind their message id, which a
// server checks before anything else; a row removal carries none.
const size_t kDatabaseProtocolTagSize = 3;
// Cells of one row update at most, as the 8-bit count allows.
const size_t kMaxDatabaseCellUpdates = 255;

enum RowUpdateMode : unsigned char
{
    RUM_UPDATE_OR_ADD_ROW = 0,
    RUM_UPDATE_EXISTING_ROW = 1,
    RUM_ADD_NEW_ROW = 2
};

struct DatabaseCellUpdate
{
    DatabaseCellUpdate()
        : columnType(DataStructures::Table::NUMERIC)
    {
    }

    std::string columnName;
    DataStructures::Table::ColumnType columnType;
    DataStructures::Table::Cell cellValue;
};

struct DatabaseRowUpdate
{
    unsigned char tag[kDatabaseProtocolTagSize];
    std::string tableName;
    RowUpdateMode mode;
    bool hasRowId;
    uint32_t rowId;
    std::vector<DatabaseCellUpdate> cells;
};

struct DatabaseQuery
{
    unsigned char tag[kDatabaseProtocolTagSize];
    std::string tableName;
};

struct DatabaseRowRemoval
{
    std::string tableName;
    uint32_t rowId;
};

void WriteDatabaseRowUpdate(RakNet::BitStream* out, const DatabaseRowUpdate& update);
void WriteDatabaseQuery(RakNet::BitStream* out, const DatabaseQuery& query);
void WriteDatabaseRowRemoval(RakNet::BitStream* out, const DatabaseRowRemoval& removal);

// Each reads a whole message (its id first); false for another message or a malformed one.
bool ReadDatabaseRowUpdate(const unsigned char* data, size_t length, DatabaseRowUpdate* update);
bool ReadDatabaseQuery(const unsigned char* data, size_t length, DatabaseQuery* query);
bool ReadDatabaseRowRemoval(const unsigned char* data, size_t length, DatabaseRowRemoval* removal);
