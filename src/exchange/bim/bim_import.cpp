#include "exchange/bim/bim_import.h"

#include "common/host_objects.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/quellmark_client.h"
#include "exchange/arps/arps_records.h"
#include "exchange/bim/bim_fill_hooks.h"
#include "exchange/xml/xml_dom.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/host_values.h"
#include "host/line_kinds.h"
#include "master/resources/cost_requests.h"
#include "master/expense/expense_master.h"
#include "master/lines/field_texts.h"
#include "master/expense/line_kinds.h"
#include "platform/com_error.h"
#include "refdb/base_operations.h"
#include "refdb/facade.h"

namespace {

/// The variants of the lines made: rates and materials loaded by code, the naming text line.
constexpr int kLoadedVariant = 1;
constexpr int kTextVariant = 0;

/// The keys of the three binding texts, in the order of BIM_BINDING.
constexpr GUID kBindingKeys[] = {LineItem::BimModelGuid, LineItem::BimIfcGuid, LineItem::BimBinding};

/// The kinds of line for the host's field map.
namespace KindCode {
constexpr int32_t None = 0;
constexpr int32_t Rate = 1;
constexpr int32_t Material = 2;
constexpr int32_t Machine = 3;
constexpr int32_t Transport = 4;
constexpr int32_t Loading = 5;
constexpr int32_t Unloading = 6;
constexpr int32_t MaterialResource = 7;
constexpr int32_t MachineResource = 10;
constexpr int32_t LabourResource = 11;
constexpr int32_t MachinistLabourResource = 12;
} // namespace KindCode

/// The entries of the master's main line kinds.
namespace MainKind {
constexpr int Rate = 0;
constexpr int Material = 1;
constexpr int Text = 3;
} // namespace MainKind

struct Placement
{
    int mainKind; ///< A MainKind.
    int variant;
    const char* typeMessage;
    const char* lineMessage;
};

constexpr Placement kRatePlacement = {MainKind::Rate, kLoadedVariant, "Ошибка создания типа авторасценки.",
                                      "Ошибка создания авторасценки"};
constexpr Placement kMaterialPlacement = {MainKind::Material, kLoadedVariant,
                                          "Ошибка создания материала по шифру.",
                                          "Ошибка создания материала по шифру"};
constexpr Placement kNamePlacement = {MainKind::Text, kTextVariant,
                                      "Ошибка создания строки наименования элемента",
                                      "Ошибка создания строки наименования элемента"};

/// The line's id where the caller wants it.
void HandOutId(IFormLine* line, int* lineId)
{
    if (lineId)
        *lineId = line->GetLineID();
}

ComPtr<IFormLine> PlaceLine(CExpenseMaster& master, const Placement& placement)
{
    MAIN_LINE_KINDS kinds{};
    master.GetMainLineKinds(kinds);
    const LINE_TYPE_KEY key = {master.LineTypes().base + kinds.iKinds[placement.mainKind], 0,
                               placement.variant};
    if (!master.HasLineType(key))
        throw ECOMError(E_FAIL, ToWide(placement.typeMessage).c_str());
    ComPtr<IFormLine> line = NewLine(&master, FirstTotalLineId(master), key, CreateMode::AutoCreate);
    if (!line)
        throw ECOMError(E_FAIL, ToWide(placement.lineMessage).c_str());
    return line;
}

/// Stores a text under the key as a host text value; S_FALSE for a null text. Throws ECOMError.
HRESULT SetLineKeyedText(IFormLine* line, const wchar_t* text, REFGUID key)
{
    if (!line)
        throw ECOMError(E_FAIL);
    if (!text)
        return S_FALSE;
    ComPtr<IQVCellData> value;
    CreateHostObject(value, CLSID_TextValue);
    if (!value)
        throw ECOMError(E_NOINTERFACE);
    ThrowIfFailed(value->SetText(text));
    return CheckLineDataHr(line->SetAdditionalData(key, value.Get()), line);
}

/// The line's record of its kind, or the failure that the creating operations answer.
template <class Record>
Record& RecordOrThrow(IFormLine* line, Record* (*get)(IFormLine*))
{
    if (!QueryExpenseLine(line))
        throw ECOMError(E_NOINTERFACE);
    Record* record = get(line);
    if (!record)
        throw ECOMError(E_POINTER);
    return *record;
}

EXP_MATERIAL2* MaterialRecordOf(IFormLine* line)
{
    return StandAloneRecord<EXP_MATERIAL2>(line);
}

/// Keeps the reference database's setting of material selection off while a rate is loaded.
class CSelectionMatOff
{
public:
    CSelectionMatOff()
    {
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        if (!facade.GetSelectionMat)
            return;
        m_kept = facade.GetSelectionMat(QVEXP::kReadSelectionMat);
        facade.GetSelectionMat(0);
        m_active = true;
    }
    CSelectionMatOff(const CSelectionMatOff&) = delete;
    CSelectionMatOff& operator=(const CSelectionMatOff&) = delete;
    ~CSelectionMatOff() { Restore(); }

