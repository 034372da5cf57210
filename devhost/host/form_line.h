#pragma once

#include "common/extended_data.h"
#include "devhost/host/values.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/jobkind_record.h"
#include "host/line_extra_data.h"
#include "host/master_protocol.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace devhost {

class LineWriter;
class LineReader;

/// The display format of one field of a line, which the host only carries. A line keeps only the formats
/// that differ from this plain one.
struct CellFormat
{
    int16_t shortValue = 0;
    wchar_t record[30] = {};
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    int32_t quad[4] = {};

    bool operator==(const CellFormat&) const = default;
};

/// The fields of a line by id, in id order: kept side by side, since a recalculation reads and writes a few
/// fields of every line of a large table. A field that was laid out but not used yet has no value.
class FieldTable
{
public:
    using Entry = std::pair<int32_t, ComPtr<CellValue>>;

    /// The field's slot, empty when it is new.
    ComPtr<CellValue>& operator[](int32_t id)
    {
        bool added = false;
        return Slot(id, added);
    }
    /// The field's slot; `added` tells whether the field is new.
    ComPtr<CellValue>& Slot(int32_t id, bool& added)
    {
        const auto found = Position(id);
        added = found == m_entries.end() || found->first != id;
        if (!added)
            return found->second;
        return m_entries.emplace(found, id, nullptr)->second;
    }
    bool contains(int32_t id) const
    {
        const auto found = Position(id);
        return found != m_entries.end() && found->first == id;
    }
    size_t size() const { return m_entries.size(); }
    void reserve(size_t count) { m_entries.reserve(count); }
    void clear() { m_entries.clear(); }
    std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

private:
    std::vector<Entry>::iterator Position(int32_t id)
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                [](const Entry& entry, int32_t wanted) { return entry.first < wanted; });
    }
    std::vector<Entry>::const_iterator Position(int32_t id) const
    {
        return const_cast<FieldTable*>(this)->Position(id);
    }

    std::vector<Entry> m_entries;
};

/// The fields that a line of each type shows: the cells that its master lists for the type
/// (`CQVKMaster::GetLineTypeInfo`), as the host's grid builds a row from them. Asked once per type; a type
/// the master lists no cells for shows none.
class FieldLayouts
{
public:
    explicit FieldLayouts(CQVKMaster& master) : m_master(master) {}

    /// The field ids in ascending order.
    const std::vector<int32_t>& Of(const LINE_TYPE_KEY& key);

private:
    CQVKMaster& m_master;
    std::map<std::tuple<int32_t, int32_t, int32_t>, std::vector<int32_t>> m_known;
};

