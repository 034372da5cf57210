#include "common/extended_data.h"
#include "devhost/exchange/sync_id_map.h"
#include "devhost/exchange/xml_text.h"
#include "devhost/host/form_line.h"
#include "exchange/xml/xml_dom.h"
#include "exchange/xml/xml_resource_positions.h"
#include "exchange/xml_numbers.h"
#include "host/host_ids.h"
#include "platform/automation.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

#include <cwchar>

namespace {

constexpr GUID kIdentity = {0x1234, 0x5678, 0x9ABC, {1, 2, 3, 4, 5, 6, 7, 8}};

/// A host line that takes no data.
class RefusingLine : public devhost::FormLine
{
public:
    HRESULT STDMETHODCALLTYPE SetData(const _EXTENDED_DATA*) override { return E_ACCESSDENIED; }
};

class XmlResourcePositionsTest : public InProcessMasterTest
{
protected:
    ComPtr<IXMLDOMDocument> document = devhost::NewXmlDocument();
    ComPtr<devhost::SyncIdMap> context = MakeCom<devhost::SyncIdMap>();

    template <class Record>
    ComPtr<devhost::FormLine> AddRecord(int kind, Record& record, int variant = 0)
    {
        _EXTENDED_DATA data = MakeBlockData(record);
        return Add(kind, &data, variant);
    }

    ComPtr<IXMLDOMElement> Export(ResourcePositionKind kind, IFormLine* line)
    {
        ComPtr<IXMLDOMElement> position = CreateXmlElement(document.Get(), L"Position");
        EXPECT_EQ(ExportResourcePosition(kind, *master, line, position.Get(), document.Get(), context.Get()),
                  S_OK);
        return position;
    }

    /// The position imported into a new line of the kind.
    ComPtr<devhost::FormLine> Import(ResourcePositionKind kind, int lineKind, IXMLDOMElement* position)
    {
        auto line = MakeCom<devhost::FormLine>();
        line->InitLine(kBase + lineKind, 0, 0, -1);
        EXPECT_EQ(ImportResourcePosition(kind, *master, line.Get(), position, context.Get()), S_OK);
        return line;
    }

    static std::wstring Attribute(IXMLDOMElement* position, const wchar_t* element, const wchar_t* name)
    {
        return GetXmlAttributeText(SelectXmlElement(position, element).Get(), name, L"<none>");
    }

    template <class Record>
    static Record& RecordOf(IFormLine* line)
    {
        return *static_cast<Record*>(line->GetData()->Blocks.pBlocks[LineBlock::Record]);
    }
};

} // namespace

TEST_F(XmlResourcePositionsTest, MaterialStatusesTravelAsTheirKeywords)
{
    struct Case
    {
        uint8_t usage;
        int returnKind;
        const wchar_t* keyword;
        uint8_t readUsage;
    };
    const Case cases[] = {
        {UM_BACK, 1, L"restitution4common", UM_BACK},
        {UM_BACK, 0, L"restitution4restoration", UM_BACK},
        {UM_RESOURCE_BACK, 1, L"restitution4common", UM_BACK},
        {UM_LOADING, 0, L"accounted", UM_USED},
        {UM_EQUIPMENT_USED, 0, L"equipmentaccounted", UM_EQUIPMENT_USED},
        {UM_UNUSED_BASE, 0, L"unaccountedinbase", UM_UNUSED_BASE},
    };
    for (const Case& c : cases) {
        EXP_MATERIAL2 material{};
        material.fUsed = c.usage;
        material.iOldDBID = c.returnKind;
        material.dblPrice = 3;
        material.dblQuantity = 2;
        std::wcscpy(material.wcCode, L"101-0782");
        const ComPtr<IXMLDOMElement> position =
            Export(ResourcePositionKind::Material, AddRecord(LT_MATERIAL, material).Get());
        EXPECT_EQ(Attribute(position.Get(), L"Material", L"type"), c.keyword);

        const auto line = Import(ResourcePositionKind::Material, LT_MATERIAL, position.Get());
        const auto& read = RecordOf<EXP_MATERIAL2>(line.Get());
        EXPECT_EQ(read.fUsed, c.readUsage) << c.keyword;
        EXPECT_EQ(read.dblPrice, 3);
        EXPECT_EQ(read.dblQuantity, 2);
        EXPECT_EQ(std::wstring(read.wcCode), L"101-0782");
        if (c.readUsage == UM_BACK) {
            EXPECT_EQ(read.iOldDBID, c.returnKind);
        }
    }
}

