#include "bench/recorded_writes.h"

#include "platform/class_factory.h"
#include "platform/com_error.h"
#include "platform/com_object.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace bench {
namespace {

/// The recording that runs, or null.
HostWrites* g_recording = nullptr;

/// Carries out `call`, a write, and keeps it with its result while a recording runs.
template <class Call>
HRESULT Written(const char* name, Call call)
{
    if (!g_recording)
        return call();
    // Carried out with the recording paused, so that a write that the stand-in makes of another is not kept
    // twice.
    HostWrites* recording = std::exchange(g_recording, nullptr);
    const HRESULT result = call();
    g_recording = recording;
    recording->Keep(name, call, result);
    return result;
}

/// A write that cannot be made again on its own (it creates or hands over data that the first call took):
/// carried out, and the recording marked incomplete.
template <class Call>
HRESULT NotReplayed(REFIID iid, Call call)
{
    if (g_recording)
        g_recording->Unrecorded(iid);
    return call();
}

/// A field of a line, looked up again at each use, as one who writes a cell of the host finds it.
template <class Interface>
struct Refound
{
    IFormLine* line;
    int32_t id;

    ComPtr<Interface> operator->() const
    {
        ComPtr<IQVCellData> field;
        ThrowIfFailed(line->GetProperty(id, field.Put()));
        if constexpr (std::is_same_v<Interface, IQVCellData>)
            return field;
        ComPtr<Interface> found = QueryAs<Interface>(field);
        if (!found)
            throw std::runtime_error("a field lost the interface it was written through");
        return found;
    }
};

/// A field of a recording line, handed out while a recording runs: it keeps the writes made through it and
/// passes every call on to the line's own field.
class RecordingField
    : public ComObject<IQVCellData, IFieldValue, IFieldFormat, IQVCellState, ICalcContextReceiver>
{
    using Base = ComObject<IQVCellData, IFieldValue, IFieldFormat, IQVCellState, ICalcContextReceiver>;

public:
    RecordingField(IFormLine* line, int32_t id, ComPtr<IQVCellData> field)
        : m_line(line), m_id(id), m_field(std::move(field)), m_value(QueryAs<IFieldValue>(m_field)),
          m_format(QueryAs<IFieldFormat>(m_field)), m_state(QueryAs<IQVCellState>(m_field)),
          m_formula(QueryAs<ICalcContextReceiver>(m_field))
    {
    }

    IUnknown* FindInterface(REFIID iid) override
    {
        // An interface that the field itself lacks is not answered here either.
        if ((iid == __uuidof(IFieldValue) && !m_value) || (iid == __uuidof(IFieldFormat) && !m_format) ||
            (iid == __uuidof(IQVCellState) && !m_state) ||
            (iid == __uuidof(ICalcContextReceiver) && !m_formula))
            return nullptr;
        if (IUnknown* own = Base::FindInterface(iid))
            return own;
        // Any other interface is the field's own, and what is written through it would not be kept.
        const ComPtr<IUnknown> other = QueryAs<IUnknown>(m_field, iid);
        if (other && g_recording)
            g_recording->Unrecorded(iid);
        return other.Get();
    }

    // IQVCellData
    HRESULT STDMETHODCALLTYPE SetInt(int32_t value) override
    {
        return Written("SetInt",
                       [field = Refound<IQVCellData>{m_line, m_id}, value] { return field->SetInt(value); });
    }
    HRESULT STDMETHODCALLTYPE SetDouble(double value) override
    {
        return Written("SetDouble", [field = Refound<IQVCellData>{m_line, m_id}, value] {
            return field->SetDouble(value);
        });
    }
    HRESULT STDMETHODCALLTYPE SetText(const wchar_t* text) override
    {
        return Written("SetText", [field = Refound<IQVCellData>{m_line, m_id}, text = Copy(text)] {
            return field->SetText(Text(text));
        });
    }
    HRESULT STDMETHODCALLTYPE SetFromText(IHostText* text) override
    {
        return Written("SetFromText", [field = Refound<IQVCellData>{m_line, m_id}, text = ComPtr(text)] {
            return field->SetFromText(text.Get());
        });
    }
    HRESULT STDMETHODCALLTYPE SetStringAlt(const wchar_t* text) override
    {
        return Written("SetStringAlt", [field = Refound<IQVCellData>{m_line, m_id}, text = Copy(text)] {
            return field->SetStringAlt(Text(text));
        });
    }
    int32_t STDMETHODCALLTYPE GetInt() override { return m_field->GetInt(); }
    double STDMETHODCALLTYPE GetDouble() override { return m_field->GetDouble(); }
    double STDMETHODCALLTYPE GetDoubleAt(int32_t index) override { return m_field->GetDoubleAt(index); }
    HRESULT STDMETHODCALLTYPE GetText(IHostText** text) override { return m_field->GetText(text); }
    HRESULT STDMETHODCALLTYPE GetTextString(BSTR* text) override { return m_field->GetTextString(text); }
    int32_t STDMETHODCALLTYPE GetKind() override { return m_field->GetKind(); }
    HRESULT STDMETHODCALLTYPE Clone(IQVCellData** copy) override { return m_field->Clone(copy); }
    HRESULT STDMETHODCALLTYPE Assign(IQVCellData* source) override
    {
        return Written("Assign", [field = Refound<IQVCellData>{m_line, m_id}, source = ComPtr(source)] {
            return field->Assign(source.Get());
        });
    }
    HRESULT STDMETHODCALLTYPE SetRounder(IRoundingService* rounder) override
    {
        return Written("SetRounder", [field = Refound<IQVCellData>{m_line, m_id}, rounder = ComPtr(rounder)] {
            return field->SetRounder(rounder.Get());
        });
    }

    // IFieldValue
    HRESULT STDMETHODCALLTYPE SetSecondText(IHostText* text) override
    {
        return Written("SetSecondText", [value = Refound<IFieldValue>{m_line, m_id}, text = ComPtr(text)] {
            return value->SetSecondText(text.Get());
        });
    }
    HRESULT STDMETHODCALLTYPE GetFirstValue(IHostText** value) override
    {
        return m_value->GetFirstValue(value);
    }
    HRESULT STDMETHODCALLTYPE GetSecondValue(IHostText** value) override
    {
        return m_value->GetSecondValue(value);
    }
    HRESULT STDMETHODCALLTYPE SetFirstValue(IUnknown* text) override
    {
        return Written("SetFirstValue", [value = Refound<IFieldValue>{m_line, m_id}, text = ComPtr(text)] {
            return value->SetFirstValue(text.Get());
        });
    }
    HRESULT STDMETHODCALLTYPE GetNumber(double* number) override { return m_value->GetNumber(number); }
    HRESULT STDMETHODCALLTYPE QueryFirstState(int32_t mode) override
    {
        return m_value->QueryFirstState(mode);
    }
    HRESULT STDMETHODCALLTYPE QuerySecondState(int32_t mode) override
    {
        return m_value->QuerySecondState(mode);
    }

    // IFieldFormat
    HRESULT STDMETHODCALLTYPE GetShownValue(IHostText** value) override
    {
        return m_format->GetShownValue(value);
    }
    HRESULT STDMETHODCALLTYPE SetDigits(int32_t digits) override
    {
        return Written("SetDigits", [format = Refound<IFieldFormat>{m_line, m_id}, digits] {
            return format->SetDigits(digits);
        });
    }
    HRESULT STDMETHODCALLTYPE ExchangeValue(int32_t* value) override
    {
        // The field may change the value it is handed, and the module reads its answer: each replay hands it
        // the value that the module handed.
        HostWrites* recording = std::exchange(g_recording, nullptr);
        const bool given = value != nullptr;
        const int32_t handed = given ? *value : 0;
        const HRESULT result = m_format->ExchangeValue(value);
        g_recording = recording;
        if (recording)
            recording->Keep(
                "ExchangeValue",
                [format = Refound<IFieldFormat>{m_line, m_id}, given, handed] {
                    int32_t exchanged = handed;
                    return format->ExchangeValue(given ? &exchanged : nullptr);
                },
                result);
        return result;
    }

    // IQVCellState
    HRESULT STDMETHODCALLTYPE SetState(int32_t on) override
    {
        return Written("SetState",
                       [state = Refound<IQVCellState>{m_line, m_id}, on] { return state->SetState(on); });
    }
    HRESULT STDMETHODCALLTYPE IsStateSet() override { return m_state->IsStateSet(); }
    int32_t STDMETHODCALLTYPE GetFlag() override { return m_state->GetFlag(); }
    HRESULT STDMETHODCALLTYPE SetFlag(int32_t on) override
    {
        return Written("SetFlag",
                       [state = Refound<IQVCellState>{m_line, m_id}, on] { return state->SetFlag(on); });
    }

    // ICalcContextReceiver
    HRESULT STDMETHODCALLTYPE SetCalcContext(IUnknown* context) override
    {
        return Written("SetCalcContext",
                       [formula = Refound<ICalcContextReceiver>{m_line, m_id}, context = ComPtr(context)] {
                           return formula->SetCalcContext(context.Get());
                       });
    }
    HRESULT STDMETHODCALLTYPE SetText(IHostText* text) override
    {
        return Written("SetFormulaText", [formula = Refound<ICalcContextReceiver>{m_line, m_id},
                                          text = ComPtr(text)] { return formula->SetText(text.Get()); });
    }
    HRESULT STDMETHODCALLTYPE GetCalcContext(IUnknown** context) override
    {
        return m_formula->GetCalcContext(context);
    }

private:
    static std::wstring Copy(const wchar_t* text) { return text ? text : L""; }
    static const wchar_t* Text(const std::wstring& text) { return text.c_str(); }

    /// The line outlives the recording and its replays.
    IFormLine* m_line;
    int32_t m_id;
    ComPtr<IQVCellData> m_field;
    ComPtr<IFieldValue> m_value;
    ComPtr<IFieldFormat> m_format;
    ComPtr<IQVCellState> m_state;
    ComPtr<ICalcContextReceiver> m_formula;
};

/// The stand-in host's line, keeping the writes made to it and to its fields while a recording runs.
class RecordingLine : public devhost::FormLine
{
public:
    HRESULT STDMETHODCALLTYPE GetProperty(int32_t id, IQVCellData** value) override
    {
        const HRESULT result = FormLine::GetProperty(id, value);
        if (!g_recording || FAILED(result) || !value || !*value)
            return result;
        ComPtr<IQVCellData> field;
        field.Attach(*value);
        *value = MakeCom<RecordingField>(this, id, field).Detach();
        return result;
    }

