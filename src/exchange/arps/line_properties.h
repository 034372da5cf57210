#pragma once

// The property lists that travel with every line, resource and coefficient exchanged with the host's ARPS
// and DEZ components: "GROUP$KEY$value" texts, built narrow (in the ANSI code page) and handed over as
// BSTRs in task memory. A list begins with a caption that no reader looks at, except that of a rate line,
// which has none.

#include "common/host_records.h"
#include "common/text.h"
#include "host/exchange_objects.h"
#include "host/expense_factor.h"
#include "host/jobkind_record.h"
#include "host/line_records.h"

#include <initializer_list>
#include <string>

struct IFormLine;

namespace PropertyGroup {
inline constexpr char Section[] = "SECTIONPROP";
inline constexpr char Line[] = "LINEPROP";
inline constexpr char Expense[] = "EXPENSEPROP";
inline constexpr char Resource[] = "RESOURCEPROP";
inline constexpr char Material[] = "MATERIALPROP";
inline constexpr char Transport[] = "TRANSPORTPROP";
inline constexpr char LoadUnload[] = "LOADUNLOADPROP";
inline constexpr char Total[] = "TOTALPROP";
inline constexpr char Factor[] = "FACTORPROP";
} // namespace PropertyGroup

/// The values of LINEPROP$TYPE.
namespace LinePropertyType {
inline constexpr char Expense[] = "EXPENSE";
inline constexpr char ExpenseUnusedMaterial[] = "EXPENSEUNUSEDMATERIAL";
inline constexpr char AddSum[] = "ADDSUM";
inline constexpr char Material[] = "MATERIAL";
inline constexpr char Machine[] = "MACHINE";
inline constexpr char Transport[] = "TRANSPORT";
inline constexpr char LoadUnload[] = "LOADUNLOAD";
inline constexpr char Total[] = "TOTAL";
} // namespace LinePropertyType

std::string MakePropertyKeyInt(const char* group, const char* key, int value);
/// The number with up to six decimals and no trailing zeros: 12.5, 100, 0.
std::string MakePropertyKeyDouble(const char* group, const char* key, double value);
std::string MakePropertyKeyText(const char* group, const char* key, AnsiView value);
/// The GUID in registry form, in braces and upper case.
std::string MakePropertyKeyGuid(const char* group, const char* key, REFGUID value);

/// Frees what `out` held, then makes it a list of these texts. Throws EMemory; nothing is then left
/// allocated.
void MakePropertyList(ArpsPropertyList& out, std::initializer_list<std::string> items);

/// Owns a property list and frees it.
class PropertyList
{
public:
    PropertyList() = default;
    PropertyList(const PropertyList&) = delete;
    PropertyList& operator=(const PropertyList&) = delete;
    ~PropertyList() { FreeBstrArray(m_list); }

    ArpsPropertyList* Put()
    {
        FreeBstrArray(m_list);
        m_list = {};
        return &m_list;
    }
    ArpsPropertyList& Get() { return m_list; }
    const ArpsPropertyList& Get() const { return m_list; }
    int32_t Count() const { return static_cast<int32_t>(m_list.size()); }
    BSTR* Items() const { return m_list.items; }

private:
    ArpsPropertyList m_list{};
};

// The builders. Each frees what the list held and fills it with exactly the items of its kind, in order.
void BuildExpenseLineProperties(ArpsPropertyList& out, bool recalcDirect, bool print, bool includeInTotal,
                                const JOBKIND_RECORD& jobKind);
void BuildAddSumLineProperties(ArpsPropertyList& out, bool print, bool includeInTotal);
void BuildUnusedMaterialLineProperties(ArpsPropertyList& out, const EXPENSE_MATERIAL& material, bool print,
                                       bool includeInTotal);
void BuildUnusedMachineLineProperties(ArpsPropertyList& out, bool print, bool includeInTotal);
void BuildTransportLineProperties(ArpsPropertyList& out, bool print, bool includeInTotal, bool result,
                                  int cargoClass, int work);
void BuildLoadUnloadLineProperties(ArpsPropertyList& out, bool loading, bool print, bool includeInTotal,
                                   bool result, double salary, int position);
void BuildTotalLineProperties(ArpsPropertyList& out, bool print, bool includeInTotal, bool flags,
                              int definer);
void BuildUnusedResourceProperties(ArpsPropertyList& out, const EXPENSE_MATERIAL& material, bool print,
                                   bool includeInTotal);
void BuildLabourResourceProperties(ArpsPropertyList& out, const LabourCost& labour);
void BuildMachineResourceProperties(ArpsPropertyList& out);
void BuildMaterialResourceProperties(ArpsPropertyList& out, const EXPENSE_MATERIAL& material);

/// The value of the first item that has "group$" and then "key$"; everything after that, so a value may
/// itself hold "$". Empty when no item has it.
std::string FindLinePropertyValue(const char* group, const char* key, const ArpsPropertyList& list);

/// The coefficient kind of a FACTORPROP$TYPE keyword, compared case-sensitively; SI_NONE for any other.
int FactorKeyToSummaryItem(AnsiView keyword);

/// How the multipliers of one kind of coefficient go to the writer.
enum class FactorRule
{
    Indexing,
    OverheadOrProfit,
    Tightness,
    UserDefined,
    TechPart,
    Regional,
};

/// Hands the coefficient's multipliers that differ from `neutral` to the writer, one row each: to
/// WriteLineFactor when `forLines`, to WritePositionFactor otherwise. `row` carries what the caller filled
/// (factor code, origin, texts); its component and value change. E_INVALIDARG for a null writer; the
/// writer's failure, after which nothing more is sent.
HRESULT EmitFactorSummaryValues(FactorRule rule, const EXPENSE_FACTOR& factor, ARPS_FACTOR_ROW& row,
                                IARPSWriter* writer, bool forLines, double neutral);

/// "Kзпл=1.1; " and so on for the kinds whose multipliers a user sets; empty for the others.
std::string FormatFactorValuesText(const EXPENSE_FACTOR& factor);

// Readers of a list that came back. Empty values are ignored: the field keeps what it had.

/// RESOURCEPROP$KIND MATERIAL: the wholesale price, and the status "accounted".
void ReadResourceProperties(const ArpsPropertyList& list, EXPENSE_MATERIAL& material);
/// RESOURCEPROP$KIND UNUSEDMATERIAL: the wholesale price and the status.
void ReadUnusedResourceProperties(const ArpsPropertyList& list, EXPENSE_MATERIAL& material);
/// LINEPROP$TYPE MATERIAL: the status and the wholesale price.
void ReadMaterialLineProperties(const ArpsPropertyList& list, EXPENSE_MATERIAL& material);
/// LINEPROP$TYPE TRANSPORT: RESULT replaces the line's whole state word; cargo class and work code.
void ReadTransportLineProperties(const ArpsPropertyList& list, IFormLine* line, EXP_MATERIAL& transport);
/// LINEPROP$TYPE LOADUNLOAD: RESULT replaces the state word; the salary and the position.
void ReadLoadUnloadLineProperties(const ArpsPropertyList& list, IFormLine* line, EXP_MATERIAL& loading);

/// A material of a rate from an exchanged resource: accounted at the current price when there is one,
/// unaccounted at the base price otherwise; then ReadResourceProperties.
void FillResourceEntryFromPosition(const ArpsPropertyList& list, const ARPS_RESOURCE& resource,
                                   EXPENSE_MATERIAL& material);
