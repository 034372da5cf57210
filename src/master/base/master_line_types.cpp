// Line types, groups and new lines, as the host's protocol asks for them.

#include "common/host_text.h"
#include "common/host_values.h"
#include "common/quellmark_client.h"
#include "host/host_ids.h"
#include "master/base/counted_arrays.h"
#include "master/base/standard_master.h"

#include <algorithm>

namespace {

// The base master has one group of lines, which holds every type.
constexpr int32_t kOnlyGroup = 0;

constexpr GUID kInTotalCommand = MakeGuid("16C6F8D8-A260-48B2-96B9-CA2058227790");
constexpr GUID kPrintCommand = MakeGuid("0B63DA14-947E-4D0B-AF14-C0FACA671FD6");
constexpr GUID kEmptyCalculationCommand = MakeGuid("39B0CFEC-9914-43C4-A53A-1B1C1521E087");

constexpr wchar_t kEmptyCalculationText[] = L"Пустой расчёт";

/// Creates a line of the key and hands it to the site. A line that the site refuses is released
/// and the site's failure returned; the out line then stays null.
HRESULT MakeLine(IHostSite* site, int32_t position, const LINE_TYPE_KEY& key, int32_t value,
                 IFormLine** result)
{
    if (result)
        *result = nullptr;
    ComPtr<IFormLine> line = CreateHostObject<IFormLine>(CLSID_FormLine);
    if (!line)
        throw Exception();
    line->InitLine(key.iTypeID, key.iSubID, key.iKey, -1);
    if (!site)
        throw Exception();
    const HRESULT added = site->AddLine(position, line.Get(), value);
    if (FAILED(added))
        return added;
    if (result)
        *result = line.Detach();
    return S_OK;
}

/// The key, when the master has its line type or its id is -1; throws Exception for another.
LINE_TYPE_KEY KnownKey(const CLineTypes& types, const LINE_TYPE_KEY& key)
{
    if (key.iTypeID != -1 && !types.Find(key.iTypeID, key.iKey))
        throw Exception();
    return key;
}

} // namespace

HRESULT CStandardMaster::GetLineTypes(LineTypeKeyArray* keys)
{
    return ComBoundary([&] { MakeCountedArrayFromVector(Deref(keys), m_lineTypes.Keys()); });
}

bool CStandardMaster::HasLineType(const LINE_TYPE_KEY& key)
{
    return m_lineTypes.HasKey(key);
}

HRESULT CStandardMaster::GetLineTypeInfo(int32_t typeId, int32_t, int32_t key, LINE_TYPE_RECORD* record,
                                         CountedArray<COLUMN_RECORD>* columns)
{
    return ComBoundary([&] {
        std::vector<COLUMN_RECORD> found = m_lineTypes.ColumnsOf(typeId, key);
        if (record)
            *record = *m_lineTypes.Find(typeId, key);
        if (columns)
            MakeCountedArrayFromVector(*columns, found);
    });
}

HRESULT CStandardMaster::GetTypeLinks(int32_t linkKey, LineTypeKeyArray* keys)
{
    return ComBoundary([&] {
        ClearCountedArray(Deref(keys));
        if (!m_lineTypes.typeLinks)
            return E_FAIL;
        MakeCountedArrayFromVector(*keys, m_lineTypes.LinkedTypes(linkKey));
        return S_OK;
    });
}

bool CStandardMaster::CanInsertLine(const LINE_TYPE_KEY* key, int32_t)
{
    return key && m_lineTypes.CanInsert(key->iTypeID);
}

bool CStandardMaster::CanInsertLineEx(const LINE_TYPE_KEY* key, int32_t position, IFormLine*)
{
    return CanInsertLine(key, position);
}

HRESULT CStandardMaster::CreateLine(int32_t position, int32_t typeId, int32_t subId, int32_t key,
                                    int32_t value, IFormLine** line)
{
    // The host calls this: an unknown type or a missing site is its E_FAIL, not an exception.
    return ComBoundary([&] {
        return MakeLine(m_site, position, KnownKey(m_lineTypes, {typeId, subId, key}), value, line);
    });
}

ComPtr<IFormLine> CStandardMaster::MakeNewLine(int32_t anchor, const LINE_TYPE_KEY& key, int32_t mode)
{
    ComPtr<IFormLine> line;
    MakeLine(m_site, anchor, KnownKey(m_lineTypes, key), mode, line.Put());
    return line;
}

HRESULT CStandardMaster::CreateLineByName(int32_t position, REFGUID typeClass, int32_t value,
                                          IFormLine** line)
{
    return ComBoundary([&] {
        const LINE_TYPE_RECORD* record = m_lineTypes.FindByClass(typeClass);
        if (!record)
            throw Exception();
        return MakeLine(m_site, position, record->key, value, line);
    });
}

HRESULT CStandardMaster::GetLineGroupIds(LineIdArray* groups)
{
    if (!groups)
        return E_POINTER;
    return ComBoundary([&] { MakeCountedArrayFromVector(*groups, std::vector{kOnlyGroup}); });
}