    // IFormLine
    HRESULT STDMETHODCALLTYPE SetLineID(int32_t id) override
    {
        return Written("SetLineID", [this, id] { return FormLine::SetLineID(id); });
    }
    HRESULT STDMETHODCALLTYPE SetMasterID(int32_t id) override
    {
        return Written("SetMasterID", [this, id] { return FormLine::SetMasterID(id); });
    }
    HRESULT STDMETHODCALLTYPE SetDefiner(int32_t definer) override
    {
        return Written("SetDefiner", [this, definer] { return FormLine::SetDefiner(definer); });
    }
    HRESULT STDMETHODCALLTYPE SetFactorRecord(const EXPENSE_FACTOR* factor) override
    {
        if (!factor)
            return Written("SetFactorRecord", [this] { return FormLine::SetFactorRecord(nullptr); });
        return Written("SetFactorRecord",
                       [this, copy = *factor] { return FormLine::SetFactorRecord(&copy); });
    }
    HRESULT STDMETHODCALLTYPE SetData(const _EXTENDED_DATA* data) override
    {
        return NotReplayed(IID_IFormLine, [&] { return FormLine::SetData(data); });
    }
    HRESULT STDMETHODCALLTYPE SetIndirectCostFactors(int32_t jobKindId, double overhead, double profit,
                                                     double baseOverhead, double baseProfit) override
    {
        return Written("SetIndirectCostFactors", [=, this] {
            return FormLine::SetIndirectCostFactors(jobKindId, overhead, profit, baseOverhead, baseProfit);
        });
    }
    HRESULT STDMETHODCALLTYPE SetCalcFlags(uint32_t clearMask, uint32_t setMask) override
    {
        return Written("SetCalcFlags", [=, this] { return FormLine::SetCalcFlags(clearMask, setMask); });
    }
    HRESULT STDMETHODCALLTYPE SetWorkTypeText(IHostText* text) override
    {
        return Written("SetWorkTypeText",
                       [this, text = ComPtr(text)] { return FormLine::SetWorkTypeText(text.Get()); });
    }
    HRESULT STDMETHODCALLTYPE SetLineValue(int32_t value) override
    {
        return Written("SetLineValue", [this, value] { return FormLine::SetLineValue(value); });
    }
    HRESULT STDMETHODCALLTYPE SetAdditionalData(REFGUID key, IUnknown* data) override
    {
        return Written("SetAdditionalData", [this, key = GUID(key), data = ComPtr(data)] {
            return FormLine::SetAdditionalData(key, data.Get());
        });
    }
    HRESULT STDMETHODCALLTYPE SetCellShort(int32_t field, int16_t value) override
    {
        return Written("SetCellShort", [=, this] { return FormLine::SetCellShort(field, value); });
    }
    HRESULT STDMETHODCALLTYPE SetCellRecord(int32_t field, const wchar_t* record) override
    {
        return NotReplayed(IID_IFormLine, [&] { return FormLine::SetCellRecord(field, record); });
    }
    HRESULT STDMETHODCALLTYPE SetCellAttribute1(int32_t field, int32_t value) override
    {
        return Written("SetCellAttribute1", [=, this] { return FormLine::SetCellAttribute1(field, value); });
    }
    HRESULT STDMETHODCALLTYPE SetCellAttribute2(int32_t field, int32_t value) override
    {
        return Written("SetCellAttribute2", [=, this] { return FormLine::SetCellAttribute2(field, value); });
    }
    HRESULT STDMETHODCALLTYPE SetCellQuad(int32_t field, int32_t first, int32_t second, int32_t third,
                                          int32_t fourth) override
    {
        return Written("SetCellQuad",
                       [=, this] { return FormLine::SetCellQuad(field, first, second, third, fourth); });
    }
    HRESULT STDMETHODCALLTYPE FinishInsert(int32_t value) override
    {
        return NotReplayed(IID_IFormLine, [&] { return FormLine::FinishInsert(value); });
    }
    HRESULT STDMETHODCALLTYPE InitLine(int32_t typeId, int32_t subId, int32_t variant, int32_t value) override
    {
        return NotReplayed(IID_IFormLine, [&] { return FormLine::InitLine(typeId, subId, variant, value); });
    }
    HRESULT STDMETHODCALLTYPE SetLineVariant(int32_t variant) override
    {
        return Written("SetLineVariant", [this, variant] { return FormLine::SetLineVariant(variant); });
    }
    HRESULT STDMETHODCALLTYPE SetAutoHeight(int32_t automatic) override
    {
        return Written("SetAutoHeight", [this, automatic] { return FormLine::SetAutoHeight(automatic); });
    }
    HRESULT STDMETHODCALLTYPE SetColumnNumberLine(IFormLine* numberLine) override
    {
        return Written("SetColumnNumberLine", [this, line = ComPtr(numberLine)] {
            return FormLine::SetColumnNumberLine(line.Get());
        });
    }
    HRESULT STDMETHODCALLTYPE SetColumnNumberMark(int32_t mark) override
    {
        return Written("SetColumnNumberMark", [this, mark] { return FormLine::SetColumnNumberMark(mark); });
    }
    HRESULT STDMETHODCALLTYPE CopyLineNumber(IFormLine* source) override
    {
        return Written("CopyLineNumber",
                       [this, source = ComPtr(source)] { return FormLine::CopyLineNumber(source.Get()); });
    }
    HRESULT STDMETHODCALLTYPE SetLineFlag(int32_t index, int32_t value) override
    {
        return Written("SetLineFlag", [=, this] { return FormLine::SetLineFlag(index, value); });
    }
    HRESULT STDMETHODCALLTYPE SetCellAttributeBlock(int32_t first, int32_t second, const BYTE* block,
                                                    int32_t size) override
    {
        return NotReplayed(IID_IFormLine,
                           [&] { return FormLine::SetCellAttributeBlock(first, second, block, size); });
    }
    HRESULT STDMETHODCALLTYPE SetPrintFlag(int32_t print) override
    {
        return Written("SetPrintFlag", [this, print] { return FormLine::SetPrintFlag(print); });
    }