    void Restore()
    {
        if (m_active)
            QVEXP::GetWrapper()->GetSelectionMat(m_kept);
        m_active = false;
    }

private:
    int m_kept = 0;
    bool m_active = false;
};

/// Counts the automatic rates being made, for the job kinds of a rate that must not ask the base meanwhile.
class CImportCount
{
public:
    explicit CImportCount(CExpenseMaster& master) : m_count(master.ResourceState().bimImports) { ++m_count; }
    CImportCount(const CImportCount&) = delete;
    CImportCount& operator=(const CImportCount&) = delete;
    ~CImportCount() { --m_count; }

private:
    int32_t& m_count;
};

/// The field's value object; null when the line has no such field.
ComPtr<IQVCellData> FieldValue(IFormLine* line, int32_t field)
{
    ComPtr<IQVCellData> value;
    if (FAILED(line->GetProperty(field, value.Put())))
        return nullptr;
    return value;
}

} // namespace

int32_t GetLineKindCode(CExpenseMaster& master, IFormLine* line)
{
    const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
    if (!model || !line)
        return KindCode::None;
    const int type = GetLineType(line);
    if (model->IsLabourResourceLine(type))
        return KindCode::LabourResource;
    if (model->IsMachinistLabourResourceLine(type))
        return KindCode::MachinistLabourResource;
    if (model->IsMaterialResourceLine(type) || model->IsReturnableMaterialResourceLine(type))
        return KindCode::MaterialResource;
    if (model->IsMaterialLine(type))
        return KindCode::Material;
    if (model->IsMachineLine(type))
        return KindCode::Machine;
    if (model->IsMachineResourceLine(type))
        return KindCode::MachineResource;
    if (model->IsExpenseLine(type))
        return KindCode::Rate;
    if (model->IsTransportLine(type))
        return KindCode::Transport;
    if (model->IsLoadingLine(line))
        return KindCode::Loading;
    if (model->IsUnloadingLine(line))
        return KindCode::Unloading;
    return KindCode::None;
}

int32_t GetLineMappedField(CExpenseMaster& master, IFormLine* line)
{
    if (!line)
        return -1;
    const auto transform = QueryAs<ITransForm>(static_cast<CQVKMaster*>(&master));
    int field = -1;
    if (!transform || FAILED(transform->MapLineType(GetLineKindCode(master, line), &field)))
        return -1;
    return field;
}

HRESULT CBimImportMaster::CreateAutoRate(IHostText* code, IHostText* name, IHostText* unit,
                                         const BIM_BINDING* binding, int* lineId)
{
    const CImportCount counting(m_master);
    return ComBoundary([&]() -> HRESULT {
        if (!code || !name || !unit)
            throw ECOMError(E_INVALIDARG);
        const ComPtr<IFormLine> line = PlaceLine(m_master, kRatePlacement);
        bool loaded = false;
        {
            CSelectionMatOff selection;
            loaded = m_master.FillExpenseLineFromCode(line.Get(), HostTextW(code).c_str(), 0, nullptr, false,
                                                      nullptr, RateCodeFlag::Quiet);
        }
        if (loaded) {
            if (const HRESULT written = SetLineFieldText(line.Get(), name); FAILED(written))
                return written;
            SINGLE_EXPENSE& rate = RecordOrThrow<SINGLE_EXPENSE>(line.Get(), GetLineExpenseRecord);
            if (TextOf(rate.wcUnit).empty())
                CopyText(rate.wcUnit, HostTextW(unit));
        } else {
            SINGLE_EXPENSE& rate = RecordOrThrow<SINGLE_EXPENSE>(line.Get(), GetLineExpenseRecord);
            CopyText(rate.wcCode, HostTextW(code));
            CopyText(rate.wcUnit, HostTextW(unit));
            if (const HRESULT written = SetLineFieldText(line.Get(), name); FAILED(written))
                return written;
        }
        HandOutId(line.Get(), lineId);
        return SetLineBinding(line.Get(), binding);
    });
}

