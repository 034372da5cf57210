#include "master/summary/line_snapshot.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/host_line.h"
#include "host/host_values.h"
#include "host/job_kind_data.h"
#include "master/jobkinds/factor_records.h"

#include <cstring>

void* BlockRecordOf(const _EXTENDED_DATA* data, std::size_t size)
{
    if (!data || data->iType != RecordType::Blocks)
        return nullptr;
    const LINE_BLOCKS& blocks = data->Blocks;
    if (!blocks.pBlocks[LineBlock::Record] || blocks.cbBlocks[LineBlock::Record] <= 0 ||
        static_cast<std::size_t>(blocks.cbBlocks[LineBlock::Record]) < size)
        return nullptr;
    return blocks.pBlocks[LineBlock::Record];
}

int SnapshotKindOf(IExpenseMaster& model, IFormLine* line)
{
    const int type = GetLineType(line);
    if (model.IsExpenseLine(type))
        return SnapshotKind::Rate;
    if (model.IsMaterialLine(type))
        return SnapshotKind::Material;
    if (model.IsTransportLine(type))
        return SnapshotKind::Transport;
    if (model.IsLoadingLine(line))
        return SnapshotKind::Loading;
    if (model.IsUnloadingLine(line))
        return SnapshotKind::Unloading;
    if (model.IsMachineLine(type))
        return SnapshotKind::Machine;
    return -1;
}

double* SnapshotQuantityOf(_EXTENDED_DATA* data, int kind)
{
    if (!data)
        return nullptr;
    switch (kind) {
    case SnapshotKind::Rate:
        return data->iType == RecordType::Expense ? &data->Expense.dblQuantity : nullptr;
    case SnapshotKind::Material:
    case SnapshotKind::Loading:
    case SnapshotKind::Unloading:
    case SnapshotKind::Transport:
        if (auto* record = static_cast<EXP_MATERIAL2*>(BlockRecordOf(data, sizeof(EXP_MATERIAL2))))
            return &record->dblQuantity;
        return nullptr;
    case SnapshotKind::Machine:
        if (auto* record = static_cast<EXP_MACHINE2*>(BlockRecordOf(data, sizeof(EXP_MACHINE2))))
            return &record->dblQuantity;
        return nullptr;
    default:
        return nullptr;
    }
}

CResumptiveData::CResumptiveData(int kind, IFormLine* line) : m_kind(kind)
{
    if (!line)
        return;
    m_sourceLineId = line->GetLineID();
    m_data = CloneExtendedData(line->GetData());
    m_coefficients = QueryAs<ICoefficient>(line);
    m_jobKinds = QueryAs<IJobKindData>(line);
    line->GetDefiner(&m_definer);
    m_calcFlags = line->GetCalcFlags();
    line->GetWorkTypeText(m_workType.Put());
    if (auto extra = QueryAs<ILineExtraData>(line)) {
        if (const LINE_EXTRA_DATA* block = extra->GetData()) {
            m_extra = std::make_unique<LINE_EXTRA_DATA>();
            AssignLineExtraData(*m_extra, *block);
        }
    }
    if (const double* quantity = SnapshotQuantityOf(m_data.get(), m_kind))
        m_quantity = *quantity;
}

CResumptiveData::CResumptiveData(const CResumptiveData& other)
{
    CopyFrom(other);
}

CResumptiveData& CResumptiveData::operator=(const CResumptiveData& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CResumptiveData::~CResumptiveData() = default;

void CResumptiveData::CopyFrom(const CResumptiveData& other)
{
    m_kind = other.m_kind;
    m_data = CloneExtendedData(other.m_data.get());
    m_coefficients = other.m_coefficients;
    m_jobKinds = other.m_jobKinds;
    m_definer = other.m_definer;
    m_calcFlags = other.m_calcFlags;
    m_workType = other.m_workType;
    m_extra.reset();
    if (other.m_extra) {
        m_extra = std::make_unique<LINE_EXTRA_DATA>();
        AssignLineExtraData(*m_extra, *other.m_extra);
    }
    m_quantity = other.m_quantity;
    m_sourceLineId = other.m_sourceLineId;
}

void CResumptiveData::AddQuantity(const CResumptiveData& other)
{
    if (other.m_kind == m_kind && m_kind >= SnapshotKind::Rate && m_kind <= SnapshotKind::Machine)
        m_quantity += other.m_quantity;
}

namespace {

/// Copies one job-kind list entry by entry through a buffer set to the read defaults before each read.
template <class Count, class Get, class Add>
void CopyJobKindList(IJobKindData& from, IJobKindData& to, Count count, Get get, Add add)
{
    int32_t n = 0;
    if (FAILED((from.*count)(&n)))
        return;
    for (int32_t i = 0; i < n; ++i) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        if (SUCCEEDED((from.*get)(i, &factor)))
            (to.*add)(&factor);
    }
}

} // namespace

