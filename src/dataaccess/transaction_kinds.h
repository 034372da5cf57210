#pragma once

#include <cstdint>

/// What the `type` of IDBDataConsumer::CreateTransaction chooses in each back end.
struct TransactionKind
{
    int32_t type;
    /// A code of FbAccess::Isolation.
    int32_t firebirdIsolation;
    /// An OLE DB ISOLEVEL.
    int32_t oledbIsolation;
};

inline constexpr TransactionKind kTransactionKinds[] = {
    {1, 0, 0x10},     // snapshot; chaos
    {2, 1, 0x100},    // read committed with record versions; read uncommitted
    {3, 2, 0x1000},   // read committed without record versions; read committed
    {4, 3, 0x100000}, // consistency; serializable
};

/// What any other type chooses.
inline constexpr TransactionKind kDefaultTransactionKind = {0, 0, 0x100000};

constexpr const TransactionKind& TransactionKindOf(int32_t type)
{
    for (const TransactionKind& kind : kTransactionKinds) {
        if (kind.type == type)
            return kind;
    }
    return kDefaultTransactionKind;
}
