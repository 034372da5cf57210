#include "exchange/xml/xml_resource_positions.h"

#include "common/extended_data.h"
#include "common/host_objects.h"
#include "common/host_values.h"
#include "exchange/arps/arps_records.h"
#include "exchange/xml/xml_dom.h"
#include "exchange/xml/xml_positions.h"
#include "exchange/xml_numbers.h"
#include "host/exchange_objects.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"
#include "platform/com_error.h"

#include <span>

namespace {

/// What a record's number attribute holds: a field, or for `salaryworkpeopletotal` a product of two.
template <class Record>
struct NumberField
{
    const wchar_t* name;
    double Record::*field; ///< Null for a value computed on export.
    bool read;             ///< Totals are the master's to compute and are not read back.
};

using MaterialField = NumberField<EXP_MATERIAL2>;
using MachineField = NumberField<EXP_MACHINE2>;

constexpr MaterialField kMaterialNumbers[] = {
    {L"price", &EXP_MATERIAL2::dblPrice, true},
    {L"buyprice", &EXP_MATERIAL2::dblBuyPrice, true},
    {L"amount", &EXP_MATERIAL2::dblQuantity, true},
    {L"total", &EXP_MATERIAL2::dblTotal, false},
};
constexpr MachineField kMachineNumbers[] = {
    {L"price", &EXP_MACHINE2::dblPrice, true},
    {L"salarymachinist", &EXP_MACHINE2::dblMachSalary, true},
    {L"outlaymachinist", &EXP_MACHINE2::dblMachLabourCost, true},
    {L"amount", &EXP_MACHINE2::dblQuantity, true},
    {L"total", &EXP_MACHINE2::dblPriceTotal, false},
    {L"salarymachinisttotal", &EXP_MACHINE2::dblMachSalaryTotal, false},
    {L"outlaymachinisttotal", &EXP_MACHINE2::dblMachLabourCostTotal, false},
};
constexpr MaterialField kTransportNumbers[] = {
    {L"price", &EXP_MATERIAL2::dblPrice, true},
    {L"amount", &EXP_MATERIAL2::dblQuantity, true},
    {L"total", &EXP_MATERIAL2::dblTotal, false},
};
constexpr MaterialField kLadingNumbers[] = {
    {L"price", &EXP_MATERIAL2::dblPrice, true},     {L"salaryworkpeople", &EXP_MATERIAL2::dblRate, true},
    {L"amount", &EXP_MATERIAL2::dblQuantity, true}, {L"total", &EXP_MATERIAL2::dblTotal, false},
    {L"salaryworkpeopletotal", nullptr, false},
};

/// An accounted-in keyword and its bit of the line's calculation flags.
struct AccountedIn
{
    const wchar_t* keyword;
    uint32_t bit;
};

// In the order in which the export tests them.
constexpr AccountedIn kTransportAccountedIn[] = {
    {L"unaccountedmaterial", LineFlag::TransportToUnusedMaterials},
    {L"accountedmaterial", LineFlag::TransportToMaterials},
    {L"accountedmachine", LineFlag::TransportToMachines},
    {L"unaccountedmachine", LineFlag::TransportToUnusedMachines},
    {L"transport", LineFlag::TransportTotal},
};
constexpr AccountedIn kLadingAccountedIn[] = {
    {L"accountedmaterial", LineFlag::LoadToMaterials},
    {L"unaccountedmaterial", LineFlag::LoadToUnusedMaterials},
    {L"lading", LineFlag::LoadingTotal},
    {L"unloading", LineFlag::UnloadingTotal},
    {L"unaccountedmachine", LineFlag::LoadToUnusedMachines},
    {L"accountedmachine", LineFlag::LoadToMachines},
    {L"salaryworkpeople", LineFlag::LoadToSalary},
};

using WriteHook = HRESULT (CXmlExchangeHooks::*)(IFormLine*, IXMLDOMElement*, IXMLDOMDocument*, ISyncIdMap*);
using ReadHook = HRESULT (CXmlExchangeHooks::*)(IFormLine*, IXMLDOMElement*, ISyncIdMap*);
using InitData = HRESULT (CLineCreationHooks::*)(IFormLine*);

/// One kind of the family. Transport and loading lines say where their cost goes by accounted-in bits,
/// materials and machines by a status keyword.
struct ResourceKindEntry
{
    ResourcePositionKind kind;
    const wchar_t* type;
    const wchar_t* element;
    std::span<const MaterialField> numbers;   ///< Empty for machines, which have a record of their own.
    std::span<const AccountedIn> accountedIn; ///< Empty for materials and machines.
    const wchar_t* defaultAccountedIn;
    uint32_t unknownAccountedIn; ///< The bit of a keyword the kind does not know.
    InitData init;               ///< Null: the unloading line is given its record here.
    WriteHook write;
    ReadHook read;
};

constexpr ResourceKindEntry kKinds[] = {
    {ResourcePositionKind::Material,
     L"material",
     L"Material",
     kMaterialNumbers,
     {},
     nullptr,
     0,
     &CLineCreationHooks::InitMaterialLineData,
     &CXmlExchangeHooks::WriteXmlMaterialExtra,
     &CXmlExchangeHooks::ReadXmlMaterialExtra},
    {ResourcePositionKind::Machine,
     L"machine",
     L"Machine",
     {},
     {},
     nullptr,
     0,
     &CLineCreationHooks::InitMachineLineData,
     &CXmlExchangeHooks::WriteXmlMachineExtra,
     &CXmlExchangeHooks::ReadXmlMachineExtra},
    {ResourcePositionKind::Transport, L"transport", L"Transport", kTransportNumbers, kTransportAccountedIn,
     L"transport", LineFlag::TransportTotal, &CLineCreationHooks::InitTransportLineData,
     &CXmlExchangeHooks::WriteXmlTransportExtra, &CXmlExchangeHooks::ReadXmlTransportExtra},
    {ResourcePositionKind::Lading, L"lading", L"Lading", kLadingNumbers, kLadingAccountedIn, L"lading",
     LineFlag::LoadToUnusedMaterials, &CLineCreationHooks::InitLoadingLineData,
     &CXmlExchangeHooks::WriteXmlLadingExtra, &CXmlExchangeHooks::ReadXmlLadingExtra},
    {ResourcePositionKind::Unloading, L"unloading", L"Unloading", kLadingNumbers, kLadingAccountedIn,
     L"lading", LineFlag::LoadToUnusedMaterials, nullptr, &CXmlExchangeHooks::WriteXmlUnloadingExtra,
     &CXmlExchangeHooks::ReadXmlUnloadingExtra},
};

const ResourceKindEntry& EntryOf(ResourcePositionKind kind)
{
    for (const ResourceKindEntry& entry : kKinds)
        if (entry.kind == kind)
            return entry;
    return kKinds[0];
}

/// The material status keywords; status 10 and the returnable kinds choose by `iOldDBID`.
struct MaterialStatus
{
    const wchar_t* keyword;
    uint8_t usage;
    int returnKind; ///< -1: `iOldDBID` is not touched.
};

constexpr MaterialStatus kMaterialStatuses[] = {
    {L"unaccounted", UM_UNUSED, -1},
    {L"accounted", UM_USED, -1},
    {L"unaccountedinbase", UM_UNUSED_BASE, -1},
    {L"restitution4common", UM_BACK, 1},
    {L"restitution4restoration", UM_BACK, 0},
    {L"equipment", UM_EQUIPMENT, -1},
    {L"equipmentinbase", UM_EQUIPMENT_BASE, -1},
    {L"equipmentaccounted", UM_EQUIPMENT_USED, -1},
};

template <class Record>
void WriteNumbers(IXMLDOMElement* element, const Record& record, std::span<const NumberField<Record>> fields)
{
    for (const NumberField<Record>& field : fields) {
        if constexpr (std::is_same_v<Record, EXP_MATERIAL2>)
            if (!field.field) {
                SetXmlAttribute(element, field.name, record.dblQuantity * record.dblRate);
                continue;
            }
        SetXmlAttribute(element, field.name, record.*field.field);
    }
}

template <class Record>
void ReadTextsAndNumbers(IXMLDOMElement* element, Record& record, std::span<const NumberField<Record>> fields)
{
    ForEachRecordText(record, [](const wchar_t*, auto& field) { TerminateText(field); });
    ReadXmlRecordTexts(element, record);
    for (const NumberField<Record>& field : fields)
        if (field.read && field.field)
            record.*field.field = ReadXmlNumberAttribute(element, field.name, 0.0);
}

const wchar_t* AccountedInKeyword(const ResourceKindEntry& entry, uint32_t flags)
{
    for (const AccountedIn& accounted : entry.accountedIn)
        if (flags & accounted.bit)
            return accounted.keyword;
    // A loading line that says nothing counts as unaccounted material; a transport line as transport.
    return entry.kind == ResourcePositionKind::Transport ? L"transport" : L"unaccountedmaterial";
}

template <class Record>
void WriteIdentity(IXMLDOMElement* position, const Record& record, ISyncIdMap* context)
{
    if (record.wcIDFlag != IdentityMarker::First && record.wcIDFlag != IdentityMarker::Second)
        return;
    int32_t syncId = 0;
    CheckPositionDataHr(context->GetSyncId(record.guidID, &syncId), context);
    SetXmlAttribute(position, L"syncId", static_cast<int>(syncId));
}

template <class Record>
void ReadIdentity(IXMLDOMElement* position, Record& record, ISyncIdMap* context)
{
    const int syncId = GetXmlAttributeInt(position, L"syncId", -1);
    if (syncId == -1)
        return;
    GUID identity{};
    if (SUCCEEDED(context->GetGuid(syncId, &identity))) {
        record.guidID = identity;
        record.wcIDFlag = IdentityMarker::First;
    }
}

std::span<const MachineField> NumbersOf(const ResourceKindEntry&, const EXP_MACHINE2&)
{
    return kMachineNumbers;
}

std::span<const MaterialField> NumbersOf(const ResourceKindEntry& entry, const EXP_MATERIAL2&)
{
    return entry.numbers;
}

/// The attribute that says where the cost goes, or what kind of resource the line is.
const wchar_t* StatusAttribute(const ResourceKindEntry& entry)
{
    return entry.accountedIn.empty() ? L"type" : L"accountedin";
}

const wchar_t* StatusOf(const ResourceKindEntry&, const EXP_MACHINE2& machine, IFormLine*)
{
    return machine.fUsed == UM_UNUSED_BASE ? L"unaccountedinbase" : L"unaccounted";
}

const wchar_t* StatusOf(const ResourceKindEntry& entry, const EXP_MATERIAL2& record, IFormLine* line)
{
    return entry.accountedIn.empty() ? MaterialKeyword(record)
                                     : AccountedInKeyword(entry, line->GetCalcFlags());
}

void ReadStatus(const ResourceKindEntry&, IXMLDOMElement* element, EXP_MACHINE2& machine, IFormLine*)
{
    const std::wstring status = GetXmlAttributeText(element, L"type", L"unaccounted");
    if (status == L"unaccounted")
        machine.fUsed = UM_UNUSED;
    else if (status == L"unaccountedinbase")
        machine.fUsed = UM_UNUSED_BASE;
}

/// A material's keyword; the accounted-in bit of a transport or loading line, added to the line's flags.
void ReadStatus(const ResourceKindEntry& entry, IXMLDOMElement* element, EXP_MATERIAL2& record,
                IFormLine* line)
{
    if (entry.accountedIn.empty()) {
        ReadMaterialKeyword(GetXmlAttributeText(element, L"type", L"accounted"), record);
        return;
    }
    const std::wstring keyword = GetXmlAttributeText(element, L"accountedin", entry.defaultAccountedIn);
    uint32_t bit = entry.unknownAccountedIn;
    for (const AccountedIn& accounted : entry.accountedIn)
        if (keyword == accounted.keyword)
            bit = accounted.bit;
    CheckLineDataHr(line->SetCalcFlags(0, bit), line);
}

/// The line's record into the kind's element; false when the line keeps no such record.
template <class Record>
bool ExportRecord(const ResourceKindEntry& entry, IFormLine* line, IXMLDOMElement* position,
                  IXMLDOMElement* element, ISyncIdMap* context)
{
    const Record* record = QueryExpenseLine(line) ? StandAloneRecord<Record>(line) : nullptr;
    if (!record)
        return false;
    SetXmlAttribute(position, L"description", TextOf(record->wcName));
    WriteIdentity(position, *record, context);
    WriteXmlRecordTexts(element, *record);
    WriteNumbers<Record>(element, *record, NumbersOf(entry, *record));
    WriteXmlBaseTexts(element, line);
    SetXmlAttribute(element, StatusAttribute(entry), StatusOf(entry, *record, line));
    return true;
}

/// The kind's element into the line's own record; false when the line keeps no such record.
template <class Record>
bool ImportRecord(const ResourceKindEntry& entry, IFormLine* line, IXMLDOMElement* position,
                  IXMLDOMElement* element, ISyncIdMap* context)
{
    Record* record = QueryExpenseLine(line) ? StandAloneRecord<Record>(line) : nullptr;
    if (!record)
        return false;
    ReadTextsAndNumbers<Record>(element, *record, NumbersOf(entry, *record));
    ReadStatus(entry, element, *record, line);
    ReadIdentity(position, *record, context);
    return true;
}

/// The new-line data of an unloading line: a zeroed record with its status.
HRESULT InitUnloadingData(IFormLine* line)
{
    EXP_MATERIAL2 record{};
    record.fUsed = UM_UNLOADING;
    const _EXTENDED_DATA data = MakeBlockData(record);
    return line->SetData(&data);
}

} // namespace

