// The regional master's document storage, and the sub-storage of its rate lines. The document holds the
// master's record, properties and job kinds, the line list with its numbers, the correction factors, a
// sub-storage per line and the hidden resources of the rates; a rate's sub-storage holds what every master
// of the module stores of a rate, its direct-cost index and its variant.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/quellmark_client.h"
#include "common/text.h"
#include "common/record_forms.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/resources/hidden_resources.h"
#include "master/lines/line_conversions.h"
#include "master/lines/line_fields.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/recalc/recalc_suppress_guard.h"
#include "master/jobkinds/correction_factors.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/mtsn/mtsn_factor_groups.h"
#include "master/persist/document_parts.h"
#include "master/persist/job_kind_data_stream.h"
#include "master/persist/line_streams.h"
#include "master/persist/rate_line_streams.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/msk_factor_sets.h"
#include "master/zevu/pi_mode_guards.h"
#include "platform/com_error.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace DocumentParts;

namespace {

constexpr wchar_t kDirectIndexStream[] = L"DirectIndex";
constexpr wchar_t kTypeIndexStream[] = L"TypeIndex";
constexpr wchar_t kCompatibleStream[] = L"CompatibleData";
constexpr wchar_t kCompatible2Stream[] = L"CompatibleData2";
constexpr wchar_t kWorkTypeStream[] = L"MasterWorkType";
constexpr wchar_t kNumbersStream[] = L"LineNumeration";

/// The line's index of its direct cost.
constexpr int kDirectIndexField = 99;

/// The family mark of "MasterData": the table has the rows of the MTSN norms under its rates.
constexpr int32_t kMtsnFamilyMark = 1;

/// The masters whose documents this master reads as its own; any other has its rates' coefficients
/// regrouped.
constexpr std::array kKnownMasters = {MakeGuid("3D8EB3FB-B63A-4537-8EEC-C901EBC81687"),
                                      MakeGuid("7BBFCD36-F850-4B48-A122-7C350FA096DA")};

/// A stream that the writer commits and checks at once.
template <class T>
void WriteCommitted(IStorage* storage, const wchar_t* name, const T* value)
{
    const ComPtr<IStream> stream = CreateSubStream(storage, name);
    if (value)
        CStreamWriter(stream).Write(*value);
    CheckResultWithErrorInfo(stream->Commit(STGC_DEFAULT), stream.Get());
}

} // namespace

bool CExpenseMasterMsk::SaveExpenseLine(IStorage* storage, IFormLine* line, void* filter)
{
    if (!storage || !line)
        return false;
    // What the masters of the MTSN norms write of a rate, without the writer's rounding or the rate's own
    // hidden resources: the document keeps those.
    WriteRateRecord(*this, storage, line, static_cast<CLineDataFilter*>(filter));
    WriteRateAttributes(*this, storage, line);
    WriteLineIndex(storage, line);
    const double direct = GetLinePropertyDouble(line, kDirectIndexField);
    WriteCommitted(storage, kDirectIndexStream, &direct);
    LINE_TYPE_KEY key{};
    const bool typed = SUCCEEDED(line->GetLineType(&key));
    WriteCommitted(storage, kTypeIndexStream, typed ? &key.iKey : nullptr);
    return true;
}

int32_t CExpenseMasterMsk::LoadExpenseLine(IStorage* storage, int32_t position, int32_t* number,
                                           ICopyContext* copy)
{
    if (!storage)
        return -1;
    int32_t variant = 0;
    if (!TryReadStreamValue(storage, kTypeIndexStream, variant))
        variant = 0;
    // A variant that the master has no rate type of leaves no line: the creation throws.
    const LINE_TYPE_KEY key{LineTypes().base + LT_EXPENSE, 0, variant};
    const ComPtr<IFormLine> line = NewLine(this, position, key, LoadedLineMode(CreateMode::Filled, copy));
    if (!line)
        return -1;
    MarkLineFields(line.Get());
    ReadLineWorkType(storage, line.Get());
    ReadRateRecord(*this, storage, line.Get(), copy);
    ReadRateAttributes(storage, line.Get());
    CompleteBaseCostProfitFactors(line.Get(), ReadCoefficients(storage, line.Get()));
    double direct = 1.0;
    if (!TryReadStreamValue(storage, kDirectIndexStream, direct))
        direct = 1.0;
    SetLinePropertyDouble(line.Get(), kDirectIndexField, direct);
    const std::set<int32_t> institutes =
        ReadRateInstitutes(*this, storage, line.Get(), ReadRounding(storage));
    if (number && *number != -1)
        SetLinePropertyInt(line.Get(), LineField::Caption, *number);
    SetupExpenseLine(line.Get());
    FillUnstoredInstitutes(*this, line.Get(), institutes);
    return line->GetLineID();
}

