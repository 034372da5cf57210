#pragma once

// One price step for every kind of resource but labour: it looks the resource's cost up in the base chosen
// for base or for current prices, writes what it finds into the resource, marks the line with the base it
// came from, and records each outcome as a conflict that the user reviews afterwards. What differs between
// a material, a machine, a transport, a loading and an unloading is the kind's traits below: its records,
// its lookup, which resources it takes and how it writes a found cost. The retries and solutions of price
// conflicts look up and apply through the same traits.

#include "common/text.h"
#include "host/conflicts.h"
#include "host/line_records.h"
#include "refdb/cost_records.h"

#include <cstddef>
#include <string>

class CExpenseMaster;
class CProgressWnd;
struct DATABASE_CHANGE_PARAMS;
struct IFormLine;

/// What one call of a price step is given.
struct PriceStepCall
{
    DATABASE_CHANGE_PARAMS& params;
    /// Receives the step's conflicts, without the line's identity.
    ConflictList& resourceConflicts;
    /// Null for the reduced form, which re-prices whatever it is given: no selection, no test of earlier
    /// conflicts, no progress text, no marks of the line, no hooks, no zero price, and the name always kept.
    CProgressWnd* progress;
    /// The rate that owns the resource; null for the record of a free resource line.
    const SINGLE_EXPENSE* rate;
    IFormLine& line;
    bool current;
    /// Searched for an earlier conflict of the same resource; null: none is.
    const ConflictList* earlier;
    /// The rules of the master's kind, the marks of the line and the accounted state.
    bool update;

    bool IsFree() const { return rate == nullptr; }
    bool IsReduced() const { return progress == nullptr; }
};

/// The conflict kinds of the outcomes of one price step, by the prices it changes and by whether the
/// resource is free.
struct PriceConflictKinds
{
    int found;
    int notFound;
    int several;
    int unit;
    int accounted;
};
PriceConflictKinds PriceConflictKindsOf(bool current, bool free);

/// The code of the base that the step searches: that of current or of base prices.
std::wstring PriceBaseCode(const DATABASE_CHANGE_PARAMS& params, bool current);

/// A conflict's copy of a resource: the data kind, then the first `size` bytes of the record, the rest zero.
_EXTENDED_DATA ConflictLineData(int dataKind, const void* record, size_t size);

/// Whether the master prices its resources by the rules of a master that changes them with the base
/// (IExpenseMaster::IsAverageMachinistGradeUsed).
bool UsesAverageMachinistGrade(CExpenseMaster& master);

// The traits of each kind. `Record` is what the step re-prices, `Query` what the facade is asked with and
// answers.
namespace PriceKind {

struct Material
{
    using Record = EXPENSE_MATERIAL;
    using Query = BASE_MATERIAL;
    static constexpr int kDataKind = RecordType::Material;
    static constexpr size_t kDataSize = sizeof(EXPENSE_MATERIAL);
    static constexpr bool kChecksEarlier = true;
    static constexpr bool kHasAccountedState = true;
};

struct Machine
{
    using Record = EXP_MACHINE2;
    using Query = BASE_MACHINE;
    static constexpr int kDataKind = RecordType::Machine;
    static constexpr size_t kDataSize = sizeof(EXPENSE_MACHINE);
    static constexpr bool kChecksEarlier = true;
    static constexpr bool kHasAccountedState = true;
};

struct Transport
{
    using Record = EXP_MATERIAL;
    using Query = BASE_TRANSPORT;
    static constexpr int kDataKind = 6;
    static constexpr size_t kDataSize = sizeof(EXPENSE_MATERIAL);
    static constexpr bool kChecksEarlier = false;
    static constexpr bool kHasAccountedState = false;
};

struct Lading
{
    using Record = EXPENSE_MATERIAL;
    using Query = BASE_LOADUNLOAD;
    static constexpr int kDataKind = 7;
    static constexpr size_t kDataSize = sizeof(EXPENSE_MATERIAL);
    static constexpr bool kChecksEarlier = false;
    static constexpr bool kHasAccountedState = false;
};

struct Unloading
{
    using Record = EXPENSE_MATERIAL;
    using Query = BASE_LOADUNLOAD;
    static constexpr int kDataKind = 8;
    static constexpr size_t kDataSize = sizeof(EXPENSE_MATERIAL);
    static constexpr bool kChecksEarlier = false;
    static constexpr bool kHasAccountedState = false;
};

} // namespace PriceKind

