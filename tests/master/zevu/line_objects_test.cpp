// The objects through which the host reads the table's lines, and the enumerators that hand them out.

#include "common/extended_data.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_objects.h"
#include "host/machine_aux.h"
#include "lineobjects/line_records.h"
#include "tests/master/zevu/grid_helpers.h"
#include "tests/master/zevu/zevu_table.h"

#include <gmock/gmock.h>

#include <cwchar>

namespace {

using testing::ElementsAre;

_EXTENDED_DATA Entry(int type, const wchar_t* code, int position, int used = UM_USED)
{
    _EXTENDED_DATA entry{};
    entry.iType = type;
    if (type == RecordType::Labour) {
        std::wcscpy(entry.Labour.wcCode, code);
        entry.Labour.iPos = static_cast<int16_t>(position);
        entry.Labour.dblPrice = 7.5;
        entry.Labour.dblCost = 2;
    } else {
        std::wcscpy(entry.Material.wcCode, code);
        entry.Material.iPos = static_cast<int16_t>(position);
        entry.Material.dblRate = 1.5;
        entry.Material.dblPrice = 10;
        if (type == RecordType::Material)
            entry.Material.fUsed = static_cast<uint8_t>(used);
    }
    return entry;
}

/// The code of any object of the common interface.
template <class Object>
std::wstring CodeOf(const ComPtr<Object>& object)
{
    IHostText* text = nullptr;
    EXPECT_EQ(QueryAs<IExpDataCommon>(object)->GetCode(&text), S_OK);
    return TakeText(text);
}

class LineObjectsTest : public ZevuTableTest
{
protected:
    ComPtr<IFormLine> AddRate(const wchar_t* code, std::vector<_EXTENDED_DATA> materials,
                              std::vector<_EXTENDED_DATA> machines = {},
                              std::vector<_EXTENDED_DATA> labour = {}, double salary = 5)
    {
        const auto line = Insert({kZevuLineTypeBase + LT_EXPENSE, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        std::wcscpy(data.Expense.wcCode, code);
        std::wcscpy(data.Expense.wcText, L"short");
        data.Expense.dblQuantity = 2;
        data.Expense.dblSalary = salary;
        data.Expense.dblMaterials = 150;
        data.Expense.dblMachinesTotal = 33;
        data.Expense.iMaterialCount = static_cast<int>(materials.size());
        data.Expense.pMaterials = materials.empty() ? nullptr : materials.data();
        data.Expense.iMachineCount = static_cast<int>(machines.size());
        data.Expense.pMachines = machines.empty() ? nullptr : machines.data();
        data.Expense.iLabourCount = static_cast<int>(labour.size());
        data.Expense.pLabourCosts = labour.empty() ? nullptr : labour.data();
        ThrowIfFailed(line->SetData(&data));
        return line;
    }

    ComPtr<IFormLine> AddMaterialLine(const wchar_t* code, int used = UM_USED)
    {
        EXP_MATERIAL2 material{};
        std::wcscpy(material.wcCode, code);
        material.fUsed = static_cast<uint8_t>(used);
        material.dblQuantity = 4;
        material.dblRate = 2.5;
        return AddRecordLine(LT_MATERIAL, material);
    }

    ComPtr<IFormLine> AddMachineLine(const wchar_t* code, int used = UM_USED)
    {
        EXP_MACHINE2 machine{};
        std::wcscpy(machine.wcCode, code);
        machine.fUsed = used;
        return AddRecordLine(LT_MACHINE, machine);
    }

    ComPtr<IExpDataLine> ObjectOf(IFormLine* line)
    {
        ComPtr<IExpDataLine> object;
        EXPECT_EQ(Model()->CreateExpDataLine(line, object.Put()), S_OK);
        return object;
    }

    ComPtr<IExpenseMaster> Model() { return QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&table)); }