void ReadJobKinds(IJobKindData* data, JOBKIND_RECORD& indexing, JOBKIND_RECORD& indirect)
{
    ClearJobKind(indexing);
    ClearJobKind(indirect);
    if (!data)
        return;
    data->GetIndexingJobKind(&indexing);
    data->GetIndirectJobKind(&indirect);
    TerminateText(indexing.wcName);
    TerminateText(indirect.wcName);
}

void CResumptiveData::ApplyToLine(IFormLine* line) const
{
    if (!line)
        return;
    line->SetWorkTypeText(m_workType.Get());
    if (m_data) {
        // The line takes a copy; the snapshot's quantity goes into the copy the line keeps.
        line->SetData(m_data.get());
        if (double* quantity = SnapshotQuantityOf(line->GetData(), m_kind))
            *quantity = m_quantity;
    } else {
        _EXTENDED_DATA empty{};
        line->SetData(&empty);
    }
    if (auto coefficients = QueryAs<ICoefficient>(line))
        coefficients->CopyFrom(m_coefficients.Get());
    if (auto jobKinds = QueryAs<IJobKindData>(line)) {
        jobKinds->SetIndexingJobKind(nullptr);
        jobKinds->SetIndirectJobKind(nullptr);
        jobKinds->ClearIndexingFactors();
        jobKinds->ClearIndirectFactors();
        jobKinds->Reserved18();
        if (m_jobKinds) {
            JOBKIND_RECORD indexing;
            JOBKIND_RECORD indirect;
            ReadJobKinds(m_jobKinds.Get(), indexing, indirect);
            jobKinds->SetIndexingJobKind(&indexing);
            jobKinds->SetIndirectJobKind(&indirect);
            CopyJobKindList(*m_jobKinds.Get(), *jobKinds.Get(), &IJobKindData::GetIndexingFactorCount,
                            &IJobKindData::GetIndexingFactor, &IJobKindData::AddIndexingFactor);
            CopyJobKindList(*m_jobKinds.Get(), *jobKinds.Get(), &IJobKindData::GetIndirectFactorCount,
                            &IJobKindData::GetIndirectFactor, &IJobKindData::AddIndirectFactor);
            CopyJobKindList(*m_jobKinds.Get(), *jobKinds.Get(), &IJobKindData::Reserved16,
                            &IJobKindData::Reserved17, &IJobKindData::Reserved15);
        }
    }
    line->SetDefiner(m_definer);
    line->SetCalcFlags(~0u, m_calcFlags);
    // A snapshot of a line without extra data hands over an empty block: the line keeps none of its own.
    if (auto extra = QueryAs<ILineExtraData>(line)) {
        const LINE_EXTRA_DATA none{};
        extra->SetData(m_extra ? m_extra.get() : &none);
    }
}

DERIVED_LIST_ITEM::DERIVED_LIST_ITEM(IFormLine* line, const _EXTENDED_DATA* data, std::wstring annotation,
                                     ICoefficient* coefficients, int32_t definer,
                                     const JOBKIND_RECORD& indexing, const JOBKIND_RECORD& indirect,
                                     std::string workType, int kind)
    : data(CloneExtendedData(data)), annotation(std::move(annotation)), coefficients(coefficients),
      definer(definer), indexing(indexing), indirect(indirect), workType(std::move(workType)), kind(kind),
      line(line), lineCalcFlags(line ? line->GetCalcFlags() : 0)
{
}

DERIVED_LIST_ITEM::DERIVED_LIST_ITEM(const DERIVED_LIST_ITEM& other)
    : data(CloneExtendedData(other.data.get())), annotation(other.annotation),
      coefficients(other.coefficients), definer(other.definer), indexing(other.indexing),
      indirect(other.indirect), workType(other.workType), kind(other.kind), line(other.line),
      lineCalcFlags(other.lineCalcFlags), text(other.text)
{
}

DERIVED_LIST_ITEM& DERIVED_LIST_ITEM::operator=(const DERIVED_LIST_ITEM& other)
{
    if (this != &other)
        *this = DERIVED_LIST_ITEM(other);
    return *this;
}
