#include "lineobjects/line_records.h"

#include "common/host_text.h"
#include "common/host_values.h"
#include "host/exchange_interfaces.h"
#include "host/host_ids.h"
#include "host/line_objects.h"
#include "lineobjects/line_object_base.h"
#include "platform/automation.h"

#include <cstring>

namespace lineobjects {

namespace {

SyncIdentity IdentityOf(IExpenseLineData* data, RecordKind kind)
{
    switch (kind) {
    case RecordKind::Line:
        return SyncIdentity::Of(data->GetExpense());
    case RecordKind::Material:
        return data->GetRecordSize() == sizeof(EXP_MATERIAL2)
                   ? SyncIdentity::Of(static_cast<EXP_MATERIAL2*>(data->GetRecord()))
                   : SyncIdentity{};
    case RecordKind::Machine:
        return data->GetRecordSize() == sizeof(EXP_MACHINE2)
                   ? SyncIdentity::Of(static_cast<EXP_MACHINE2*>(data->GetRecord()))
                   : SyncIdentity{};
    }
    return {};
}

} // namespace

HRESULT PutLineRecord(IFormLine* line, const void* record, RecordKind kind)
{
    const auto data = line ? QueryAs<IExpenseLineData>(line) : nullptr;
    if (!data || !record)
        return E_POINTER;
    // The line's identity, which the record written keeps.
    std::uint16_t marker = 0;
    GUID guid{};
    if (const SyncIdentity before = IdentityOf(data.Get(), kind); before.marker) {
        marker = *before.marker;
        guid = *before.guid;
    }
    if (kind == RecordKind::Line) {
        if (const HRESULT written = line->SetData(static_cast<const _EXTENDED_DATA*>(record));
            FAILED(written))
            return written;
    } else {
        void* current = data->GetRecord();
        const size_t size = kind == RecordKind::Material ? sizeof(EXP_MATERIAL2) : sizeof(EXP_MACHINE2);
        if (!current || data->GetRecordSize() != static_cast<int32_t>(size))
            return E_FAIL;
        std::memcpy(current, record, size);
    }
    const SyncIdentity after = IdentityOf(data.Get(), kind);
    if (!after.marker)
        return E_FAIL;
    *after.marker = marker;
    *after.guid = guid;
    data->SetChanged();
    return S_OK;
}

HRESULT SetLineExpenseData(IFormLine* line, const _EXTENDED_DATA* record, RecordKind kind)
{
    return PutLineRecord(line, record, kind);
}

HRESULT SetLineExpenseData(IFormLine* line, const EXP_MATERIAL2* record)
{
    return PutLineRecord(line, record, RecordKind::Material);
}

HRESULT SetLineExpenseData(IFormLine* line, const EXP_MACHINE2* record)
{
    return PutLineRecord(line, record, RecordKind::Machine);
}

void ExportLineBimBinding(IXMLDOMElement* element, CQVKMaster* master, IFormLine* line)
{
    const auto bim = master ? QueryAs<IBIMImportMaster>(master) : nullptr;
    if (!bim || !element || !line)
        return;
    IHostText* passed[3] = {};
    const HRESULT read = bim->GetLineBinding(passed, line);
    ComPtr<IHostText> texts[3];
    for (int i = 0; i < 3; ++i)
        texts[i].Attach(passed[i]);
    if (FAILED(read))
        return;
    const wchar_t* names[3] = {L"modelguid", L"ifcguid", L"binding"};
    for (int i = 0; i < 3; ++i) {
        const std::wstring text = texts[i] ? HostTextW(texts[i].Get()) : std::wstring();
        if (text.empty())
            continue;
        const Bstr name(names[i]);
        const Variant value(text);
        element->setAttribute(name.Get(), value);
    }
}

HRESULT GetRateTotals(double* salary, double* machines, double* materials, const SINGLE_EXPENSE* rate)
{
    if (!rate)
        return E_FAIL;
    if (salary)
        *salary = rate->dblSalaryTotal;
    if (machines)
        *machines = rate->dblMachinesTotal;
    if (materials)
        *materials = rate->dblMaterialsTotal;
    return S_OK;
}

HRESULT CalcRateDirectTotalNet(double* total, CQVKMaster* master, IExpDataLine* rateObject,
                               const SINGLE_EXPENSE* rate)
{
    const auto model = master ? QueryAs<IExpenseMaster>(master) : nullptr;
    if (!model || !rateObject || !total)
        return E_POINTER;
    if (!rate)
        return E_FAIL;
    *total = rate->dblDirectTotal;
    if (GetMasterPropertyInt(master, Property::KeepDirectTotal) != 0)
        return S_OK;
    const bool sumUnused = GetMasterPropertyInt(master, Property::SumUnusedMaterials) != 0;
    ComPtr<IEnumLines> lines;
    if (FAILED(master->GetLines(lines.Put())) || !lines)
        return E_FAIL;
    LinePosition position = nullptr;
    if (FAILED(lines->GetLineById(rateObject->GetLineID(), nullptr, &position)))
        return S_OK;
    for (;;) {
        ComPtr<IFormLine> line;
        if (FAILED(lines->Next(position, line.Put(), &position)) || !line)
            return S_OK;
        LINE_TYPE_KEY key{};
        line->GetLineType(&key);
        const int type = key.iTypeID;
        if (model->IsExpenseLine(type) || model->IsMaterialLine(type) || model->IsMachineLine(type) ||
            model->IsTransportLine(type) || model->IsLoadingLine(line.Get()) ||
            model->IsUnloadingLine(line.Get()) || model->IsAdditionalSumLine(type) ||
            model->IsTotalLine(type))
            return S_OK;
        ComPtr<IExpDataLine> object;
        if (model->CreateExpDataLine(line.Get(), object.Put()) != S_OK || !object)
            continue;
        double taken = 0;
        if (const auto material = QueryAs<IExpMaterial>(object)) {
            const int status = material->GetStatus();
            const int kind = material->Reserved26();
            bool take = false;
            if (sumUnused)
                take = kind == 2   ? status == 0 || status == 2
                       : kind == 1 ? status == 2
                                   : status == 0 || status == 2 || status == 4 || status == 5;
            else
                take = kind == 1 || kind == 2 ? status == 2 : status == 2 || status == 5;
            if (take && FAILED(material->GetCalcTotal(&taken, 1.0)))
                taken = 0;
        } else if (const auto machine = QueryAs<IExpMachine>(object)) {
            const int kind = machine->Reserved26();
            if ((kind == 1 || kind == 2) && FAILED(machine->GetCalcTotal(&taken, 1.0)))
                taken = 0;
        }
        *total -= taken;
    }
}

HRESULT GetMachineLineSalaryTotal(double* total, CQVKMaster* master, IFormLine* line)
{
    if (!total)
        return E_POINTER;
    const auto data = line ? QueryAs<IExpenseLineData>(line) : nullptr;
    if (!data || data->GetRecordSize() != sizeof(EXP_MACHINE2) || !data->GetRecord())
        return E_FAIL;
    *total = static_cast<const EXP_MACHINE2*>(data->GetRecord())->dblMachSalaryTotal;
    return GetMasterPropertyInt(master, Property::MachinistSalaryByAverageGrade) != 0 ? S_FALSE : S_OK;
}

bool FillResourceLineKey(RESOURCE_LINE_KEY* key, IExpDataLine* object)
{
    if (!key)
        return false;
    key->guidSync = GUID{};
    key->iPos = -1;
    const auto common = object ? QueryAs<IExpDataCommon>(object) : nullptr;
    if (!common || FAILED(common->GetSyncId(&key->guidSync)) || key->guidSync == GUID{})
        return false;
    if (const auto resource = QueryAs<IExpResourceData>(object))
        key->iPos = resource->GetPos();
    else if (const auto labour = QueryAs<IExpLabourCost>(object))
        key->iPos = labour->GetPos();
    return key->iPos != -1;
}

} // namespace lineobjects
