#include "master/base/line_types.h"

#include "platform/com_error.h"

#include <cmath>
#include <cstring>
#include <span>

namespace {

std::span<const LINE_TYPE_RECORD> Records(const CLineTypes& types)
{
    return {types.types, types.types ? static_cast<std::size_t>(std::max(types.typeCount, 0)) : 0};
}

/// The records of one group, up to the record that ends it.
std::vector<COLUMN_RECORD> TakeGroup(const COLUMN_RECORD* first, const COLUMN_RECORD* end)
{
    std::vector<COLUMN_RECORD> group;
    for (const COLUMN_RECORD* column = first; column != end && column->pEditorClass; ++column)
        group.push_back(*column);
    return group;
}

/// Columns without a number take 0, 1, 2, ... in the order of their group.
void NumberColumns(std::vector<COLUMN_RECORD>& columns)
{
    int32_t next = 0;
    for (COLUMN_RECORD& column : columns) {
        if (column.iColumn == 0)
            column.iColumn = next++;
    }
}

/// Columns without an order follow the one with the highest order to the end of the group, then wrap round
/// to the start.
void OrderColumns(std::vector<COLUMN_RECORD>& columns)
{
    int32_t highest = 0;
    std::size_t highestAt = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].iOrder > highest) {
            highest = columns[i].iOrder;
            highestAt = i;
        }
    }
    int32_t next = highest;
    for (std::size_t step = 0; step < columns.size(); ++step) {
        COLUMN_RECORD& column = columns[(highestAt + step) % columns.size()];
        if (column.iOrder <= 0)
            column.iOrder = ++next;
    }
}

} // namespace

std::vector<LINE_TYPE_KEY> CLineTypes::Keys() const
{
    std::vector<LINE_TYPE_KEY> keys;
    for (const LINE_TYPE_RECORD& record : Records(*this))
        keys.push_back(record.key);
    return keys;
}

bool CLineTypes::HasKey(const LINE_TYPE_KEY& key) const
{
    for (const LINE_TYPE_RECORD& record : Records(*this)) {
        if (std::memcmp(&record.key, &key, sizeof key) == 0)
            return true;
    }
    return false;
}

const LINE_TYPE_RECORD* CLineTypes::Find(int32_t typeId, int32_t key) const
{
    for (const LINE_TYPE_RECORD& record : Records(*this)) {
        if (record.key.iTypeID == typeId && record.key.iKey == key)
            return &record;
    }
    return nullptr;
}

const LINE_TYPE_RECORD* CLineTypes::FindByClass(REFGUID typeClass) const
{
    for (const LINE_TYPE_RECORD& record : Records(*this)) {
        if (record.guidClass == typeClass)
            return &record;
    }
    return nullptr;
}

bool CLineTypes::CanInsert(int32_t typeId) const
{
    for (const LINE_TYPE_RECORD& record : Records(*this)) {
        if (record.key.iTypeID == typeId)
            return record.iInsertAllowed != 0;
    }
    return false;
}

std::vector<COLUMN_RECORD> CLineTypes::GroupOfColumns(int32_t typeId) const
{
    const COLUMN_RECORD* end = columns + std::max(columnCount, 0);
    const COLUMN_RECORD* group = columns;
    for (int32_t skipped = 0; skipped < typeId - base; ++skipped) {
        while (group != end && group->pEditorClass)
            ++group;
        if (group == end)
            return {};
        ++group;
    }
    return TakeGroup(group, end);
}

std::vector<COLUMN_RECORD> CLineTypes::ColumnsOf(int32_t typeId, int32_t key) const
{
    if (!columns || !Find(typeId, key))
        throw EInvalidArg();

    std::vector<COLUMN_RECORD> result;
    const COLUMN_OVERRIDE* replacement = nullptr;
    for (int32_t i = 0; key != 0 && overrides && i < overrideCount; ++i) {
        if (overrides[i].iTypeID == typeId && overrides[i].iKey == key && overrides[i].pColumns) {
            replacement = &overrides[i];
            break;
        }
    }
    result = replacement ? TakeGroup(replacement->pColumns, nullptr) : GroupOfColumns(typeId);
    NumberColumns(result);
    OrderColumns(result);
    return result;
}

std::vector<LINE_TYPE_KEY> CLineTypes::LinkedTypes(int32_t linkKey) const
{
    std::vector<LINE_TYPE_KEY> linked;
    for (const TYPE_LINK_ENTRY* link = typeLinks; link && link->iLinkKey != -1; ++link) {
        if (link->iLinkKey == linkKey)
            linked.push_back(link->key);
    }
    return linked;
}

int32_t CLineTypes::GroupOf(int32_t typeId) const
{
    for (const COMPATIBILITY_ENTRY* entry = compatibility; entry && entry->iType != -1; ++entry) {
        const int32_t type = entry->iRelative ? entry->iType + base : entry->iType;
        if (entry->iType == 0 || type == typeId)
            return entry->iGroup;
    }
    return 0;
}

bool CLineTypes::AreCompatible(int32_t typeId, int32_t otherTypeId) const
{
    const int32_t group = GroupOf(typeId);
    return compatibility && group != 0 && group == GroupOf(otherTypeId);
}

int32_t CLineTypes::MapColumn(int32_t typeId, int32_t column, int32_t otherTypeId) const
{
    if (!columns || !AreCompatible(typeId, otherTypeId))
        return -1;
    std::vector<COLUMN_RECORD> source = GroupOfColumns(typeId);
    std::vector<COLUMN_RECORD> target = GroupOfColumns(otherTypeId);
    NumberColumns(source);
    NumberColumns(target);

    for (const COLUMN_RECORD& from : source) {
        if (from.iColumn != column)
            continue;
        const double edge = from.dblLeft + from.dblWidth;
        for (const COLUMN_RECORD& to : target) {
            if (std::fabs(to.dblLeft + to.dblWidth - edge) < 0.1)
                return to.iColumn;
        }
        return -1;
    }
    return -1;
}

int32_t CEmptyLineTypesList::Classify(const LINE_TYPE_KEY* type) const
{
    if (!type || !m_table)
        return 1;
    for (const EMPTY_LINE_TYPE_ENTRY* entry = m_table; !(entry->iFlags & EmptyLineTypeFlag::EndOfTable);
         ++entry) {
        const bool matches = (entry->iFlags & EmptyLineTypeFlag::CompareAbsolute)
                                 ? entry->iTypeID == type->iTypeID
                                 : entry->iRelativeTypeID == type->iTypeID - *m_base;
        if (matches)
            return entry->iFlags & EmptyLineTypeFlag::Placeholder;
    }
    return 2;
}