void CExpenseMasterMsk::CompleteBaseCostProfitFactors(IFormLine* line,
                                                      const std::vector<EXPENSE_FACTOR>& stored)
{
    if (FactorsKZListReserved5() != 0)
        return;
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    const ComPtr<ICoefficient> list = QueryCoefficientList(line);
    if (!rate || !list)
        return;
    BASE_COST_PROFIT_SET set;
    InitBaseCostProfitSet(&set, false);
    InitBaseCostProfitFactors(&set);
    int month = 1;
    int year = 1900;
    GetFormPropertyMonthYear(GetFormA(), FormProperty::BaseDate, &month, &year);
    const std::wstring catalogue = ToWide(GetPriceCatalogueText());
    LoadCostProfitFactorsFromBase(&set, rate->wcCode, catalogue.c_str(), year, month);
    // Those the stored list lacks, profit before overhead.
    const std::pair<int32_t, EXPENSE_FACTOR*> base[] = {
        {SI_PROFIT_BASE, &set.profit},
        {SI_OVERHEAD_BASE, &set.overhead},
        {SI_MACH_SALARY_PROFIT_BASE, &set.machinistsProfit},
        {SI_MACH_SALARY_OVERHEAD_BASE, &set.machinistsOverhead}};
    for (const auto& [type, record] : base) {
        if (HasFactorOfKind(type, &stored))
            continue;
        record->iType = type;
        list->AddFactor(record);
    }
}

bool CExpenseMasterMsk::SaveToDocument(IStorage* storage)
{
    if (!storage)
        return false;
    // The host hears of a failure through the error information, not through an exception; the storage
    // helpers posted theirs, and what was written stays.
    return ComValueBoundary(false, [&] {
        RefreshAllRateFactors();
        SaveDocumentValues(storage);
        MASTER_DATA header = MakeHeader(*this);
        header.iReserved = kMtsnFamilyMark;
        CStreamWriter(CreateSubStream(storage, kHeaderStream)).Write(header);
        WriteStreamValue(storage, kCompatibleStream, Compatibility36());
        WriteStreamValue(storage, kCompatible2Stream, Compatibility40());
        SaveMasterProps(*this, storage);
        {
            CStreamWriter out(CreateSubStream(storage, kWorkTypeStream));
            WriteJobKindDataStream(out, JobKindState().indexing, JobKindState().indirect, {});
        }
        {
            CStreamWriter ids(CreateSubStream(storage, kLineIdsStream));
            for (const LineEntry& entry : Lines())
                ids.Write(entry.id);
        }
        {
            const ComPtr<IStream> stream = CreateSubStream(storage, kNumbersStream);
            {
                CStreamWriter numbers(stream);
                for (const LineEntry& entry : Lines())
                    numbers.Write(
                        static_cast<int32_t>(GetLinePropertyInt(entry.line.Get(), LineField::Caption)));
            }
            CheckResultWithErrorInfo(stream->Commit(STGC_DEFAULT), stream.Get());
        }
        SaveFactorsKZData(*this, storage);
        {
            const ComPtr<IStorage> lines = CreateSubStorage(storage, kLinesStorage);
            for (const LineEntry& entry : Lines())
                SaveLine(*this, lines.Get(), entry, LineForm::Document);
            ThrowIfFailedWithErrorInfo(lines->Commit(STGC_DEFAULT), lines.Get());
        }
        SaveHidden(*this, storage);
        return true;
    });
}

