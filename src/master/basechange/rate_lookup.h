#pragma once

// Reaching the parts of a rate: its record, one resource entry by its number, the resource line that shows
// an entry, the owner of a resource line and the texts of a hidden resource.

#include "host/line_records.h"
#include "host/resource_entry.h"

#include <cstdint>
#include <string>
#include <vector>

class CExpenseMaster;
struct IFormLine;

/// The rate record the line holds, which writes change in place; null with `currentPrices` clear, since
/// the master keeps no copy at base prices.
SINGLE_EXPENSE* GetLineExpenseRecordEx(IFormLine* line, bool currentPrices);

/// 1 when a material of the rate has the number, else 2 for a machine, 3 for labour, 0 for none.
int FindResourceKindByNumber(const SINGLE_EXPENSE* rate, int number);
/// The first resource of that kind with the number; null when there is none or no rate.
EXPENSE_MATERIAL* FindMaterialByNumber(SINGLE_EXPENSE* rate, int number);
EXPENSE_MACHINE* FindMachineByNumber(SINGLE_EXPENSE* rate, int number);
LabourCost* FindLabourByNumber(SINGLE_EXPENSE* rate, int number);

/// The code, name and unit of a resource, as narrow texts; empty for none.
struct RESOURCE_DESCRIPTION
{
    std::string code;
    std::string name;
    std::string unit;

    RESOURCE_DESCRIPTION() = default;
    explicit RESOURCE_DESCRIPTION(const EXPENSE_MATERIAL* material);
    explicit RESOURCE_DESCRIPTION(const EXPENSE_MACHINE* machine);
    explicit RESOURCE_DESCRIPTION(const LabourCost* labour);

    /// Write the texts back into a record, cut to its fields; the name stays with `keepName`.
    void ToLabourRecord(LabourCost& labour, bool keepName) const;
    void ToMachineRecord(EXPENSE_MACHINE& machine, bool keepName) const;
    void ToMaterialRecord(EXPENSE_MATERIAL& material, bool keepName) const;
};

/// The rate a resource line belongs to; -1 for a null line.
int32_t GetResourceLineOwnerId(IFormLine* line);

/// The resource line that shows resource `number` of the rate: S_OK with it, or with null when the table
/// ends first; S_FALSE, leaving `*line`, when a line of another kind or rate comes first.
HRESULT FindResourceLineOfRate(CExpenseMaster& master, IFormLine** line, int rateLineId, int number);

/// Copies the two texts into the base-code and base-name fields of the first entry with the id, each cut to
/// 99 characters; 0 when the id is 0, the name is null or no entry has the id.
int SetHiddenResourceTexts(std::vector<HIDDEN_RESOURCE_ENTRY>& entries, int id, const wchar_t* name,
                           const wchar_t* second);
