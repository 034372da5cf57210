// The list of the estimate's job-kind pairs in the master's storage, in its five stored forms.

#include "common/host_log.h"
#include "common/host_records.h"
#include "common/record_forms.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "common/text.h"
#include "host/amount_types.h"
#include "host/jobkind_interfaces.h"
#include "host/stored_versions.h"
#include "master/expense/expense_master.h"
#include "master/persist/plain_streams.h"
#include "master/persist/work_type_key.h"

#include <algorithm>

namespace {

constexpr uint32_t kVersion400 = StoredVersion::V400;

/// How one stored form lays an entry out.
struct JobKindListForm
{
    const wchar_t* stream;
    /// Both job kinds, four coefficients and the reserved value, as from 4.0.0; else one work type and
    /// three coefficients.
    bool pair;
    /// The overhead and profit totals that lead the stream of the first form.
    bool leadingTotals;
    /// Doubles between the rates and the index name that are read and dropped.
    int droppedValues;
};

constexpr JobKindListForm kMasterData4{L"Master Data 4", false, true, 0};
constexpr JobKindListForm kMasterData41{L"Master Data 4.1", false, false, 0};
constexpr JobKindListForm kMasterData42{L"Master Data 4.2", false, false, 2};
constexpr JobKindListForm kMasterData43{L"Master Data 4.3", false, false, 0};
constexpr JobKindListForm kMasterData44{L"Master Data 4.4", true, false, 0};

/// Reads the fields of an entry in stream order, quietly, until the first that is not there in full.
class CEntryFields
{
public:
    explicit CEntryFields(CStreamReader& in) : m_in(in) {}

    template <class T>
    CEntryFields& operator>>(T& field)
    {
        m_complete = m_complete && m_in.TryRead(field);
        return *this;
    }
    template <class T, std::size_t N>
    CEntryFields& operator>>(T (&fields)[N])
    {
        for (T& field : fields)
            *this >> field;
        return *this;
    }
    bool Complete() const { return m_complete; }

private:
    CStreamReader& m_in;
    bool m_complete = true;
};

/// The rates of the older forms, and of 4.4 written for a 4.0.0 document, are the corrected overhead rate
/// and then the corrected profit rate; later documents keep the profit rate first.
bool OverheadFirst(const JobKindListForm& form, uint32_t storedVersion)
{
    return !form.pair || storedVersion == kVersion400;
}

/// False when the stream ends within the entry: what was read stays, the rest keeps its fresh value, and
/// the reading stops. A count or length that the stream cannot hold is such an end.
bool ReadEntry(CStreamReader& in, const JobKindListForm& form, bool overheadFirst, JOBKIND_INFO& entry)
{
    CEntryFields fields(in);
    fields >> entry.jkIndexing;
    if (form.pair)
        fields >> entry.jkIndirect;
    fields >> entry.dblTotals;
    if (form.pair)
        fields >> entry.dblIndices >> entry.dblReserved;
    else
        fields >> entry.dblIndices[0] >> entry.dblIndices[1] >> entry.dblIndices[2];
    if (overheadFirst)
        fields >> entry.dblOverhead >> entry.dblProfit;
    else
        fields >> entry.dblProfit >> entry.dblOverhead;
    for (int i = 0; i < form.droppedValues; ++i) {
        double dropped = 0.0;
        fields >> dropped;
    }
    int32_t length = 0;
    fields >> length;
    if (!fields.Complete() || !in.CanHold(length, 1))
        return false;
    entry.strIndexText = in.ReadAnsiText(length);
    return true;
}

int LoadJobKindList(CExpenseMaster& master, IStorage* storage, const JobKindListForm& form)
{
    if (!storage)
        return 0;
    const ComPtr<IStream> stream = TryOpenSubStream(storage, form.stream);
    if (!stream)
        return 1;
    std::vector<JOBKIND_INFO>& list = master.JobKindState().jobKinds;
    list.clear();
    CStreamReader in(stream);
    if (form.leadingTotals) {
        double overhead = 0.0;
        double profit = 0.0;
        if (!in.TryRead(overhead) || !in.TryRead(profit))
            return 1;
        master.Amounts().SetValueOfType(AT_OVERHEAD, overhead);
        master.Amounts().SetValueOfType(AT_PROFIT, profit);
    }
    int32_t count = 0;
    if (!in.TryRead(count))
        return 1;
    const bool overheadFirst = OverheadFirst(form, master.LoadedVersion());
    for (int32_t i = 0; i < count && !in.AtEnd(); ++i) {
        JOBKIND_INFO entry;
        const bool complete = ReadEntry(in, form, overheadFirst, entry);
        list.push_back(std::move(entry));
        if (!complete)
            break;
    }
    return 1;
}

void WriteIndexText(CStreamWriter& out, const std::string& text)
{
    out.WriteCounted(text);
}

} // namespace

std::wstring FormatWorkTypeName(const JOBKIND_RECORD& indexing, const JOBKIND_RECORD& indirect)
{
    if (indexing.iID < -2 || indirect.iID < -2)
        return {};
    if (indexing.iID >= 0)
        return std::wstring(TextOf(indexing.wcName));
    if (indirect.iID >= 0)
        return std::wstring(TextOf(indirect.wcName));
    return L"Нет вида работ";
}