    /// The codes that an enumerator hands out until it fails, then whether it keeps failing.
    template <class Enumerator, class Item>
    std::vector<std::wstring> Codes(Enumerator* enumerator)
    {
        std::vector<std::wstring> codes;
        for (;;) {
            ComPtr<Item> item;
            const HRESULT result = enumerator->Next(item.Put());
            if (result != S_OK) {
                EXPECT_EQ(result, E_FAIL);
                EXPECT_FALSE(item);
                ComPtr<Item> again;
                EXPECT_EQ(enumerator->Next(again.Put()), E_FAIL) << "the end stays";
                return codes;
            }
            codes.push_back(CodeOf(item));
        }
    }
};

TEST_F(LineObjectsTest, TheMasterWideEnumeratorsWalkTheTableInOrder)
{
    AddRate(L"A",
            {Entry(RecordType::Material, L"A-M1", 1), Entry(RecordType::Material, L"A-M0", 2, UM_UNUSED)},
            {Entry(RecordType::Machine, L"A-K1", 3), Entry(RecordType::Machine, L"A-K2", 4)});
    AddMaterialLine(L"M");
    Insert({kZevuLineTypeBase + LT_TOTAL, 0, 0});
    AddMachineLine(L"K");
    AddRate(L"B", {}, {}, {}, 0);
    SetMasterPropertyInt(&table, Property::AddWithUnusedMaterials, 0);
    const auto model = Model();

    ComPtr<IEnumExpMaterials> materials;
    ASSERT_EQ(model->EnumMaterials(materials.Put()), S_OK);
    EXPECT_THAT((Codes<IEnumExpMaterials, IExpMaterial>(materials.Get())), ElementsAre(L"A-M1", L"M", L"B"));
    materials->Reset();
    EXPECT_THAT((Codes<IEnumExpMaterials, IExpMaterial>(materials.Get())), ElementsAre(L"A-M1", L"M", L"B"));

    ComPtr<IEnumExpMachines> machines;
    ASSERT_EQ(model->EnumMachines(machines.Put()), S_OK);
    EXPECT_THAT((Codes<IEnumExpMachines, IExpMachine>(machines.Get())), ElementsAre(L"A-K1", L"A-K2", L"K"));
    IExpMachine* occupied = reinterpret_cast<IExpMachine*>(1);
    EXPECT_EQ(machines->Next(&occupied), E_INVALIDARG);

    ComPtr<IEnumExpenses> rates;
    ASSERT_EQ(model->EnumExpenses(rates.Put()), S_OK);
    EXPECT_THAT((Codes<IEnumExpenses, ISingleExpense>(rates.Get())), ElementsAre(L"A", L"B"));

    ComPtr<IEnumExpDataLines> lines;
    ASSERT_EQ(model->EnumExpDataLines(lines.Put()), S_OK);
    std::vector<int> ids;
    for (ComPtr<IExpDataLine> line; lines->Next(line.Put()) == S_OK;)
        ids.push_back(line->GetLineID());
    EXPECT_EQ(ids.size(), 4u) << "the total has no object";
    EXPECT_EQ(lines->Next(nullptr), E_INVALIDARG);
}

TEST_F(LineObjectsTest, AnswersTheInterfacesOfTheirKindAndPassTheLinesOwnOn)
{
    const auto rate = AddRate(L"A", {Entry(RecordType::Material, L"A-M1", 1)}, {},
                              {Entry(RecordType::Labour, L"1", 5), Entry(RecordType::Labour, L"NR", 6),
                               Entry(RecordType::Labour, L"sp", 7), Entry(RecordType::Labour, L"2", 8)});
    const auto material = AddMaterialLine(L"M");
    const auto object = ObjectOf(material.Get());
    EXPECT_TRUE(QueryAs<IExpMaterial>(object));
    EXPECT_FALSE(QueryAs<IExpResourceData>(object)) << "a material line is no resource of a rate";
    ComPtr<IUnknown> own;
    ASSERT_EQ(object->QueryInterface(IID_ILineObject, own.PutVoid()), S_OK);
    EXPECT_TRUE(IsSameObject(own.Get(), material.Get()));

    const auto single = QueryAs<ISingleExpense>(ObjectOf(rate.Get()));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->GetMaterialCount(), 1);
    EXPECT_EQ(single->GetLabourCount(), 4);
    double machines = 0;
    EXPECT_EQ(single->GetTotals(nullptr, &machines, nullptr), S_OK);
    EXPECT_EQ(machines, 33.0);

    ComPtr<IEnumExpMaterials> materials;
    ASSERT_EQ(single->EnumMaterials(materials.Put()), S_OK);
    ComPtr<IExpMaterial> first;
    ASSERT_EQ(materials->Next(first.Put()), S_OK);
    EXPECT_TRUE(QueryAs<IExpResourceData>(first));
    double quantity = 0;
    ASSERT_EQ(first->GetQuantity(&quantity), S_OK);
    EXPECT_EQ(quantity, 2.0) << "the rate's quantity";
    EXPECT_EQ(first->GetRateLineID(), rate->GetLineID());

    ComPtr<IEnumExpLabourCosts> labour;
    ASSERT_EQ(single->EnumLabourCosts(labour.Put()), S_OK);
    std::vector<std::wstring> codes;
    ComPtr<IExpLabourCost> entry;
    for (HRESULT result = labour->Next(entry.Put()); result == S_OK; result = labour->Next(entry.Put())) {
        codes.push_back(CodeOf(entry));
        EXPECT_EQ(entry->GetLineID(), -1);
        ComPtr<IUnknown> none;
        EXPECT_EQ(entry->QueryInterface(IID_ILineObject, none.PutVoid()), E_NOINTERFACE);
        // Without a line of its own it is priced from its copy.
        double price = 0;
        EXPECT_EQ(entry->GetPrice(&price), S_OK);
        EXPECT_EQ(price, 7.5);
    }
    EXPECT_THAT(codes, ElementsAre(L"1", L"2"));
    EXPECT_EQ(labour->Next(entry.Put()), S_FALSE);
}