bool CExpenseMasterMsk::LoadFromDocument(IStorage* storage, ICopyContext* copy)
{
    LoadDocumentValues(storage);
    // The mode just read comes back when the load ends, however it ends; meanwhile nothing recalculates.
    const CPIModeGuard modeOff(PriceIndexState());
    const CRecalcSuppressGuard quiet(*this);
    if (!storage)
        return false;
    // Every line brings the same few kinds of host objects: each class is looked up once.
    const CHostClassCache classes;
    // After a failure the lines made so far stay.
    return ComValueBoundary(false, [&] {
        const int32_t position = GetFirstLineOfNextMaster(*this);
        const MASTER_DATA header = ReadStreamValue<MASTER_DATA>(storage, kHeaderStream);
        SetSectionEx(header.iSection, true);
        Options().jobKindOptions = header.dwWorkTypeOptions;
        LoadMasterProps(*this, TryOpenSubStorage(storage, kPropertiesStorage));
        if (const ComPtr<IStream> stream = TryOpenSubStream(storage, kWorkTypeStream)) {
            try {
                CStreamReader in(stream);
                ReadJobKindDataStream(in, JobKindState().indexing, JobKindState().indirect);
            } catch (const ECOMError&) {
                // Posted; the master keeps what was read of its job kinds.
            }
        }
        const HiddenResourceMap storedHidden = ReadStoredHiddenResources(storage);
        // Lines of which nothing can be made are told to the host, as the expense master tells them, and so
        // are those that a damaged count leaves out.
        int32_t lost = 0;
        const std::vector<int32_t> ids = ReadLineIds(storage, header.iLineCount, &lost);
        const std::vector<int32_t> numbers = ReadLineNumbers(storage, header.iLineCount);
        const bool keepNumbers = GetMasterPropertyInt(this, Property::AutoNumbering) == 0;
        LoadFactorsKZ(*this, storage);

        const ComPtr<IStorage> lines = OpenSubStorage(storage, kLinesStorage);
        // Each rate is paired with the id it was stored under as it arrives: one that is not made takes
        // nothing, and the others still find their hidden resources.
        std::vector<ArrivedRate> rates;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            int32_t number = keepNumbers && i < numbers.size() ? numbers[i] : -1;
            try {
                if (!LoadStoredLine(*this, lines.Get(), {ids[i], position, &number, copy, nullptr}, rates))
                    ++lost;
            } catch (const ECOMError&) {
                // Posted by the storage helpers; the line is restored as far as it came, the next one is
                // read.
            } catch (const Exception&) {
                // A stored value of which the master makes no line, such as a variant it does not know.
                ++lost;
            }
        }
        if (lost > 0)
            ReportLostLines(lost);
        CResourceState& state = ResourceState();
        for (const ArrivedRate& rate : rates) {
            state.m_mapStoredLineIds.try_emplace(rate.newId, rate.sourceId);
            if (const auto found = storedHidden.find(rate.sourceId); found != storedHidden.end())
                state.m_mapHiddenResources.try_emplace(rate.newId, found->second);
        }
        if (std::ranges::find(kKnownMasters, header.clsidMaster) == kKnownMasters.end())
            RegroupRateCoefficients();
        else
            AfterLoadFromKnownMaster();
        SetMasterPropertyInt(this, Property::MachLabourCost34, 0);
        if (header.iReserved != kMtsnFamilyMark)
            CompleteRateSpecialLines();
        return true;
    });
}

void CExpenseMasterMsk::RefreshAllRateFactors()
{
    for (const LineEntry& entry : Lines()) {
        if (!IsRateLine(*this, entry.line.Get()))
            continue;
        std::vector<EXPENSE_FACTOR> factors;
        GetLineFactors(entry.line.Get(), &factors);
        ApplyLineFactors(&factors, entry.line.Get());
    }
}

void CExpenseMasterMsk::RegroupRateCoefficients()
{
    for (const LineEntry& entry : Lines()) {
        if (!IsRateLine(*this, entry.line.Get()))
            continue;
        if (const ComPtr<ICoefficient> list = QueryCoefficientList(entry.line.Get())) {
            const std::vector<EXPENSE_FACTOR> factors = ReadLineFactors(*list.Get());
            ApplyLineFactors(&factors, entry.line.Get());
        }
    }
}