TEST_F(XmlResourcePositionsTest, MissingOrMiscasedStatusReadsAsTheDefault)
{
    ComPtr<IXMLDOMElement> position = CreateXmlElement(document.Get(), L"Position");
    const ComPtr<IXMLDOMElement> material = AppendXmlElement(document.Get(), position.Get(), L"Material");
    SetXmlAttribute(material.Get(), L"name", std::wstring(300, L'я'));
    EXPECT_EQ(
        RecordOf<EXP_MATERIAL2>(Import(ResourcePositionKind::Material, LT_MATERIAL, position.Get()).Get())
            .fUsed,
        UM_USED);
    EXPECT_EQ(std::wcslen(RecordOf<EXP_MATERIAL2>(
                              Import(ResourcePositionKind::Material, LT_MATERIAL, position.Get()).Get())
                              .wcName),
              255u);
    SetXmlAttribute(material.Get(), L"type", L"Accounted");
    EXPECT_EQ(
        RecordOf<EXP_MATERIAL2>(Import(ResourcePositionKind::Material, LT_MATERIAL, position.Get()).Get())
            .fUsed,
        UM_UNUSED);
}

TEST_F(XmlResourcePositionsTest, LoadingKeepsItsWagesAndAccountedInBits)
{
    EXP_MATERIAL2 cargo{};
    cargo.dblQuantity = 4;
    cargo.dblRate = 2.5;
    cargo.dblTotal = 100;
    const auto line = AddRecord(LT_LOAD_UNLOAD, cargo);
    line->SetCalcFlags(~0u, LineFlag::LoadToSalary);
    const ComPtr<IXMLDOMElement> position = Export(ResourcePositionKind::Lading, line.Get());
    EXPECT_EQ(Attribute(position.Get(), L"Lading", L"accountedin"), L"salaryworkpeople");
    EXPECT_EQ(ReadXmlNumberAttribute(SelectXmlElement(position.Get(), L"Lading").Get(),
                                     L"salaryworkpeopletotal", 0),
              10);

    const auto read = Import(ResourcePositionKind::Lading, LT_LOAD_UNLOAD, position.Get());
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(read.Get()).dblRate, 2.5);
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(read.Get()).dblQuantity, 4);
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(read.Get()).dblTotal, 0) << "totals are computed";
    EXPECT_TRUE(read->GetCalcFlags() & LineFlag::LoadToSalary);

    // A transport position naming a loading keyword counts as transport.
    ComPtr<IXMLDOMElement> transport = CreateXmlElement(document.Get(), L"Position");
    SetXmlAttribute(AppendXmlElement(document.Get(), transport.Get(), L"Transport").Get(), L"accountedin",
                    L"lading");
    EXPECT_TRUE(Import(ResourcePositionKind::Transport, LT_TRANSPORT, transport.Get())->GetCalcFlags() &
                LineFlag::TransportTotal);
}

TEST_F(XmlResourcePositionsTest, IdentityTravelsAsASyncId)
{
    EXP_MACHINE2 machine{};
    machine.wcIDFlag = IdentityMarker::Second;
    machine.guidID = kIdentity;
    machine.fUsed = UM_UNUSED_BASE;
    const ComPtr<IXMLDOMElement> position =
        Export(ResourcePositionKind::Machine, AddRecord(LT_MACHINE, machine).Get());
    EXPECT_EQ(GetXmlAttributeInt(position.Get(), L"syncId", -1), 1);
    EXPECT_EQ(Attribute(position.Get(), L"Machine", L"type"), L"unaccountedinbase");

    // The imported line lives as long as its record is read.
    const auto imported = Import(ResourcePositionKind::Machine, LT_MACHINE, position.Get());
    const auto& read = RecordOf<EXP_MACHINE2>(imported.Get());
    EXPECT_EQ(read.wcIDFlag, IdentityMarker::First);
    EXPECT_EQ(read.guidID, kIdentity);
    EXPECT_EQ(read.fUsed, UM_UNUSED_BASE);

    SetXmlAttribute(position.Get(), L"syncId", 99);
    EXPECT_EQ(RecordOf<EXP_MACHINE2>(Import(ResourcePositionKind::Machine, LT_MACHINE, position.Get()).Get())
                  .wcIDFlag,
              IdentityMarker::None);
}

TEST_F(XmlResourcePositionsTest, UnloadingLineThatRefusesItsRecordFailsTheImport)
{
    ComPtr<IXMLDOMElement> position = CreateXmlElement(document.Get(), L"Position");
    AppendXmlElement(document.Get(), position.Get(), L"Unloading");
    const auto line = MakeCom<RefusingLine>();
    EXPECT_EQ(ImportResourcePosition(ResourcePositionKind::Unloading, *master, line.Get(), position.Get(),
                                     context.Get()),
              E_ACCESSDENIED);

    const auto unloading = Import(ResourcePositionKind::Unloading, LT_LOAD_UNLOAD, position.Get());
    EXPECT_EQ(RecordOf<EXP_MATERIAL2>(unloading.Get()).fUsed, UM_UNLOADING);
    EXPECT_TRUE(unloading->GetCalcFlags() & LineFlag::LoadingTotal) << "without accountedin, as loading";
}

TEST_F(XmlResourcePositionsTest, LineWithoutItsRecordIsLeftOut)
{
    const auto line = Add(LT_MATERIAL);
    ComPtr<IXMLDOMElement> position = CreateXmlElement(document.Get(), L"Position");
    EXPECT_EQ(ExportResourcePosition(ResourcePositionKind::Material, *master, line.Get(), position.Get(),
                                     document.Get(), context.Get()),
              S_FALSE);
}
