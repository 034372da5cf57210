#pragma once

// The static line-type tables that a derived master installs, and what the base master reads from them:
// the types and their columns, insertion, groups of compatible types, links and the empty-calculation list.

#include "host/master_protocol.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

/// The columns of a type in place of its group of the column table, for one (type, variant) pair.
struct COLUMN_OVERRIDE
{
    int32_t iTypeID;
    int32_t iSubID; ///< Not compared.
    int32_t iKey;
    const COLUMN_RECORD* pColumns; ///< Ends at a record without an editor class.
};

/// Puts types into a compatibility group; a table ends at an entry of type -1.
struct COMPATIBILITY_ENTRY
{
    int32_t iType;     ///< 0 matches every type.
    int32_t iGroup;    ///< 0: none.
    int32_t iRelative; ///< Non-zero: `iType` counts from the master's line-type base.
};

/// Links a key to a line type; a table ends at an entry whose link key is -1.
struct TYPE_LINK_ENTRY
{
    int32_t iLinkKey;
    LINE_TYPE_KEY key;
};

/// An entry of the list of line types that an empty calculation may hold.
struct EMPTY_LINE_TYPE_ENTRY
{
    int32_t iTypeID;
    int32_t iReserved[2];
    int32_t iRelativeTypeID;
    int32_t iFlags;
};

namespace EmptyLineTypeFlag {
constexpr int32_t CompareAbsolute = 0x1;
constexpr int32_t EndOfTable = 0x2;
/// The line that shows the empty-calculation text.
constexpr int32_t Placeholder = 0x4;
} // namespace EmptyLineTypeFlag

/// The line-type fields of a master. The tables are static; derived constructors fill the fields.
struct CLineTypes
{
    int32_t base = 0;
    int32_t typeCount = 0;
    const LINE_TYPE_RECORD* types = nullptr;
    int32_t columnCount = 0; ///< All records of `columns`, the group ends included.
    const COLUMN_RECORD* columns = nullptr;
    int32_t overrideCount = 0;
    const COLUMN_OVERRIDE* overrides = nullptr;
    const COMPATIBILITY_ENTRY* compatibility = nullptr;
    const TYPE_LINK_ENTRY* typeLinks = nullptr;

    std::vector<LINE_TYPE_KEY> Keys() const;
    bool HasKey(const LINE_TYPE_KEY& key) const;
    /// The record of a type and variant, whatever its sub-id.
    const LINE_TYPE_RECORD* Find(int32_t typeId, int32_t key) const;
    const LINE_TYPE_RECORD* FindByClass(REFGUID typeClass) const;
    /// Whether a line of the first record of this type id may be inserted.
    bool CanInsert(int32_t typeId) const;

    /// The columns of a type as the host sees them: every column numbered and ordered. Throws EInvalidArg
    /// for an unknown type or without a column table.
    std::vector<COLUMN_RECORD> ColumnsOf(int32_t typeId, int32_t key) const;
    std::vector<LINE_TYPE_KEY> LinkedTypes(int32_t linkKey) const;
    /// The compatibility group of a type; 0 for none.
    int32_t GroupOf(int32_t typeId) const;
    bool AreCompatible(int32_t typeId, int32_t otherTypeId) const;
    /// The number of the column of the other type whose right edge meets that of `column` of the first;
    /// -1 when there is none.
    int32_t MapColumn(int32_t typeId, int32_t column, int32_t otherTypeId) const;

private:
    /// The type's own group of the column table; empty when the table does not reach it.
    std::vector<COLUMN_RECORD> GroupOfColumns(int32_t typeId) const;
};

/// The line types that an empty calculation may hold: derived masters give it their table.
class CEmptyLineTypesList
{
public:
    /// `base` is the master's line-type base, read at each classification.
    explicit CEmptyLineTypesList(const int32_t* base) : m_base(base) {}
    virtual ~CEmptyLineTypesList() = default;

    void SetTable(const EMPTY_LINE_TYPE_ENTRY* table) { m_table = table; }

    /// 1 without a type or a table, 2 for a type not in the list, else the entry's placeholder flag (4 or 0).
    virtual int32_t Classify(const LINE_TYPE_KEY* type) const;

private:
    const int32_t* m_base;
    const EMPTY_LINE_TYPE_ENTRY* m_table = nullptr;
};
