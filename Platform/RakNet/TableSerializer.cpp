#include "Platform/RakNet/TableSerializer.h"

#include "Platform/RakNet/BitStream.h"

using DataStructures::Table;

namespace
{
// The least a column (an empty name and its type) and a cell (its empty flag) take on the wire,
// so that counts can be checked against the bits left before anything is made for them.
const size_t kMinTableColumnBits = 16 + 8;
const size_t kMinTableCellBits = 1;
const size_t kTableRowIdBits = 32;

bool IsTableColumnType(unsigned char type)
{
    return type <= Table::BINARY;
}
} // namespace

void TableSerializer::SerializeString(RakNet::BitStream* out, const std::string& text)
{
    const size_t size = text.size() > 0xFFFF ? 0xFFFF : text.size();
    out->Write(static_cast<uint16_t>(size));
    out->Write(text.data(), size);
}

bool TableSerializer::DeserializeString(RakNet::BitStream* in, std::string* text)
{
    uint16_t size = 0;
    if (!in->Read(size) || size > in->GetNumberOfUnreadBits() / 8)
        return false;
    text->resize(size);
    return size == 0 || in->Read(&(*text)[0], size);
}

void TableSerializer::SerializeCell(RakNet::BitStream* out, const Table::Cell& cell, Table::ColumnType type)
{
    out->Write(cell.isEmpty);
    if (cell.isEmpty)
        return;
    if (type == Table::NUMERIC)
    {
        out->Write(cell.i);
        return;
    }
    out->Write(static_cast<uint32_t>(cell.c.size()));
    if (!cell.c.empty())
        out->Write(cell.c.data(), cell.c.size());
}

bool TableSerializer::DeserializeCell(RakNet::BitStream* in, Table::Cell* cell, Table::ColumnType type)
{
    cell->Clear();
    bool empty = true;
    if (!in->Read(empty))
        return false;
    if (empty)
        return true;
    if (type == Table::NUMERIC)
    {
        double number = 0.0;
        if (!in->Read(number))
            return false;
        cell->Set(number);
        return true;
    }
    uint32_t size = 0;
    if (!in->Read(size) || size > in->GetNumberOfUnreadBits() / 8)
        return false;
    std::vector<char> bytes(size);
    if (size != 0 && !in->Read(bytes.data(), size))
        return false;
    cell->Set(bytes.data(), bytes.size());
    return true;
}

void TableSerializer::SerializeTable(const Table* table, RakNet::BitStream* out)
{
    out->Write(static_cast<uint16_t>(table->GetColumns().size()));
    for (const Table::Column& column : table->GetColumns())
    {
        SerializeString(out, column.name);
        out->Write(static_cast<unsigned char>(column.type));
    }
    out->Write(static_cast<uint32_t>(table->GetRows().size()));
    for (const Table::Row& row : table->GetRows())
    {
        out->Write(row.rowId);
        for (size_t index = 0; index < table->GetColumns().size(); ++index)
            SerializeCell(out, row.cells[index], table->GetColumns()[index].type);
    }
}

bool TableSerializer::DeserializeTable(RakNet::BitStream* in, Table* table)
{
    table->Clear();
    uint16_t columnCount = 0;
    if (!in->Read(columnCount) || columnCount > in->GetNumberOfUnreadBits() / kMinTableColumnBits)
        return false;
    for (uint16_t index = 0; index < columnCount; ++index)
    {
        std::string name;
        unsigned char type = 0;
        if (!DeserializeString(in, &name) || !in->Read(type) || !IsTableColumnType(type))
        {
            table->Clear();
            return false;
        }
        table->AddColumn(name, static_cast<Table::ColumnType>(type));
    }
    uint32_t rowCount = 0;
    const size_t rowBits = kTableRowIdBits + columnCount * kMinTableCellBits;
    if (!in->Read(rowCount) || rowCount > in->GetNumberOfUnreadBits() / rowBits)
    {
        table->Clear();
        return false;
    }
    for (uint32_t row = 0; row < rowCount; ++row)
    {
        uint32_t rowId = 0;
        std::vector<Table::Cell> cells(columnCount);
        bool read = in->Read(rowId);
        for (uint16_t column = 0; read && column < columnCount; ++column)
            read = DeserializeCell(in, &cells[column], table->GetColumns()[column].type);
        if (!read)
        {
            table->Clear();
            return false;
        }
        table->AddRow(rowId, std::move(cells));
    }
    return true;
}
