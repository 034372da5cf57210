#pragma once

// Line snapshots: everything that makes one line of a master reproducible in another. A snapshot owns deep
// copies of the line's data record and of its sub-contractor and job-character records, so that it stays
// valid after its source line (or the whole copy of a master it came from) is gone. The coefficient list,
// job-kind data and work type are held with a reference.

#include "common/extended_data.h"
#include "host/host_line.h"
#include "host/host_values.h"
#include "host/job_kind_data.h"
#include "host/jobkind_record.h"
#include "host/line_extra_data.h"
#include "host/line_records.h"
#include "platform/com_ptr.h"

#include <cstdint>
#include <memory>
#include <string>

/// The kinds of a snapshot. Only these carry a quantity.
namespace SnapshotKind {
constexpr int Rate = 0;
constexpr int Material = 1;
constexpr int Loading = 2;
constexpr int Unloading = 3;
constexpr int Transport = 4;
constexpr int Machine = 5;
} // namespace SnapshotKind

struct IExpenseMaster;

/// The snapshot kind of a line of a master of that model; -1 for a line of none of the six kinds.
int SnapshotKindOf(IExpenseMaster& model, IFormLine* line);

/// Where a record of `kind` keeps its quantity in a line's data; null when the data holds none for that kind
/// (a rate needs a type-4 record, the others a type-5 record with its separately held record).
double* SnapshotQuantityOf(_EXTENDED_DATA* data, int kind);

/// The `EXP_MATERIAL2` or `EXP_MACHINE2` of a type-5 record, when the record holds one at least `size` bytes
/// long; null otherwise.
void* BlockRecordOf(const _EXTENDED_DATA* data, std::size_t size);

class CResumptiveData
{
public:
    /// The empty snapshot: kind 0, no data, no references, quantity 0.
    CResumptiveData() = default;
    /// A snapshot of `line`; a null line gives the empty snapshot of that kind.
    CResumptiveData(int kind, IFormLine* line);
    CResumptiveData(const CResumptiveData& other);
    CResumptiveData& operator=(const CResumptiveData& other);
    CResumptiveData(CResumptiveData&&) noexcept = default;
    CResumptiveData& operator=(CResumptiveData&&) noexcept = default;
    virtual ~CResumptiveData();

    /// Writes the snapshot into `line`: work type, data with the snapshot's quantity, coefficients, job
    /// kinds, definer, calculation flags and extra data. Nothing happens for a null line; the line's answers
    /// are not read, and what it does not offer is skipped.
    virtual void ApplyToLine(IFormLine* line) const;
    /// Adds the other's quantity when both are of the same kind, one that carries a quantity.
    virtual void AddQuantity(const CResumptiveData& other);

    int Kind() const { return m_kind; }
    /// The snapshot's own copy of the line's data; null when the line gave none.
    const _EXTENDED_DATA* Data() const { return m_data.get(); }
    ICoefficient* Coefficients() const { return m_coefficients.Get(); }
    IJobKindData* JobKindData() const { return m_jobKinds.Get(); }
    IHostText* WorkType() const { return m_workType.Get(); }
    int32_t Definer() const { return m_definer; }
    uint32_t CalcFlags() const { return m_calcFlags; }
    /// The copy of the line's extra data, its header pointing at the snapshot's own records; null when the
    /// line had none.
    const LINE_EXTRA_DATA* ExtraData() const { return m_extra.get(); }
    double Quantity() const { return m_quantity; }
    /// The line id of the source line; -1 for the empty snapshot.
    int32_t SourceLineId() const { return m_sourceLineId; }

protected:
    /// The snapshot's own copy of the line's data, for a snapshot that adds to it; null when there is none.
    _EXTENDED_DATA* MutableData() { return m_data.get(); }

private:
    void CopyFrom(const CResumptiveData& other);

    int m_kind = SnapshotKind::Rate;
    ExtendedDataPtr m_data;
    ComPtr<ICoefficient> m_coefficients;
    ComPtr<IJobKindData> m_jobKinds;
    int32_t m_definer = 0;
    uint32_t m_calcFlags = 0;
    ComPtr<IHostText> m_workType;
    std::unique_ptr<LINE_EXTRA_DATA> m_extra;
    double m_quantity = 0.0;
    int32_t m_sourceLineId = -1;
};

/// The two job kinds of a line's job-kind data; "no job kind" for what it does not give.
void ReadJobKinds(IJobKindData* data, JOBKIND_RECORD& indexing, JOBKIND_RECORD& indirect);

/// Kinds of the items of the derived lists; they differ from the snapshot kinds.
namespace DerivedKind {
constexpr int Rate = 0;
constexpr int Material = 1;
constexpr int Machine = 2;
constexpr int Loading = 3;
constexpr int Unloading = 4;
constexpr int Transport = 5;
} // namespace DerivedKind

/// An entry of a list that the master derives from the lines of another form: a private copy of the first
/// source line's data record, with the line and what the list adds to it.
struct DERIVED_LIST_ITEM
{
    DERIVED_LIST_ITEM(IFormLine* line, const _EXTENDED_DATA* data, std::wstring annotation,
                      ICoefficient* coefficients, int32_t definer, const JOBKIND_RECORD& indexing,
                      const JOBKIND_RECORD& indirect, std::string workType, int kind);
    DERIVED_LIST_ITEM(const DERIVED_LIST_ITEM& other);
    DERIVED_LIST_ITEM& operator=(const DERIVED_LIST_ITEM& other);
    DERIVED_LIST_ITEM(DERIVED_LIST_ITEM&&) noexcept = default;
    DERIVED_LIST_ITEM& operator=(DERIVED_LIST_ITEM&&) noexcept = default;
    ~DERIVED_LIST_ITEM() = default;

    ExtendedDataPtr data;
    /// Kept in UTF-16, as the names it is added to.
    std::wstring annotation;
    ComPtr<ICoefficient> coefficients;
    int32_t definer = 0;
    JOBKIND_RECORD indexing{};
    JOBKIND_RECORD indirect{};
    std::string workType;
    int kind = DerivedKind::Rate;
    ComPtr<IFormLine> line;
    uint32_t lineCalcFlags = 0;
    std::string text;
};