/// The query of the kind for the record: its texts and norm, the rate's code and name, the base to search.
template <class Kind>
void MakePriceQuery(typename Kind::Query& query, const typename Kind::Record& record,
                    const SINGLE_EXPENSE* rate, IFormLine& line, const std::wstring& baseCode);
/// The facade's lookup of the kind; 0 when the facade lacks it or finds nothing.
template <class Kind>
int LookUpPrice(typename Kind::Query& query, int flags, int& count);
/// Writes a found cost into the record: code, name unless kept, unit and the prices of the kind.
template <class Kind>
void ApplyFoundPrice(const typename Kind::Query& found, typename Kind::Record& record, bool keepName);
/// A solution that holds a copy of the cost record.
template <class Kind>
ComPtr<IConflictSolution> MakePriceSolution(const typename Kind::Query& query);

/// The texts of a price step's progress and conflicts: the resource's code and name, and its rate's for a
/// rate's resource (`rate` null for a free one), in the ANSI code page.
class CResourceTexts
{
public:
    CResourceTexts(const SINGLE_EXPENSE* rate, const wchar_t* code, const wchar_t* name);

    /// The rate's form of the text, or the free resource's, with the resource's texts first.
    template <class... Rest>
    std::string Format(const char* rateFormat, const char* freeFormat, const Rest&... rest) const
    {
        return m_free ? StrFormat(freeFormat, m_code, m_name, rest...)
                      : StrFormat(rateFormat, m_code, m_name, m_rateCode, m_rateName, rest...);
    }

private:
    std::string m_code;
    std::string m_name;
    std::string m_rateCode;
    std::string m_rateName;
    bool m_free;
};

inline constexpr char kRateResourceProgress[] = "Ресурс \"%s - %s\" из расценки \"%s - %s\"";
inline constexpr char kFreeResourceProgress[] = "Свободный ресурс \"%s - %s\"";

/// Marks a material or machine as belonging to the document's base price base or not, by the base its cost
/// came from; true when the mark changed. Nothing for the carriage lines.
template <class Kind>
bool UpdateStatusForBase(CExpenseMaster& master, typename Kind::Record& record, const wchar_t* baseCode);

/// Marks the line of a priced resource with the base of its cost and tells the master's hook: for a rate's
/// material or machine (`free` false) the resource line that shows it under the rate, a machine's wage going
/// to the rate's list of wages first; else the free line itself, which a carriage line also gives the cost's
/// second text. Answers the resource line it marked under a rate, or null.
template <class Kind>
ComPtr<IFormLine> MarkPricedLine(CExpenseMaster& master, IFormLine& line, bool free,
                                 const typename Kind::Record& record, const typename Kind::Query& cost);

/// Solutions that hold a copy of the cost record found, or zeroed, for the resource; null when none can be
/// made.
ComPtr<IConflictSolution> MakeBaseMaterialSolution(const BASE_MATERIAL& record);
ComPtr<IConflictSolution> MakeBaseMachineSolution(const BASE_MACHINE& record);
ComPtr<IConflictSolution> MakeBaseTransportSolution(const BASE_TRANSPORT& record);
ComPtr<IConflictSolution> MakeBaseLoadUnloadSolution(const BASE_LOADUNLOAD& record);

/// Re-prices one resource of the kind (see PriceStepCall). E_INVALIDARG is the caller's test; exceptions of
/// the master's services pass.
template <class Kind>
HRESULT RunPriceStep(CExpenseMaster& master, const PriceStepCall& call, typename Kind::Record& record);