    // IExpenseLineData
    HRESULT STDMETHODCALLTYPE AddMaterial(const EXPENSE_MATERIAL* material, int32_t index,
                                          int32_t* position) override
    {
        return NotReplayed(IID_IExpenseLineData,
                           [&] { return FormLine::AddMaterial(material, index, position); });
    }
    HRESULT STDMETHODCALLTYPE AddMachine(const EXPENSE_MACHINE* machine, int32_t index,
                                         int32_t* position) override
    {
        return NotReplayed(IID_IExpenseLineData,
                           [&] { return FormLine::AddMachine(machine, index, position); });
    }
    HRESULT STDMETHODCALLTYPE AddLabourCost(const LabourCost* labour, int32_t index,
                                            int32_t* position) override
    {
        return NotReplayed(IID_IExpenseLineData,
                           [&] { return FormLine::AddLabourCost(labour, index, position); });
    }
    HRESULT STDMETHODCALLTYPE DeleteResource(int32_t position) override
    {
        return NotReplayed(IID_IExpenseLineData, [&] { return FormLine::DeleteResource(position); });
    }
    HRESULT STDMETHODCALLTYPE SetChanged() override
    {
        return Written("SetChanged", [this] { return FormLine::SetChanged(); });
    }

    // IJobKindData
    HRESULT STDMETHODCALLTYPE SetIndexingJobKind(const JOBKIND_RECORD* jobKind) override
    {
        return Written("SetIndexingJobKind", [this, copy = Copy(jobKind)] {
            return FormLine::SetIndexingJobKind(copy ? &*copy : nullptr);
        });
    }
    HRESULT STDMETHODCALLTYPE AddIndexingFactor(const EXPENSE_FACTOR* factor) override
    {
        return NotReplayed(IID_IJobKindData, [&] { return FormLine::AddIndexingFactor(factor); });
    }
    HRESULT STDMETHODCALLTYPE ClearIndexingFactors() override
    {
        return Written("ClearIndexingFactors", [this] { return FormLine::ClearIndexingFactors(); });
    }
    HRESULT STDMETHODCALLTYPE SetIndirectJobKind(const JOBKIND_RECORD* jobKind) override
    {
        return Written("SetIndirectJobKind", [this, copy = Copy(jobKind)] {
            return FormLine::SetIndirectJobKind(copy ? &*copy : nullptr);
        });
    }
    HRESULT STDMETHODCALLTYPE AddIndirectFactor(const EXPENSE_FACTOR* factor) override
    {
        return NotReplayed(IID_IJobKindData, [&] { return FormLine::AddIndirectFactor(factor); });
    }
    HRESULT STDMETHODCALLTYPE ClearIndirectFactors() override
    {
        return Written("ClearIndirectFactors", [this] { return FormLine::ClearIndirectFactors(); });
    }