const wchar_t* MaterialKeyword(const EXPENSE_MATERIAL& material)
{
    if (material.fUsed == UM_BACK || material.fUsed == UM_RESOURCE_BACK)
        return material.iOldDBID == 1 ? L"restitution4common" : L"restitution4restoration";
    for (const MaterialStatus& status : kMaterialStatuses)
        if (status.usage == material.fUsed && status.returnKind == -1)
            return status.keyword;
    return L"accounted";
}

void ReadMaterialKeyword(WideView keyword, EXPENSE_MATERIAL& material)
{
    for (const MaterialStatus& status : kMaterialStatuses)
        if (keyword == status.keyword) {
            material.fUsed = status.usage;
            if (status.returnKind != -1)
                material.iOldDBID = status.returnKind;
            return;
        }
}

HRESULT ExportResourcePosition(ResourcePositionKind kind, CExpenseMaster& master, IFormLine* line,
                               IXMLDOMElement* position, IXMLDOMDocument* document, ISyncIdMap* context)
{
    if (!line || !position || !document || !context)
        return E_INVALIDARG;
    const ResourceKindEntry& entry = EntryOf(kind);
    SetXmlAttribute(position, L"type", entry.type);
    const ComPtr<IXMLDOMElement> element = CreateXmlElement(document, entry.element);
    const bool written = kind == ResourcePositionKind::Machine
                             ? ExportRecord<EXP_MACHINE2>(entry, line, position, element.Get(), context)
                             : ExportRecord<EXP_MATERIAL2>(entry, line, position, element.Get(), context);
    if (!written)
        return SkipExportedLine(master, line);
    AppendXmlChild(position, element.Get());
    return (master.*entry.write)(line, position, document, context);
}

HRESULT ImportResourcePosition(ResourcePositionKind kind, CExpenseMaster& master, IFormLine* line,
                               IXMLDOMElement* position, ISyncIdMap* context)
{
    if (!line || !position || !context)
        return E_INVALIDARG;
    const ResourceKindEntry& entry = EntryOf(kind);
    // The unloading line is given its record here, and a line that refuses it fails as the others do.
    const HRESULT initialised = entry.init ? (master.*entry.init)(line) : InitUnloadingData(line);
    if (FAILED(initialised))
        return initialised;
    const ComPtr<IXMLDOMElement> element = SelectXmlElement(position, entry.element);
    if (!element)
        return (master.*entry.read)(line, position, context);
    const bool read = kind == ResourcePositionKind::Machine
                          ? ImportRecord<EXP_MACHINE2>(entry, line, position, element.Get(), context)
                          : ImportRecord<EXP_MATERIAL2>(entry, line, position, element.Get(), context);
    if (!read)
        return E_FAIL;
    return (master.*entry.read)(line, position, context);
}