/// A line of a form: `CLSID_FormLine`. It owns a deep copy of its data record, its resources, fields,
/// coefficients, job kinds and extra data, and writes and reads what the host keeps of it.
///
/// A line has its number or caption field from the start, and the fields of its type once the host lays it
/// out (`LayOut`) as it takes the line into its form; other fields come into being when they are first asked
/// for. A laid-out line lists only its caption and the fields of its type, the cells its row shows, and keeps
/// the value of any other field it is given without listing it. So a line recreated from a document lists the
/// fields that the line it was saved from listed in its design, whatever its set-up writes. The line writes
/// itself whole: its own state, and the data record, extra data, coefficients, job kinds and additional data
/// that the master gave it. Its identity is that of its record: the GUID of a rate, material, transport,
/// loading or machine record that carries an identity marker; all zero for any other line.
class FormLine : public ComObject<WithIids<IFormLine, IID_IFormLine, IID_ILineObject>, IExpenseLineData,
                                  IJobKindData, ICoefficient>
{
public:
    FormLine();

    IUnknown* FindInterface(REFIID iid) override;

    /// The copy the host keeps when the user copies the line: type, ids, flags, fields, data, extra data,
    /// coefficients and job kinds, each a copy; additional data shared.
    ComPtr<FormLine> Clone() const;

    /// How often the host was told of changes made in place, through either SetChanged.
    int ChangeCount() const { return m_changes; }
    /// The value of FinishInsert, or -1 before it.
    int FinishedInsert() const { return m_finishedInsert; }
    /// How often its type was asked for: a walk that searches the table from each line asks it of many.
    int TypeReads() const { return m_typeReads; }
    const LINE_TYPE_KEY& TypeKey() const { return m_key; }
    /// The field, made when it is missing.
    CellValue& Field(int32_t id);
    /// Gives the line the fields of its type that it lacks, each without a value until it is used, and from
    /// then on lists only those and its caption; `fields` ascending.
    void LayOut(const std::vector<int32_t>& fields);
    bool HasField(int32_t id) const { return m_fields.contains(id); }
    const std::vector<EXPENSE_FACTOR>& Coefficients() const { return m_coefficients; }
    /// What the master last handed over with SetIndirectCostFactors.
    struct IndirectCostFactors
    {
        int32_t jobKindId;
        double overhead;
        double profit;
        double baseOverhead;
        double baseProfit;
    };
    const std::optional<IndirectCostFactors>& IndirectFactors() const { return m_indirectFactors; }

    // IFormLine
    HRESULT STDMETHODCALLTYPE GetLineType(LINE_TYPE_KEY* key) override;
    int32_t STDMETHODCALLTYPE GetLineID() override { return m_lineId; }
    HRESULT STDMETHODCALLTYPE SetLineID(int32_t id) override;
    int32_t STDMETHODCALLTYPE GetMasterID() override { return m_masterId; }
    HRESULT STDMETHODCALLTYPE SetMasterID(int32_t id) override;
    HRESULT STDMETHODCALLTYPE GetDefiner(int32_t* definer) override;
    HRESULT STDMETHODCALLTYPE SetDefiner(int32_t definer) override;
    HRESULT STDMETHODCALLTYPE GetFactorRecord(EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE SetFactorRecord(const EXPENSE_FACTOR* factor) override;
    _EXTENDED_DATA* STDMETHODCALLTYPE GetData() override { return m_data.get(); }
    HRESULT STDMETHODCALLTYPE SetData(const _EXTENDED_DATA* data) override;
    double STDMETHODCALLTYPE GetFactor(int32_t component) override;
    HRESULT STDMETHODCALLTYPE SetIndirectCostFactors(int32_t jobKindId, double overhead, double profit,
                                                     double baseOverhead, double baseProfit) override;
    uint32_t STDMETHODCALLTYPE GetCalcFlags() override { return m_calcFlags; }
    HRESULT STDMETHODCALLTYPE SetCalcFlags(uint32_t clearMask, uint32_t setMask) override;
    HRESULT STDMETHODCALLTYPE GetWorkTypeText(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE SetWorkTypeText(IHostText* text) override;
    HRESULT STDMETHODCALLTYPE SaveToStream(IStream* stream, ILineCache* cache, int32_t versionClass,
                                           ILinePropertyTree* tree, const char* key) override;
    HRESULT STDMETHODCALLTYPE LoadFromStream(IStream* stream, ILineCache* cache, ILinePropertyTree* tree,
                                             const char* key) override;
    HRESULT STDMETHODCALLTYPE GetPropertyIds(int32_t** ids, int32_t* count) override;
    HRESULT STDMETHODCALLTYPE GetProperty(int32_t id, IQVCellData** value) override;
    HRESULT STDMETHODCALLTYPE GetLineIdentity(GUID* identity) override;
    HRESULT STDMETHODCALLTYPE GetLineValue(int32_t* value) override;
    HRESULT STDMETHODCALLTYPE SetLineValue(int32_t value) override;
    HRESULT STDMETHODCALLTYPE GetAdditionalData(REFGUID key, IUnknown** data) override;
    HRESULT STDMETHODCALLTYPE SetAdditionalData(REFGUID key, IUnknown* data) override;
    HRESULT STDMETHODCALLTYPE GetAdditionalDataKeys(CountedArray<GUID>* keys) override;
    HRESULT STDMETHODCALLTYPE GetCellShort(int32_t field, int16_t* value) override;
    HRESULT STDMETHODCALLTYPE SetCellShort(int32_t field, int16_t value) override;
    HRESULT STDMETHODCALLTYPE GetCellRecord(int32_t field, wchar_t* record) override;
    HRESULT STDMETHODCALLTYPE SetCellRecord(int32_t field, const wchar_t* record) override;
    HRESULT STDMETHODCALLTYPE GetCellAttribute1(int32_t field, int32_t* value) override;
    HRESULT STDMETHODCALLTYPE SetCellAttribute1(int32_t field, int32_t value) override;
    HRESULT STDMETHODCALLTYPE GetCellAttribute2(int32_t field, int32_t* value) override;
    HRESULT STDMETHODCALLTYPE SetCellAttribute2(int32_t field, int32_t value) override;
    HRESULT STDMETHODCALLTYPE GetCellQuad(int32_t field, int32_t* first, int32_t* second, int32_t* third,
                                          int32_t* fourth) override;
    HRESULT STDMETHODCALLTYPE SetCellQuad(int32_t field, int32_t first, int32_t second, int32_t third,
                                          int32_t fourth) override;
    HRESULT STDMETHODCALLTYPE FinishInsert(int32_t value) override;
    HRESULT STDMETHODCALLTYPE InitLine(int32_t typeId, int32_t subId, int32_t variant,
                                       int32_t value) override;
    HRESULT STDMETHODCALLTYPE SetLineVariant(int32_t variant) override;
    int32_t STDMETHODCALLTYPE GetAutoHeight() override { return m_autoHeight; }
    HRESULT STDMETHODCALLTYPE SetAutoHeight(int32_t automatic) override;
    HRESULT STDMETHODCALLTYPE SetColumnNumberLine(IFormLine* numberLine) override;
    HRESULT STDMETHODCALLTYPE SetColumnNumberMark(int32_t mark) override;
    /// The row of column numbers the line was handed (-1: none), and the mark of such a row.
    int32_t ColumnNumberLine() const { return m_columnNumberLine; }
    int32_t ColumnNumberMark() const { return m_columnNumberMark; }
    HRESULT STDMETHODCALLTYPE CopyLineNumber(IFormLine* source) override;
    int32_t STDMETHODCALLTYPE GetLineFlag(int32_t index) override;
    HRESULT STDMETHODCALLTYPE SetLineFlag(int32_t index, int32_t value) override;
    HRESULT STDMETHODCALLTYPE GetCellAttributeBlock(int32_t first, int32_t second, BYTE** block,
                                                    int32_t* size) override;
    HRESULT STDMETHODCALLTYPE SetCellAttributeBlock(int32_t first, int32_t second, const BYTE* block,
                                                    int32_t size) override;
    int32_t STDMETHODCALLTYPE GetPrintFlag() override { return m_print; }
    HRESULT STDMETHODCALLTYPE SetPrintFlag(int32_t print) override;

    // IExpenseLineData
    HRESULT STDMETHODCALLTYPE AddMaterial(const EXPENSE_MATERIAL* material, int32_t index,
                                          int32_t* position) override;
    HRESULT STDMETHODCALLTYPE AddMachine(const EXPENSE_MACHINE* machine, int32_t index,
                                         int32_t* position) override;
    HRESULT STDMETHODCALLTYPE AddLabourCost(const LabourCost* labour, int32_t index,
                                            int32_t* position) override;
    HRESULT STDMETHODCALLTYPE DeleteResource(int32_t position) override;
    HRESULT STDMETHODCALLTYPE SetChanged() override;
    int32_t STDMETHODCALLTYPE GetLastResourceNumber() override;
    int32_t STDMETHODCALLTYPE GetResourcePosition(int32_t position) override;
    HRESULT STDMETHODCALLTYPE UpgradeResources() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UpgradeResourceData() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetMaterial(int32_t position, EXPENSE_MATERIAL** material) override;
    HRESULT STDMETHODCALLTYPE GetMachine(int32_t position, EXPENSE_MACHINE** machine) override;
    HRESULT STDMETHODCALLTYPE GetLabour(int32_t position, LabourCost** labour) override;
    HRESULT STDMETHODCALLTYPE FindLabour(const LabourCost* labour, LabourCost** found) override;
    SINGLE_EXPENSE* STDMETHODCALLTYPE GetExpense() override;
    void* STDMETHODCALLTYPE GetRecord() override;
    int32_t* STDMETHODCALLTYPE GetValueLocation(int32_t which) override;
    int32_t STDMETHODCALLTYPE GetRecordSize() override;

    // IJobKindData
    HRESULT STDMETHODCALLTYPE SetIndexingJobKind(const JOBKIND_RECORD* jobKind) override;
    HRESULT STDMETHODCALLTYPE GetIndexingJobKind(JOBKIND_RECORD* jobKind) override;
    HRESULT STDMETHODCALLTYPE AddIndexingFactor(const EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE GetIndexingFactorCount(int32_t* count) override;
    HRESULT STDMETHODCALLTYPE GetIndexingFactor(int32_t index, EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE ClearIndexingFactors() override;
    HRESULT STDMETHODCALLTYPE SetIndirectJobKind(const JOBKIND_RECORD* jobKind) override;
    HRESULT STDMETHODCALLTYPE GetIndirectJobKind(JOBKIND_RECORD* jobKind) override;
    HRESULT STDMETHODCALLTYPE AddIndirectFactor(const EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE GetIndirectFactorCount(int32_t* count) override;
    HRESULT STDMETHODCALLTYPE GetIndirectFactor(int32_t index, EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE ClearIndirectFactors() override;
    HRESULT STDMETHODCALLTYPE Reserved15(const EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE Reserved16(int32_t* count) override;
    HRESULT STDMETHODCALLTYPE Reserved17(int32_t index, EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE Reserved18() override;

    // ICoefficient
    HRESULT STDMETHODCALLTYPE AddFactor(const EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE ResetFactor(int32_t index) override;
    HRESULT STDMETHODCALLTYPE ResetAllFactors() override;
    HRESULT STDMETHODCALLTYPE GetFactor(int32_t index, EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE SetFactor(int32_t index, const EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE DeleteFactor(int32_t index) override;
    HRESULT STDMETHODCALLTYPE ClearFactors() override;
    int32_t STDMETHODCALLTYPE GetCount() override;
    HRESULT STDMETHODCALLTYPE ReadFactor(int32_t index, EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE GetFactorEx2(int32_t index, EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE GetFactorEx3(int32_t index, EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE CopyFrom(ICoefficient* source) override;
    int32_t STDMETHODCALLTYPE GetCapabilities() override;

private:
    /// ILineExtraData, whose GetData would clash with that of IFormLine.
    class ExtraData : public ComPart<ILineExtraData>
    {
    public:
        explicit ExtraData(FormLine& line) : ComExtend(line), m_line(line) {}

        LINE_EXTRA_DATA* STDMETHODCALLTYPE GetData() override { return m_line.m_extra.get(); }
        HRESULT STDMETHODCALLTYPE SetData(const LINE_EXTRA_DATA* data) override;
        HRESULT STDMETHODCALLTYPE SetChanged() override { return m_line.SetChanged(); }

    private:
        FormLine& m_line;
    };

    /// A job kind and its coefficients: those of a job kind "none" cannot be added to.
    struct JobKind
    {
        JOBKIND_RECORD record;
        std::vector<EXPENSE_FACTOR> factors;

        /// Null makes it "none" and empties the list.
        HRESULT Set(const JOBKIND_RECORD* jobKind);
        HRESULT Get(JOBKIND_RECORD* jobKind) const;
        HRESULT Add(const EXPENSE_FACTOR* factor);
    };

    HRESULT AddResource(int kind, const void* record, int32_t index, int32_t* position);
    template <class Record>
    HRESULT GetResource(int kind, int32_t position, Record** record);
    /// The field's format; a field without one of its own is shown plainly.
    const CellFormat& FormatOf(int32_t field) const;
    /// Changes one part of the field's format; `plainPart` tells that the part becomes what a plain format
    /// has, so that a field without a format keeps none.
    template <class Change>
    void ChangeFormat(int32_t field, bool plainPart, Change change);
    bool IsListed(int32_t field) const { return !std::ranges::binary_search(m_unlisted, field); }
    void Unlist(int32_t field);
    void WriteState(LineWriter& out) const;
    void ReadState(LineReader& in, int32_t version);

    LINE_TYPE_KEY m_key{-1, 0, 0};
    int32_t m_lineId = -1;
    int32_t m_masterId = -1;
    int32_t m_definer = 0;
    /// A new line counts in the totals, as it prints.
    uint32_t m_calcFlags = LineFlag::InTotal;
    int32_t m_print = 1;
    int32_t m_autoHeight = 0;
    int32_t m_lineValue = 0;
    int32_t m_columnNumberLine = -1;
    int32_t m_columnNumberMark = 0;
    int32_t m_finishedInsert = -1;
    int m_changes = 0;
    int m_typeReads = 0;
    std::wstring m_workType;
    /// Only the lines that have one hold the 801 bytes: most lines of a table have none.
    std::unique_ptr<EXPENSE_FACTOR> m_factorRecord;
    std::optional<IndirectCostFactors> m_indirectFactors;
    ExtendedDataPtr m_data;
    std::unique_ptr<LINE_EXTRA_DATA> m_extra;
    FieldTable m_fields;
    /// Laid out, the line lists only the fields of its type; `m_unlisted`, ascending, holds the others it
    /// has.
    bool m_laidOut = false;
    std::vector<int32_t> m_unlisted;
    std::map<int32_t, CellFormat> m_formats;
    std::map<GUID, ComPtr<IUnknown>, GuidLess> m_additional;
    std::vector<EXPENSE_FACTOR> m_coefficients;
    JobKind m_indexing;
    JobKind m_indirect;
    std::vector<EXPENSE_FACTOR> m_thirdFactors;
    ExtraData m_extraPart{*this};
};

} // namespace devhost