HRESULT CStandardMaster::GetLineGroupName(int32_t group, IHostText** name)
{
    if (!name)
        return E_POINTER;
    if (group != kOnlyGroup)
        return E_FAIL;
    return ComBoundary([&] { *name = MakeHostText(L"").Detach(); });
}

HRESULT CStandardMaster::GetLineTypesOfGroup(int32_t group, LineTypeKeyArray* keys)
{
    if (!keys)
        return E_POINTER;
    return ComBoundary([&] {
        ClearCountedArray(*keys);
        if (group != kOnlyGroup)
            return E_FAIL;
        MakeCountedArrayFromVector(*keys, m_lineTypes.Keys());
        return S_OK;
    });
}

HRESULT CStandardMaster::GetGroupsOfLine(int32_t, LineIdArray* groups)
{
    if (groups)
        ClearCountedArray(*groups);
    return S_OK;
}

HRESULT CStandardMaster::Reserved25(LineIdArray* items)
{
    if (items)
        ClearCountedArray(*items);
    return S_OK;
}

HRESULT CStandardMaster::GetEmptyLineTypes(LineTypeKeyArray* keys)
{
    if (!keys)
        return E_POINTER;
    ClearCountedArray(*keys);
    return S_OK;
}

HRESULT CStandardMaster::UpdateEmptyText(IFormLine* line)
{
    if (!line)
        return E_INVALIDARG;
    return ComBoundary([&] {
        LINE_TYPE_KEY key{};
        line->GetLineType(&key);
        if (!(m_emptyLineTypes->Classify(&key) & EmptyLineTypeFlag::Placeholder))
            return S_FALSE;
        const bool hasText = !GetLinePropertyText(line, LineField::Caption).empty();
        const bool empty = IsEmptyCalculation();
        if (empty && !hasText) {
            line->SetCalcFlags(0, LineFlag::InTotal);
            SetLinePropertyText(line, LineField::Caption, kEmptyCalculationText);
        } else if (!empty && hasText) {
            SetLinePropertyText(line, LineField::Caption, L"");
        }
        return S_OK;
    });
}

HRESULT CStandardMaster::FilterLineCommands(IFormLine* line, ILineCommandList* commands)
{
    if (!line || !commands)
        return E_INVALIDARG;
    return ComBoundary([&] {
        commands->Reset();
        for (const GUID* command = commands->Next(); command; command = commands->Next()) {
            const bool unavailable =
                (*command == kInTotalCommand && !(line->GetCalcFlags() & LineFlag::InTotal)) ||
                (*command == kPrintCommand && line->GetPrintFlag() == 0) ||
                (*command == kEmptyCalculationCommand && IsEmptyCalculation());
            if (unavailable)
                commands->SetState(1);
        }
    });
}

void CStandardMaster::SetLineProperty(int32_t id, IQVCellData* value, bool set)
{
    if (id != Property::CostKind || !value)
        return;
    const ComPtr<IQVEnumCellAssociation> list = QueryAs<IQVEnumCellAssociation>(value);
    if (!list)
        return;
    const int32_t index = value->GetInt();
    if (set) {
        if (list->GetCount() == 3 && index > 2) {
            NotifyDocument(Notice::PropertyChanged, value, Property::CostKind);
            value->SetInt(0);
        }
        return;
    }
    if (!m_form)
        return;

    // Masters of the maintenance kind tell regulated from unregulated works; the others tell what is built.
    static constexpr GUID kMaintenanceMasters[] = {MakeGuid("98D7ED30-27A0-4687-856F-1E2B982B799E"),
                                                   MakeGuid("4CF132A2-7CDB-4F08-868B-D5E44A2F1D35")};
    static constexpr const wchar_t* kMaintenanceKinds[] = {L"<неопределено>", L"регламентных работ",
                                                           L"внерегламентных работ"};
    static constexpr const wchar_t* kBuildingKinds[] = {
        L"<неопределено>", L"строительных работ", L"монтажных работ", L"оборудования, мебели и инвентаря",
        L"прочих затрат"};
    bool maintenance = false;
    if (IHostDocument* document = m_documentLink.document) {
        ComPtr<IUnknown> master;
        const int32_t group = CallHeldObjectSlot5(document, m_form->GetFormID());
        if (SUCCEEDED(GetDocumentMaster(document, group, master.Put())) && master) {
            for (const GUID& iid : kMaintenanceMasters)
                maintenance = maintenance || QueryAs<IUnknown>(master.Get(), iid);
        }
    }
    const std::span<const wchar_t* const> kinds = maintenance
                                                      ? std::span<const wchar_t* const>(kMaintenanceKinds)
                                                      : std::span<const wchar_t* const>(kBuildingKinds);
    if (list->GetCount() == static_cast<int32_t>(kinds.size()))
        return;
    list->Clear();
    for (std::size_t key = 0; key < kinds.size(); ++key)
        list->AddItem(static_cast<int32_t>(key), MakeHostText(kinds[key]).Get(), 0);
    if (index < 0 || index >= static_cast<int32_t>(kinds.size())) {
        NotifyDocument(Notice::PropertyChanged, value, Property::CostKind);
        value->SetInt(0);
    }
}