    // ICoefficient
    HRESULT STDMETHODCALLTYPE AddFactor(const EXPENSE_FACTOR* factor) override
    {
        return NotReplayed(IID_ICoefficient, [&] { return FormLine::AddFactor(factor); });
    }
    HRESULT STDMETHODCALLTYPE ResetFactor(int32_t index) override
    {
        return Written("ResetFactor", [this, index] { return FormLine::ResetFactor(index); });
    }
    HRESULT STDMETHODCALLTYPE ResetAllFactors() override
    {
        return Written("ResetAllFactors", [this] { return FormLine::ResetAllFactors(); });
    }
    HRESULT STDMETHODCALLTYPE SetFactor(int32_t index, const EXPENSE_FACTOR* factor) override
    {
        if (!factor)
            return Written("SetFactor", [this, index] { return FormLine::SetFactor(index, nullptr); });
        return Written("SetFactor",
                       [this, index, copy = *factor] { return FormLine::SetFactor(index, &copy); });
    }
    HRESULT STDMETHODCALLTYPE DeleteFactor(int32_t index) override
    {
        return NotReplayed(IID_ICoefficient, [&] { return FormLine::DeleteFactor(index); });
    }
    HRESULT STDMETHODCALLTYPE ClearFactors() override
    {
        return Written("ClearFactors", [this] { return FormLine::ClearFactors(); });
    }
    HRESULT STDMETHODCALLTYPE CopyFrom(ICoefficient* source) override
    {
        return NotReplayed(IID_ICoefficient, [&] { return FormLine::CopyFrom(source); });
    }

private:
    static std::optional<JOBKIND_RECORD> Copy(const JOBKIND_RECORD* record)
    {
        return record ? std::optional<JOBKIND_RECORD>(*record) : std::nullopt;
    }
};

} // namespace