OLD_JOBKIND_INFO::OLD_JOBKIND_INFO() : jkWorkType(NoJobKind()) {}

int CSettingsStreamHooks::GetJobKindFactorPair(double* overhead, double* profit, const JOBKIND_INFO* entry)
{
    if (!overhead || !profit || !entry)
        return 0;
    *overhead = entry->dblOverhead;
    *profit = entry->dblProfit;
    ComPtr<IFactorsKZList> corrections;
    if (FAILED(MasterOf(*this).QueryInterface(IID_IFactorsKZList, corrections.PutVoid())) || !corrections)
        return 1;
    double overheadFactor = 1.0;
    double profitFactor = 1.0;
    if (corrections->GetJobKindCorrections(entry->jkIndirect.iID, &overheadFactor, &profitFactor)) {
        *overhead *= overheadFactor;
        *profit *= profitFactor;
    }
    return 1;
}

int CSettingsStreamHooks::MakeJobKindListEntry(OLD_JOBKIND_INFO* old, const JOBKIND_INFO* entry)
{
    if (!old || !entry)
        return 0;
    JOBKIND_RECORD workType{};
    workType.iID = CombinedWorkTypeId(entry->jkIndexing.iID, entry->jkIndirect.iID);
    workType.iType = entry->jkIndexing.iType;
    CopyText(workType.wcName, FormatWorkTypeName(entry->jkIndexing, entry->jkIndirect));
    old->jkWorkType = workType;
    std::ranges::copy(entry->dblTotals, old->dblTotals);
    std::copy_n(entry->dblIndices, 3, old->dblIndices);
    old->dblProfit = entry->dblProfit;
    old->dblOverhead = entry->dblOverhead;
    old->strIndexText = entry->strIndexText;
    return 1;
}

int CSettingsStreamHooks::SaveMasterData44(IStorage* storage, uint32_t version)
{
    if (!storage || version < kVersion400)
        return 0;
    CExpenseMaster& master = MasterOf(*this);
    const ComPtr<IStream> stream = CreatePlainStream(storage, kMasterData44.stream);
    if (!stream) {
        ReportToHostLog(L"Сбой #4 при сохранении ExpenseMaster", LogKind::Failure);
        return 1;
    }
    CStreamWriter out(stream);
    const std::vector<JOBKIND_INFO>& list = master.JobKindState().jobKinds;
    out.WriteCount(list.size());
    for (const JOBKIND_INFO& entry : list) {
        out.Write(entry.jkIndexing);
        out.Write(entry.jkIndirect);
        out.WriteArray(entry.dblTotals);
        out.WriteArray(entry.dblIndices);
        out.Write(entry.dblReserved);
        if (version > kVersion400) {
            out.Write(entry.dblProfit);
            out.Write(entry.dblOverhead);
        } else {
            double overhead = 0.0;
            double profit = 0.0;
            master.GetJobKindFactorPair(&overhead, &profit, &entry);
            out.Write(overhead);
            out.Write(profit);
        }
        WriteIndexText(out, entry.strIndexText);
    }
    return 1;
}

int CSettingsStreamHooks::SaveMasterData43(IStorage* storage)
{
    if (!storage)
        return 0;
    CExpenseMaster& master = MasterOf(*this);
    const ComPtr<IStream> stream = CreatePlainStream(storage, kMasterData43.stream);
    if (!stream)
        return 1;
    CStreamWriter out(stream);
    const std::vector<JOBKIND_INFO>& list = master.JobKindState().jobKinds;
    out.WriteCount(list.size());
    for (const JOBKIND_INFO& entry : list) {
        OLD_JOBKIND_INFO old;
        master.MakeJobKindListEntry(&old, &entry);
        double overhead = 0.0;
        double profit = 0.0;
        master.GetJobKindFactorPair(&overhead, &profit, &entry);
        out.Write(old.jkWorkType);
        out.WriteArray(old.dblTotals);
        out.WriteArray(old.dblIndices);
        out.Write(overhead);
        out.Write(profit);
        WriteIndexText(out, old.strIndexText);
    }
    return 1;
}

int CSettingsStreamHooks::LoadMasterData4(IStorage* storage)
{
    return LoadJobKindList(MasterOf(*this), storage, kMasterData4);
}

int CSettingsStreamHooks::LoadMasterData41(IStorage* storage)
{
    return LoadJobKindList(MasterOf(*this), storage, kMasterData41);
}

int CSettingsStreamHooks::LoadMasterData42(IStorage* storage)
{
    return LoadJobKindList(MasterOf(*this), storage, kMasterData42);
}

int CSettingsStreamHooks::LoadMasterData43(IStorage* storage)
{
    return LoadJobKindList(MasterOf(*this), storage, kMasterData43);
}

int CSettingsStreamHooks::LoadMasterData44(IStorage* storage)
{
    return LoadJobKindList(MasterOf(*this), storage, kMasterData44);
}