TEST_F(LineObjectsTest, SyncIdsAreNeverReplacedAndARateSeenAsAMaterialKeepsItsOwn)
{
    const auto rate = AddRate(L"B", {}, {}, {}, 0);
    rate->GetData()->Expense.wcIDFlag = IdentityMarker::Second;
    ASSERT_EQ(QueryAs<IExpenseLineData>(rate)->GetExpense(), &rate->GetData()->Expense);
    const auto object = QueryAs<IExpDataCommon>(ObjectOf(rate.Get()));
    EXPECT_EQ(object->CreateSyncId(1), S_FALSE);
    EXPECT_EQ(object->GetSyncIdKind(), 2);
    EXPECT_EQ(object->CreateSyncId(0), S_OK);
    EXPECT_EQ(object->GetSyncIdKind(), 0);
    EXPECT_EQ(object->CreateSyncId(3), E_NOTIMPL);
    rate->GetData()->Expense.wcIDFlag = 0x1234;
    EXPECT_EQ(object->GetSyncIdKind(), 3);
    rate->GetData()->Expense.wcIDFlag = 0;

    ComPtr<IEnumExpMaterials> materials;
    ASSERT_EQ(QueryAs<ISingleExpense>(object)->EnumMaterials(materials.Put()), S_OK);
    ComPtr<IExpMaterial> single;
    ASSERT_EQ(materials->Next(single.Put()), S_OK);
    ComPtr<IExpMaterial> after;
    EXPECT_EQ(materials->Next(after.Put()), S_FALSE);
    ASSERT_EQ(single->CreateSyncId(1), S_OK);
    const SINGLE_EXPENSE& record = rate->GetData()->Expense;
    EXPECT_EQ(record.wcIDFlag, IdentityMarker::First);
    EXPECT_EQ(std::wstring(record.wcText), L"short") << "the rate's own fields are untouched";
    GUID id{};
    ASSERT_EQ(single->GetSyncId(&id), S_OK);
    EXPECT_EQ(id, record.guidID);
    double block[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(single->Reserved18(block), E_NOTIMPL);
    EXPECT_EQ(block[6], 0.0);
}

TEST_F(LineObjectsTest, ObjectsKeptAfterTheirLinesWentFailCleanly)
{
    const auto rate = AddRate(L"A", {Entry(RecordType::Material, L"A-M1", 1)});
    const auto single = QueryAs<ISingleExpense>(ObjectOf(rate.Get()));
    ComPtr<IEnumExpMaterials> materials;
    ASSERT_EQ(single->EnumMaterials(materials.Put()), S_OK);
    ComPtr<IExpMaterial> material;
    ASSERT_EQ(materials->Next(material.Put()), S_OK);

    table.DeleteLine(-1);
    rate->SetData(nullptr);
    IHostText* text = nullptr;
    EXPECT_EQ(single->GetCode(&text), E_FAIL);
    EXPECT_EQ(material->GetCode(&text), E_FAIL);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(material->GetPos(), -1);
    EXPECT_EQ(single->GetMaterialCount(), 0);
}

EXPENSE_FACTOR Coefficient(int type, uint32_t flags, double general, double materials)
{
    EXPENSE_FACTOR factor{};
    factor.cbSize = sizeof(factor);
    factor.iType = type;
    factor.dwFlags = flags;
    factor.dblMachLC = factor.dblSal = factor.dblMach = factor.dblLC = factor.dblMachSal = factor.dblMat2 =
        1.0;
    factor.dblDir = general;
    factor.dblMat = materials;
    return factor;
}

TEST_F(LineObjectsTest, TheMaterialsOfARateAreComputedFromTheRateAndItsCoefficients)
{
    _EXTENDED_DATA returnable = Entry(RecordType::Material, L"R", 1, UM_BACK);
    const auto rate = AddRate(L"A", {returnable, Entry(RecordType::Material, L"E9", 2, UM_EQUIPMENT_USED),
                                     Entry(RecordType::Material, L"E5", 3, UM_EQUIPMENT_BASE)});
    const auto coefficients = QueryAs<ICoefficient>(rate);
    for (const EXPENSE_FACTOR& factor :
         {Coefficient(SI_USER_DEFINED, LF_DIRECT, 1.1, 1.0), Coefficient(SI_INDEXING, LF_COMPONENT, 1.0, 2.0),
          Coefficient(SI_INDEXING, LF_COMPONENT, 1.0, 3.0)})
        coefficients->AddFactor(&factor);
    ComPtr<IEnumExpMaterials> materials;
    ASSERT_EQ(QueryAs<ISingleExpense>(ObjectOf(rate.Get()))->EnumMaterials(materials.Put()), S_OK);
    std::vector<ComPtr<IExpMaterial>> entries(3);
    for (auto& entry : entries)
        ASSERT_EQ(materials->Next(entry.Put()), S_OK);

    // A returnable material of no base: the rate's quantity 2 times its norm 1.5, with the rate's own
    // coefficient 1.1 on the whole once the master asks for it.
    double quantity = 0;
    ASSERT_EQ(entries[0]->GetCalcQuantity(&quantity), S_OK);
    EXPECT_DOUBLE_EQ(quantity, 3.0);
    SetMasterPropertyInt(&table, Property::MaterialFactorInMaterialLine, 1);
    ASSERT_EQ(entries[0]->GetCalcQuantity(&quantity), S_OK);
    EXPECT_DOUBLE_EQ(quantity, 3.3);
    // Its price 10 times the factor asked for, and times the rate's external part on materials once it has
    // one.
    double price = 0;
    ASSERT_EQ(entries[0]->GetCalcPrice(&price, 2.0), S_OK);
    EXPECT_DOUBLE_EQ(price, 20.0);
    const EXPENSE_FACTOR externalPart = Coefficient(kExternalPartFactorType, LF_COMPONENT, 1.0, 1.5);
    coefficients->AddFactor(&externalPart);
    ASSERT_EQ(entries[0]->GetCalcPrice(&price, 2.0), S_OK);
    EXPECT_DOUBLE_EQ(price, 30.0);

    double value = 10;
    EXPECT_EQ(entries[1]->ApplyIndexFactors(&value), S_OK);
    EXPECT_DOUBLE_EQ(value, 60.0) << "the two indexation coefficients on materials";
    EXPECT_EQ(entries[1]->ApplyIndexFactors(nullptr), S_OK);
    EXPECT_EQ(entries[1]->IsAccounted(), 1);
    EXPECT_EQ(entries[2]->IsAccounted(), 0);
}

/// A rate line of the host whose coefficient list answers only its second read operation.
class LineOfSecondReads : public devhost::FormLine
{
public:
    using FormLine::GetFactor;
    HRESULT STDMETHODCALLTYPE GetFactor(int32_t, EXPENSE_FACTOR*) override { return E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE ReadFactor(int32_t index, EXPENSE_FACTOR* factor) override
    {
        return FormLine::GetFactor(index, factor);
    }
};

TEST_F(LineObjectsTest, TheIndexationAndCorrectionProductsReadTheListThroughItsSecondRead)
{
    const auto rate = MakeCom<LineOfSecondReads>();
    rate->InitLine(kZevuLineTypeBase + LT_EXPENSE, 0, 0, 0);
    std::vector<_EXTENDED_DATA> materials{Entry(RecordType::Material, L"M", 1)};
    std::vector<_EXTENDED_DATA> machines{Entry(RecordType::Machine, L"K", 2)};
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense.iMaterialCount = 1;
    data.Expense.pMaterials = materials.data();
    data.Expense.iMachineCount = 1;
    data.Expense.pMachines = machines.data();
    ThrowIfFailed(rate->SetData(&data));
    EXPENSE_FACTOR indexation = Coefficient(SI_INDEXING, LF_COMPONENT, 1.0, 2.0);
    indexation.dblMach = 3.0;
    const EXPENSE_FACTOR correction = Coefficient(SI_OVERHEAD_CORRECTION, LF_COMPONENT, 1.25, 1.0);
    for (const EXPENSE_FACTOR& factor : {indexation, correction})
        rate->AddFactor(&factor);

    const auto single = QueryAs<ISingleExpense>(ObjectOf(rate.Get()));
    ComPtr<IEnumExpMaterials> materialEntries;
    ComPtr<IExpMaterial> material;
    ASSERT_EQ(single->EnumMaterials(materialEntries.Put()), S_OK);
    ASSERT_EQ(materialEntries->Next(material.Put()), S_OK);
    ComPtr<IEnumExpMachines> machineEntries;
    ComPtr<IExpMachine> machine;
    ASSERT_EQ(single->EnumMachines(machineEntries.Put()), S_OK);
    ASSERT_EQ(machineEntries->Next(machine.Put()), S_OK);
    double value = 10;
    EXPECT_EQ(material->ApplyIndexFactors(&value), S_OK);
    EXPECT_DOUBLE_EQ(value, 20.0) << "the indexation on materials, 2";
    value = 10;
    EXPECT_EQ(machine->ApplyIndexFactors(&value), S_OK);
    EXPECT_DOUBLE_EQ(value, 30.0) << "the indexation on machines, 3";

    std::string formula;
    EXPECT_DOUBLE_EQ(
        table.GetCorrectionProduct(SI_OVERHEAD, QueryAs<ICoefficient>(rate).Get(), &formula, nullptr), 1.25);
    EXPECT_EQ(formula, "*1.25");
}

TEST_F(LineObjectsTest, AReturnableMaterialIsPricedWithTheExternalPartOfItsOwnRate)
{
    const auto first = AddRate(L"A", {Entry(RecordType::Material, L"R", 1, UM_BACK)});
    const auto second = AddRate(L"B", {Entry(RecordType::Material, L"R", 1, UM_BACK)});
    const EXPENSE_FACTOR externalPart = Coefficient(kExternalPartFactorType, LF_COMPONENT, 1.0, 1.5);
    QueryAs<ICoefficient>(first)->AddFactor(&externalPart);
    const auto materialOf = [&](IFormLine* rate) {
        ComPtr<IEnumExpMaterials> materials;
        EXPECT_EQ(QueryAs<ISingleExpense>(ObjectOf(rate))->EnumMaterials(materials.Put()), S_OK);
        ComPtr<IExpMaterial> material;
        EXPECT_EQ(materials->Next(material.Put()), S_OK);
        return material;
    };
    const auto ofFirst = materialOf(first.Get());
    const auto ofSecond = materialOf(second.Get());

    // The price 10, the factor 2, and the first rate's external part 1.5 on materials, asked after the
    // second rate's materials were handed out.
    double price = 0;
    ASSERT_EQ(ofFirst->GetCalcPrice(&price, 2.0), S_OK);
    EXPECT_DOUBLE_EQ(price, 30.0);
    ASSERT_EQ(ofSecond->GetCalcPrice(&price, 2.0), S_OK);
    EXPECT_DOUBLE_EQ(price, 20.0);
    ASSERT_EQ(ofFirst->GetCalcPrice(&price, 2.0), S_OK);
    EXPECT_DOUBLE_EQ(price, 30.0);
}

TEST_F(LineObjectsTest, AMachineLineOfAShortRecordAnswersOnlyWhatItHolds)
{
    // The oldest machine lines hold only the 672 bytes of a rate's machine.
    EXPENSE_MACHINE oldest{};
    oldest.iOldDBID = 41;
    std::wcscpy(oldest.wcCode, L"K-OLD");
    std::wcscpy(oldest.wcName, L"Кран");
    std::wcscpy(oldest.wcUnit, L"маш.-ч");
    oldest.dblPrice = 12;
    const auto line = AddRecordLine(LT_MACHINE, oldest);
    const auto machine = QueryAs<IExpMachine>(ObjectOf(line.Get()));
    ASSERT_TRUE(machine);
    IHostText* text = nullptr;
    ASSERT_EQ(machine->GetCode(&text), S_OK);
    EXPECT_EQ(TakeText(text), L"K-OLD");
    ASSERT_EQ(machine->GetDisplayCode(&text), S_OK);
    EXPECT_EQ(TakeText(text), L"K-OLD") << "no status, no brackets";
    ASSERT_EQ(machine->GetName(&text), S_OK);
    EXPECT_EQ(TakeText(text), L"Кран");
    ASSERT_EQ(machine->GetUnit(&text), S_OK);
    EXPECT_EQ(TakeText(text), L"маш.-ч");
    double value = 0;
    ASSERT_EQ(machine->GetPrice(&value), S_OK);
    EXPECT_EQ(value, 12.0);
    EXPECT_EQ(machine->GetOldDBID(), 41);

    EXPECT_EQ(machine->GetQuantity(&value), E_FAIL) << "the quantity lies beyond the record";
    EXPECT_EQ(machine->GetTotalQuantity(), 0.0);
    EXPECT_EQ(machine->GetMachSalary(&value), E_FAIL);
    EXPECT_EQ(machine->SetMachSalary(9), E_FAIL);
    EXPECT_EQ(machine->GetCalcValue7(&value), E_FAIL);
    EXPECT_EQ(machine->Reserved38(), 0);
    EXPECT_EQ(machine->Reserved37(), 0);
    EXPECT_EQ(machine->GetSyncIdKind(), 3) << "no identity";
    EXPECT_EQ(machine->CreateSyncId(1), E_POINTER);

    // A line of 696 bytes holds the quantity and the machinists' wage as well, but no wage total.
#pragma pack(push, 1)
    struct
    {
        EXP_MACHINE machine;
        double dblQuantity;
        double dblMachSalary;
    } longer{};
#pragma pack(pop)
    static_assert(sizeof(longer) == 696);
    std::wcscpy(longer.machine.wcCode, L"K-696");
    longer.dblQuantity = 2.5;
    longer.dblMachSalary = 7.25;
    const auto longerLine = AddRecordLine(LT_MACHINE, longer);
    const auto second = QueryAs<IExpMachine>(ObjectOf(longerLine.Get()));
    ASSERT_TRUE(second);
    ASSERT_EQ(second->GetQuantity(&value), S_OK);
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(second->GetTotalQuantity(), 2.5);
    ASSERT_EQ(second->GetMachSalary(&value), S_OK);
    EXPECT_EQ(value, 7.25);
    ASSERT_EQ(second->SetMachSalary(8), S_OK);
    const auto& stored =
        *static_cast<const decltype(longer)*>(QueryAs<IExpenseLineData>(longerLine)->GetRecord());
    EXPECT_EQ(stored.dblMachSalary, 8.0);
    EXPECT_EQ(second->GetCalcValue7(&value), E_FAIL) << "the wage total lies beyond the record";
}

TEST_F(LineObjectsTest, AMaterialLineOfAShortRecordAnswersOnlyWhatItHolds)
{
    // The 681 bytes of a rate's material: its status is the last byte held.
    EXPENSE_MATERIAL oldest{};
    std::wcscpy(oldest.wcCode, L"M-OLD");
    std::wcscpy(oldest.wcName, L"Цемент");
    oldest.dblPrice = 20;
    oldest.fUsed = UM_UNUSED_BASE;
    const auto line = AddRecordLine(LT_MATERIAL, oldest);
    const auto material = QueryAs<IExpMaterial>(ObjectOf(line.Get()));
    ASSERT_TRUE(material);
    IHostText* text = nullptr;
    ASSERT_EQ(material->GetCode(&text), S_OK);
    EXPECT_EQ(TakeText(text), L"M-OLD");
    ASSERT_EQ(material->GetRateCode(&text), S_OK);
    EXPECT_EQ(TakeText(text), L"M-OLD");
    ASSERT_EQ(material->GetDisplayCode(&text), S_OK);
    EXPECT_EQ(TakeText(text), L"[M-OLD]") << "a material priced at base prices";
    ASSERT_EQ(material->GetName(&text), S_OK);
    EXPECT_EQ(TakeText(text), L"Цемент");
    double value = 0;
    ASSERT_EQ(material->GetPrice(&value), S_OK);
    EXPECT_EQ(value, 20.0);
    EXPECT_EQ(material->GetStatus(), UM_UNUSED_BASE);
    EXPECT_EQ(material->IsAccounted(), 0);

    EXPECT_EQ(material->GetQuantity(&value), E_FAIL) << "the quantity lies beyond the record";
    EXPECT_EQ(material->GetTotal(&value), E_FAIL);
    EXPECT_EQ(material->GetTotalQuantity(), 0.0);
    EXPECT_EQ(material->GetSyncIdKind(), 3) << "no identity";
    EXPECT_EQ(material->CreateSyncId(1), E_POINTER);
}

TEST_F(LineObjectsTest, AResourceLineOfAShortRecordShowsItsRatesEntryOnlyWhenTheRecordNamesIt)
{
    const auto rate =
        AddRate(L"A", {Entry(RecordType::Material, L"M-4", 4)}, {Entry(RecordType::Machine, L"K-5", 5)});

    // A machine under a rate is named by its position and the line's parent; 672 bytes hold the position.
    EXPENSE_MACHINE machine{};
    machine.iPos = 5;
    const auto machineLine = AddRecordLine(LT_MACHINE_RESOURCE, machine);
    Field(machineLine.Get(), LineField::ParentRate).SetInt(rate->GetLineID());
    EXPECT_EQ(CodeOf(ObjectOf(machineLine.Get())), L"K-5");

    // A material names its rate in the record, after the 681 bytes of a rate's material.
    EXP_MATERIAL material{};
    material.iPos = 4;
    material.liExpenceLineID = rate->GetLineID();
    EXPECT_EQ(CodeOf(ObjectOf(AddRecordLine(LT_RESOURCE, material).Get())), L"M-4");
    ComPtr<IExpDataLine> none;
    EXPECT_EQ(
        Model()->CreateExpDataLine(AddRecordLine(LT_RESOURCE, EXPENSE_MATERIAL(material)).Get(), none.Put()),
        E_FAIL);
    EXPECT_EQ(none, nullptr);
}

TEST_F(LineObjectsTest, AMachineOfARateKeepsItsWageInTheMastersListOrElseInItsOwnLine)
{
    const auto rate = AddRate(L"A", {}, {Entry(RecordType::Machine, L"K-1", 4)});
    EXP_MACHINE2 record{};
    std::wcscpy(record.wcCode, L"K-1");
    record.iPos = 4;
    record.dblMachSalary = 7;
    const auto line = AddRecordLine(LT_MACHINE_RESOURCE, record);
    Field(line.Get(), LineField::ParentRate).SetInt(rate->GetLineID());
    EXPRES_ITEM item{};
    item.iPos = 4;
    std::wcscpy(item.wcCode, L"K-1");
    item.dblMachSalary = 7;
    table.ResourceState().m_lstExpRes[rate->GetLineID()] = {item};
    const auto machine = QueryAs<IExpMachine>(ObjectOf(line.Get()));
    ASSERT_TRUE(machine);
    const auto& shown = *static_cast<devhost::FormLine*>(line.Get());
    auto lineWage = [&] {
        const auto* own = static_cast<EXP_MACHINE2*>(QueryAs<IExpenseLineData>(line)->GetRecord());
        return own ? own->dblMachSalary : -1.0;
    };

    // While the master keeps no wages, the machine's own line takes it, and is told only of a change.
    table.LockLines();
    const int changes = shown.ChangeCount();
    EXPECT_EQ(machine->SetMachSalary(9), S_OK);
    EXPECT_EQ(lineWage(), 9.0);
    EXPECT_EQ(shown.ChangeCount(), changes + 1);
    EXPECT_EQ(machine->SetMachSalary(9), S_OK);
    EXPECT_EQ(shown.ChangeCount(), changes + 1);
    const auto listed = [&] {
        return table.ResourceState().m_lstExpRes[rate->GetLineID()].at(0).dblMachSalary;
    };
    EXPECT_EQ(listed(), 7.0);

    // Once it keeps them again, its list takes the wage.
    table.UnlockLines();
    EXPECT_EQ(machine->SetMachSalary(8.5), S_OK);
    EXPECT_EQ(listed(), 8.5);
    double wage = 0;
    ASSERT_EQ(machine->GetMachSalary(&wage), S_OK);
    EXPECT_EQ(wage, 8.5);
}

TEST_F(LineObjectsTest, TransportLinesComputeTheirRateTotalAndBracketTheirCode)
{
    EXP_MATERIAL2 record{};
    std::wcscpy(record.wcCode, L"T1");
    record.dblRate = 2.5;
    record.dblQuantity = 4;
    const auto line = AddRecordLine(LT_TRANSPORT, record);
    const auto transport = QueryAs<IExpTransportLoadUnLoad>(ObjectOf(line.Get()));
    ASSERT_TRUE(transport);
    double total = 0;
    ASSERT_EQ(transport->GetRateTotal(&total), S_OK);
    EXPECT_EQ(total, 10.0);
    ASSERT_EQ(transport->SetRate(3), S_OK);
    ASSERT_EQ(transport->GetRate(&total), S_OK);
    EXPECT_EQ(total, 3.0);

    IHostText* code = nullptr;
    ASSERT_EQ(transport->GetDisplayCode(&code), S_OK);
    EXPECT_EQ(TakeText(code), L"T1");
    line->SetCalcFlags(0, 0x1000);
    ASSERT_EQ(transport->GetDisplayCode(&code), S_OK);
    EXPECT_EQ(TakeText(code), L"[T1]");
}

TEST_F(LineObjectsTest, ACoefficientLineIsWorthItsTotalWhileCountedAndTighteningOnly)
{
    const auto line = Insert({kZevuLineTypeBase + LT_FACTOR, 0, 1});
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense.dblDirectTotal = 42;
    ThrowIfFailed(line->SetData(&data));
    const auto coefficients = QueryAs<ICoefficient>(line);
    const EXPENSE_FACTOR overhead = Coefficient(SI_OVERHEAD, LF_COMPONENT, 1.1, 1.0);
    const EXPENSE_FACTOR profit = Coefficient(SI_PROFIT, LF_COMPONENT, 1.2, 1.0);
    const EXPENSE_FACTOR tightness = Coefficient(SI_TIGHTNESS, LF_COMPONENT, 1.3, 1.0);
    // A tightness line comes with its coefficient: the line starts here without it.
    coefficients->ClearFactors();
    for (const EXPENSE_FACTOR& factor : {overhead, profit})
        coefficients->AddFactor(&factor);
    const auto factor = QueryAs<IExpFactor>(ObjectOf(line.Get()));
    ASSERT_TRUE(factor);
    line->SetCalcFlags(0, LineFlag::InTotal);

    double value = -1;
    EXPECT_EQ(factor->GetValue(&value, 0), E_INVALIDARG) << "no tightness coefficient";
    EXPECT_EQ(factor->GetValue(nullptr, 0), E_POINTER);
    coefficients->DeleteFactor(1);
    coefficients->AddFactor(&tightness);
    ASSERT_EQ(factor->GetValue(&value, 0), S_OK);
    EXPECT_EQ(value, 42.0);
    line->SetCalcFlags(LineFlag::InTotal, 0);
    EXPECT_EQ(factor->GetValue(&value, 0), E_FAIL) << "a line left out of the total";
}

TEST_F(LineObjectsTest, AResourceLineIsKeyedByItsRatesIdentityAndItsPosition)
{
    const auto rate =
        AddRate(L"A", {Entry(RecordType::Material, L"M", 3)}, {}, {Entry(RecordType::Labour, L"1", 5)});
    ComPtr<IEnumExpMaterials> materials;
    ComPtr<IExpMaterial> material;
    ASSERT_EQ(QueryAs<ISingleExpense>(ObjectOf(rate.Get()))->EnumMaterials(materials.Put()), S_OK);
    ASSERT_EQ(materials->Next(material.Put()), S_OK);
    ComPtr<IEnumExpLabourCosts> labour;
    ComPtr<IExpLabourCost> workers;
    ASSERT_EQ(QueryAs<ISingleExpense>(ObjectOf(rate.Get()))->EnumLabourCosts(labour.Put()), S_OK);
    ASSERT_EQ(labour->Next(workers.Put()), S_OK);

    lineobjects::RESOURCE_LINE_KEY key{MakeGuid("22222222-89AB-CDEF-0123-456789ABCDEF"), 7};
    EXPECT_FALSE(lineobjects::FillResourceLineKey(&key, QueryAs<IExpDataLine>(material).Get()))
        << "a rate without identity";
    EXPECT_EQ(key.guidSync, GUID{});
    EXPECT_EQ(key.iPos, -1);
    EXPECT_FALSE(lineobjects::FillResourceLineKey(&key, nullptr));

    SINGLE_EXPENSE& own = rate->GetData()->Expense;
    own.wcIDFlag = IdentityMarker::First;
    own.guidID = MakeGuid("01234567-89AB-CDEF-0123-456789ABCDEF");
    ASSERT_TRUE(lineobjects::FillResourceLineKey(&key, QueryAs<IExpDataLine>(material).Get()));
    EXPECT_EQ(key.guidSync, own.guidID);
    EXPECT_EQ(key.iPos, 3);
    ASSERT_TRUE(lineobjects::FillResourceLineKey(&key, QueryAs<IExpDataLine>(workers).Get()));
    EXPECT_EQ(key.iPos, 5);
    EXPECT_FALSE(lineobjects::FillResourceLineKey(&key, ObjectOf(rate.Get()).Get()))
        << "a rate has no position";
}

TEST_F(LineObjectsTest, ARatesDirectTotalNetLosesTheUnaccountedMaterialsShownUnderIt)
{
    const auto rate = AddRate(L"A", {Entry(RecordType::Material, L"M2", 1, UM_UNUSED_BASE),
                                     Entry(RecordType::Material, L"M5", 2, UM_EQUIPMENT_BASE),
                                     Entry(RecordType::Material, L"M0", 3, UM_UNUSED)});
    rate->GetData()->Expense.dblDirectTotal = 100;
    // The master's total of a material of a rate is its line's field 6.
    const auto addShown = [&](int position, double total) {
        EXP_MATERIAL2 record{};
        record.iPos = static_cast<int16_t>(position);
        record.liExpenceLineID = rate->GetLineID();
        const auto line = AddRecordLine(LT_RESOURCE, record);
        Field(line.Get(), 6).SetDouble(total);
    };
    addShown(1, 10);
    addShown(2, 20);
    addShown(3, 40);
    AddMaterialLine(L"END");
    addShown(1, 1000); // after the material line: not the rate's any more
    const auto object = ObjectOf(rate.Get());
    const SINGLE_EXPENSE& own = rate->GetData()->Expense;

    double net = 0;
    ASSERT_EQ(lineobjects::CalcRateDirectTotalNet(&net, &table, object.Get(), &own), S_OK);
    EXPECT_EQ(net, 70.0) << "100 less the materials in base prices, 10 and 20";
    SetMasterPropertyInt(&table, Property::SumUnusedMaterials, 1);
    ASSERT_EQ(lineobjects::CalcRateDirectTotalNet(&net, &table, object.Get(), &own), S_OK);
    EXPECT_EQ(net, 30.0) << "and the unaccounted one, 40";
    EXPECT_EQ(lineobjects::CalcRateDirectTotalNet(&net, &table, object.Get(), nullptr), E_FAIL);
    EXPECT_EQ(lineobjects::CalcRateDirectTotalNet(nullptr, &table, object.Get(), &own), E_POINTER);
}

TEST_F(LineObjectsTest, ARecordWrittenIntoALineKeepsTheLinesIdentity)
{
    const auto rate = AddRate(L"A", {});
    SINGLE_EXPENSE& own = rate->GetData()->Expense;
    own.wcIDFlag = IdentityMarker::First;
    own.guidID = MakeGuid("01234567-89AB-CDEF-0123-456789ABCDEF");
    _EXTENDED_DATA given{};
    given.iType = RecordType::Expense;
    std::wcscpy(given.Expense.wcCode, L"NEW");
    given.Expense.wcIDFlag = IdentityMarker::Second;
    ASSERT_EQ(lineobjects::SetLineExpenseData(rate.Get(), &given, lineobjects::RecordKind::Line), S_OK);
    const SINGLE_EXPENSE& written = rate->GetData()->Expense;
    EXPECT_EQ(std::wstring(written.wcCode), L"NEW");
    EXPECT_EQ(written.wcIDFlag, IdentityMarker::First);
    EXPECT_EQ(written.guidID, MakeGuid("01234567-89AB-CDEF-0123-456789ABCDEF"));

    // The records of material and machine lines keep theirs too; a record of the other kind is not the
    // line's.
    const auto material = AddMaterialLine(L"M");
    const auto machineLine = AddMachineLine(L"K");
    auto& ownMaterial = *static_cast<EXP_MATERIAL2*>(material->GetData()->Blocks.pBlocks[LineBlock::Record]);
    auto& ownMachine = *static_cast<EXP_MACHINE2*>(machineLine->GetData()->Blocks.pBlocks[LineBlock::Record]);
    ownMaterial.wcIDFlag = ownMachine.wcIDFlag = IdentityMarker::First;
    ownMaterial.guidID = ownMachine.guidID = MakeGuid("11111111-89AB-CDEF-0123-456789ABCDEF");
    EXP_MATERIAL2 newMaterial{};
    std::wcscpy(newMaterial.wcCode, L"M2");
    newMaterial.dblQuantity = 7;
    newMaterial.wcIDFlag = IdentityMarker::Second;
    EXP_MACHINE2 machine{};
    std::wcscpy(machine.wcCode, L"K2");
    machine.dblMachSalary = 3;
    EXPECT_EQ(lineobjects::SetLineExpenseData(material.Get(), &machine), E_FAIL);
    EXPECT_EQ(lineobjects::SetLineExpenseData(machineLine.Get(), &newMaterial), E_FAIL);
    ASSERT_EQ(lineobjects::SetLineExpenseData(material.Get(), &newMaterial), S_OK);
    ASSERT_EQ(lineobjects::SetLineExpenseData(machineLine.Get(), &machine), S_OK);
    EXPECT_EQ(std::wstring(ownMaterial.wcCode), L"M2");
    EXPECT_EQ(ownMaterial.dblQuantity, 7);
    EXPECT_EQ(std::wstring(ownMachine.wcCode), L"K2");
    EXPECT_EQ(ownMachine.dblMachSalary, 3);
    for (const auto& [marker, guid] : {std::pair{ownMaterial.wcIDFlag, ownMaterial.guidID},
                                       std::pair{ownMachine.wcIDFlag, ownMachine.guidID}}) {
        EXPECT_EQ(marker, IdentityMarker::First);
        EXPECT_EQ(guid, MakeGuid("11111111-89AB-CDEF-0123-456789ABCDEF"));
    }
    double total = 0;
    EXPECT_EQ(lineobjects::GetMachineLineSalaryTotal(&total, &table, material.Get()), E_FAIL);
}

} // namespace