void HostWrites::Record(const std::function<void()>& work)
{
    m_calls.clear();
    m_incomplete = false;
    g_recording = this;
    try {
        work();
    } catch (...) {
        g_recording = nullptr;
        throw;
    }
    g_recording = nullptr;
    if (m_incomplete)
        throw std::runtime_error("the recorded work made host calls that cannot be replayed alone");
    // Lines of another class would record nothing, and the floor would be no floor.
    if (m_calls.empty())
        throw std::runtime_error("the recorded work made no host writes");
}

void HostWrites::Keep(const char* name, std::function<HRESULT()> call, HRESULT result)
{
    m_calls.push_back({name, std::move(call), result});
}

void HostWrites::Replay() const
{
    for (const Call& call : m_calls)
        if (FAILED(call.call()) && SUCCEEDED(call.recorded))
            throw std::runtime_error(std::string("a replayed ") + call.name + " failed");
}

std::string HostWrites::Summary() const
{
    std::map<std::string, size_t> counts;
    for (const Call& call : m_calls)
        ++counts[call.name];
    std::string summary;
    for (const auto& [name, count] : counts)
        summary += (summary.empty() ? "" : " ") + name + "=" + std::to_string(count);
    return summary;
}

ComPtr<IClassFactory> RecordingLineFactory()
{
    return MakeCom<ClassFactory>([](IUnknown* outer, REFIID iid, void** result) {
        return CreateComInstance<RecordingLine>(outer, iid, result);
    });
}

ComPtr<IClassFactory> StandInLineFactory()
{
    return MakeCom<ClassFactory>([](IUnknown* outer, REFIID iid, void** result) {
        return CreateComInstance<devhost::FormLine>(outer, iid, result);
    });
}

} // namespace bench