HRESULT CBimImportMaster::CreateMaterialByCode(IHostText* code, IHostText* name, IHostText* unit,
                                               const BIM_BINDING* binding, int* lineId)
{
    return ComBoundary([&]() -> HRESULT {
        if (!code || !name || !unit)
            throw ECOMError(E_INVALIDARG);
        const ComPtr<IFormLine> line = PlaceLine(m_master, kMaterialPlacement);
        const bool loaded = m_master.FillMaterialLineFromText(line.Get(), HostTextW(code).c_str());
        if (const HRESULT written = SetLineFieldText(line.Get(), name); FAILED(written))
            return written;
        EXP_MATERIAL2& material = RecordOrThrow<EXP_MATERIAL2>(line.Get(), MaterialRecordOf);
        if (!loaded)
            CopyText(material.wcCode, HostTextW(code));
        if (!loaded || TextOf(material.wcUnit).empty())
            CopyText(material.wcUnit, HostTextW(unit));
        HandOutId(line.Get(), lineId);
        return SetLineBinding(line.Get(), binding);
    });
}

HRESULT CBimImportMaster::CreateElementNameLine(LPCWSTR name, const BIM_BINDING* binding, int* lineId)
{
    return ComBoundary([&]() -> HRESULT {
        const ComPtr<IFormLine> line = PlaceLine(m_master, kNamePlacement);
        if (name)
            if (const ComPtr<IQVCellData> field = FieldValue(line.Get(), LineField::Caption))
                field->SetText(name);
        HandOutId(line.Get(), lineId);
        return SetLineBinding(line.Get(), binding);
    });
}

HRESULT CBimImportMaster::SetLineFieldText(IFormLine* line, IHostText* text)
{
    if (!text)
        return E_INVALIDARG;
    const int32_t field = GetLineMappedField(m_master, line);
    if (field == -1)
        return E_NOTIMPL;
    const std::wstring written = HostTextW(text);
    if (!written.empty())
        SetLinePropertyTextW(line, field, written);
    return S_OK;
}

HRESULT CBimImportMaster::SetLineMappedValue(IFormLine* line, IUnknown* value)
{
    if (!line || !value)
        return E_INVALIDARG;
    const int32_t field = GetLineMappedField(m_master, line);
    if (field == -1)
        return E_NOTIMPL;
    return ComBoundary([&]() -> HRESULT {
        const ComPtr<IQVCellData> current = FieldValue(line, field);
        if (!current)
            return E_FAIL;
        const auto given = QueryAs<IQVCellData>(value);
        return given && SUCCEEDED(current->Assign(given.Get())) ? S_OK : S_FALSE;
    });
}

HRESULT CBimImportMaster::SetLineFieldValue(IUnknown* value, IFormLine* line)
{
    if (!value || !line)
        return E_INVALIDARG;
    const int32_t field = GetLineMappedField(m_master, line);
    if (field == -1)
        return E_NOTIMPL;
    const ComPtr<IQVCellData> current = FieldValue(line, field);
    const auto setter = QueryAs<IFieldValue>(current);
    if (!setter)
        return E_NOTIMPL;
    return setter->SetFirstValue(value);
}

HRESULT CBimImportMaster::SetLineFieldString(IFormLine* line, IHostText* text)
{
    if (!line || !text)
        return E_INVALIDARG;
    const int32_t field = GetLineMappedField(m_master, line);
    if (field == -1)
        return E_NOTIMPL;
    const auto state = QueryAs<IQVCellState>(FieldValue(line, field));
    const bool switched = state && state->GetFlag() == 0;
    if (switched)
        state->SetFlag(0);
    SetLineFieldValueText(line, field, HostTextA(text));
    if (switched)
        state->SetFlag(1);
    return S_OK;
}

HRESULT CBimImportMaster::GetLineBinding(IHostText* texts[3], IFormLine* line)
{
    if (!texts || !line)
        return E_POINTER;
    return ComBoundary([&] {
        for (size_t index = 0; index < std::size(kBindingKeys); ++index) {
            ComPtr<IUnknown> item;
            line->GetAdditionalData(kBindingKeys[index], item.Put());
            const std::wstring text = GetValueObjectText(QueryAs<IQVCellData>(item).Get());
            texts[index] = MakeHostTextFromWString(text).Detach();
        }
    });
}

HRESULT CBimImportMaster::SetLineBinding(IFormLine* line, const BIM_BINDING* binding)
{
    if (!line || !binding)
        return E_POINTER;
    // A failure stops the walk; the texts stored before it stay.
    return ComBoundaryWith(CurrentExceptionCodeUnpublished, [&] {
        const wchar_t* values[] = {binding->pModelGuid, binding->pIfcGuid, binding->pBinding};
        for (size_t index = 0; index < std::size(kBindingKeys); ++index)
            SetLineKeyedText(line, values[index], kBindingKeys[index]);
    });
}
