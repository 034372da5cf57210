#pragma once

// The identity of a priced line: a marker word and a GUID in its record, which survive saving, copying and
// the exchange, so that a position is recognised again elsewhere.

#include "platform/guid.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <vector>

class CExpenseMaster;
struct IFormLine;

/// Where a line's record keeps its identity and its quantity; all null for a line that has none.
struct LINE_IDENTITY_PLACE
{
    std::uint16_t* marker = nullptr;
    GUID* guid = nullptr;
    double* quantity = nullptr;

    explicit operator bool() const { return marker != nullptr; }
    /// Whether the GUID means something: the marker is one of the two identity markers.
    bool IsMarked() const;
};

/// Rates, material, transport, loading and machine lines have one, in their records.
LINE_IDENTITY_PLACE FindIdentityPlace(CExpenseMaster& master, IFormLine* line);

/// Gives the line a new GUID when another line of the master carries the same identity. Lines without a
/// marked identity are left alone and never compared. Walks the table: for several lines, use
/// CLineIdentities.
void EnsureUniqueLineGuid(CExpenseMaster& master, IFormLine* line);

/// The marked identities of a master's lines, taken in one walk over the table, so that each of many lines
/// is made unique without another walk. Keeps what it renews up to date; changes made to the lines in other
/// ways after it was built go unseen.
class CLineIdentities
{
public:
    explicit CLineIdentities(CExpenseMaster& master);

    /// As EnsureUniqueLineGuid.
    void MakeUnique(IFormLine* line);

private:
    CExpenseMaster& m_master;
    /// The ids of the lines that carry each marked GUID.
    std::map<GUID, std::vector<std::int32_t>, GuidLess> m_holders;
};

struct ICopyContext;
struct SINGLE_EXPENSE;
struct EXP_MATERIAL2;
struct EXP_MACHINE2;

/// Renews the identity GUID of a record that is loaded or pasted, through the registry of that run: equal
/// old GUIDs of marked records get one new GUID; an unmarked record gets a new one each time, its marker
/// unchanged. Nothing happens without a registry.
void EnsureUniqueExpenseGuid(ICopyContext* registry, SINGLE_EXPENSE& rate);
void EnsureUniqueMaterialGuid(ICopyContext* registry, EXP_MATERIAL2& material);
void EnsureUniqueMachineGuid(ICopyContext* registry, EXP_MACHINE2& machine);
