// The table written into an OLE DB data source of the stand-in provider, as the host hands one over, through
// the module as the host loads it.

#include "common/extended_data.h"
#include "common/text.h"
#include "devhost/host/form_line.h"
#include "devhost/oledb/output_tables.h"
#include "devhost/oledb/test_provider.h"
#include "host/expense_factor.h"
#include "host/line_kinds.h"
#include "host/module_class.h"
#include "host/oledb_output.h"
#include "master/zevu/zevu_line_types.h"
#include "platform/automation.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <clocale>
#include <cwchar>

namespace {

using devhost::OleDbCell;
using testing::ElementsAre;

struct Resource
{
    int type;
    const wchar_t* code;
    double rate;
    double price = 0;
    int used = UM_USED;
};

std::wstring TextOfCell(const OleDbCell& cell)
{
    return std::wstring(reinterpret_cast<const wchar_t*>(cell.bytes.data()),
                        cell.bytes.size() / sizeof(wchar_t));
}

template <class T>
T ValueOfCell(const OleDbCell& cell)
{
    T value{};
    std::memcpy(&value, cell.bytes.data(), sizeof(T));
    return value;
}

class TableOutputTest : public HostTest
{
protected:
    ComPtr<IFormLine> Insert(LINE_TYPE_KEY key) { return form.InsertLine(table, -1, key); }

    TableOutputTest()
    {
        devhost::AddOutputTables(Database());
        session = provider.OpenSession();
        table.SetSectionEx(7, true);
    }

    devhost::OleDbDatabase& Database() { return provider.Database(); }

    /// A rate with its resources; its line's multipliers for wages and machinists' labour hours as given.
    ComPtr<IFormLine> AddRate(const wchar_t* code, double quantity, std::initializer_list<Resource> resources,
                              double salaryFactor = 1.0, double materialFactor = 1.0)
    {
        const auto line = Insert({kZevuLineTypeBase + LT_EXPENSE, 0, 0});
        std::vector<_EXTENDED_DATA> labour;
        std::vector<_EXTENDED_DATA> machines;
        std::vector<_EXTENDED_DATA> materials;
        for (const Resource& resource : resources) {
            _EXTENDED_DATA entry{};
            entry.iType = resource.type;
            if (resource.type == RecordType::Labour) {
                std::wcscpy(entry.Labour.wcCode, resource.code);
                std::wcscpy(entry.Labour.wcName, L"не пишется");
                entry.Labour.dblCost = resource.rate;
                entry.Labour.dblAverageGrade = 3.5;
                labour.push_back(entry);
            } else if (resource.type == RecordType::Machine) {
                std::wcscpy(entry.Machine.wcCode, resource.code);
                std::wcscpy(entry.Machine.wcName, L"Кран");
                std::wcscpy(entry.Machine.wcUnit, L"маш.-ч");
                entry.Machine.dblRate = resource.rate;
                entry.Machine.dblPrice = resource.price;
                machines.push_back(entry);
            } else {
                std::wcscpy(entry.Material.wcCode, resource.code);
                std::wcscpy(entry.Material.wcName, L"Цемент");
                std::wcscpy(entry.Material.wcUnit, L"т");
                entry.Material.dblRate = resource.rate;
                entry.Material.dblPrice = resource.price;
                entry.Material.fUsed = static_cast<uint8_t>(resource.used);
                materials.push_back(entry);
            }
        }
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        SINGLE_EXPENSE& rate = data.Expense;
        std::wcscpy(rate.wcCode, code);
        std::wcscpy(rate.wcName, L"Кладка стен");
        std::wcscpy(rate.wcUnit, L"м3");
        rate.dblDirectCost = 100;
        rate.dblSalary = 20;
        rate.dblMachines = 30;
        rate.dblMachSalary = 4;
        rate.dblQuantity = quantity;
        rate.dblMachLabourCost = 0.25;
        rate.iLabourCount = static_cast<int>(labour.size());
        rate.pLabourCosts = labour.empty() ? nullptr : labour.data();
        rate.iMachineCount = static_cast<int>(machines.size());
        rate.pMachines = machines.empty() ? nullptr : machines.data();
        rate.iMaterialCount = static_cast<int>(materials.size());
        rate.pMaterials = materials.empty() ? nullptr : materials.data();
        ThrowIfFailed(line->SetData(&data));

        EXPENSE_FACTOR factor{};
        factor.cbSize = sizeof(factor);
        factor.dwFlags = LF_COMPONENT;
        factor.dblDir = factor.dblMach = factor.dblMachSal = factor.dblLC = factor.dblMat2 = 1.0;
        factor.dblSal = salaryFactor;
        factor.dblMat = materialFactor;
        factor.dblMachLC = 2.0;
        static_cast<devhost::FormLine*>(line.Get())->AddFactor(&factor);
        // The line's own record: its machinists' labour multiplier.
        factor.dblMachLC = 0.5;
        ThrowIfFailed(line->SetFactorRecord(&factor));
        return line;
    }

    ComPtr<IFormLine> AddMaterialLine(int32_t kind, const wchar_t* code, double quantity, double price)
    {
        const auto line = Insert({kZevuLineTypeBase + kind, 0, 0});
        EXP_MATERIAL2 material{};
        std::wcscpy(material.wcCode, code);
        std::wcscpy(material.wcName, L"Песок");
        std::wcscpy(material.wcUnit, L"м3");
        material.dblQuantity = quantity;
        material.dblPrice = price;
        material.fUsed = UM_USED;
        _EXTENDED_DATA data = MakeBlockData(material);
        ThrowIfFailed(line->SetData(&data));
        return line;
    }

    HRESULT Save(IUnknown* source)
    {
        const auto output = QueryAs<IPersistOleDB>(static_cast<CQVKMaster*>(&table));
        VARIANT formId{};
        formId.vt = VT_I4;
        formId.lVal = 12;
        return output->SaveToDataSource(source, formId, TRUE);
    }
    HRESULT Save() { return Save(session.Get()); }

    /// The statements that wrote rows, without the tables' SELECTs.
    std::vector<std::wstring> Writes()
    {
        std::vector<std::wstring> writes;
        for (const std::wstring& statement : provider.Database().statements) {
            if (statement.find(L"SELECT") == std::wstring::npos)
                writes.push_back(statement);
        }
        return writes;
    }

    const std::vector<std::vector<OleDbCell>>& Rows(const wchar_t* name)
    {
        return Database().Find(name)->rows;
    }

    CQVKMaster& table = AddCostTable();
    devhost::OleDbTestProvider provider;
    ComPtr<IOpenRowset> session;
};

TEST_F(TableOutputTest, WritesRatesTheirResourcesAndMaterialLinesWithTheTablesStatements)
{
    const auto rate = AddRate(L"Е1'-1", 2,
                              {{RecordType::Labour, L"1", 1.5},
                               {RecordType::Labour, L"3", 0.5},
                               {RecordType::Machine, L"МАШ-1", 0.2, 80},
                               {RecordType::Material, L"М'1", 1.1, 125.75, UM_EQUIPMENT}},
                              1.2);
    Insert({kZevuLineTypeBase + LT_TOTAL, 0, 0});
    AddMaterialLine(LT_TRANSPORT, L"ТР-1", 1, 1);
    AddMaterialLine(LT_MATERIAL, L"П-1", 3, 45.5);

    ASSERT_EQ(Save(), S_OK);

    // Without a machinists' labour entry the column takes machines x the record's multiplier, 30 x 0.5.
    EXPECT_THAT(
        Writes(),
        ElementsAre(
            L"INSERT INTO Coeff( CoeffID, DirectCostTotal, SalaryTotal, MachinesTotal, MachSalaryTotal, "
            L"LabourCostTotal, MachLabourCostTotal) VALUES( 1, 1.000000, 1.200000, 1.000000, 1.000000, "
            L"1.000000, "
            L"2.000000);",
            L"INSERT INTO  Expense(FormID, SectionNumber, N, ExpCode, ExpName, Quantity, Unit, DirectCost, "
            L"Salary, "
            L"Machines, MachSalary, Total_DirectCost, Total_Salary, Total_Machines, Total_MachSalary, "
            L"LabourCosts, "
            L"MachLabourCost, Total_LabourCosts, Total_MachLabourCost, CoeffID) VALUES(12, 7, 1, 'Е1''-1', "
            L"'Кладка стен', 2.000000, 'м3', 100.000000, 20.000000, 30.000000, 4.000000, 200.000000, "
            L"40.000000, "
            L"60.000000, 8.000000, 1.500000, 15.000000, 3.000000, 30.000000, 1);",
            L"INSERT INTO Materials(FormID, [Number], N, Code, Rate, Price, Used) VALUES( 12, 7, 1, 'М''1', "
            L"1.100000, 125.000000, 4);",
            L"INSERT INTO Labour(FormID, [Number], N, Code, Rate, Price, AverageGrade)VALUES( 12, 7, 1, '1', "
            L"1.500000, 0.000000, 3.500000);",
            L"INSERT INTO Labour(FormID, [Number], N, Code, Rate, Price, AverageGrade)VALUES( 12, 7, 1, '3', "
            L"0.500000, 0.000000, 3.500000);",
            L"INSERT INTO Machines(FormID, [Number], N, Code, Rate, Price)VALUES( 12, 7, 1, 'МАШ-1', "
            L"0.200000, "
            L"80.000000);",
            L"INSERT INTO ExtMaterials( FormID, [Number], N, Code, Quantity, Price, [Used]) VALUES( 12, 7, "
            L"2, "
            L"'П-1', 3.000000, 45.500000, 1);"));

    EXPECT_EQ(TextOfCell(Rows(L"Expense")[0][3]), L"Е1'-1") << "the quote is stored as it is";
    EXPECT_EQ(rate->GetData()->Expense.dblMachLabourCost, 0.25) << "the line's own record is left alone";

    const auto& resources = Rows(L"ResourseDesc");
    ASSERT_EQ(resources.size(), 5u);
    EXPECT_EQ(TextOfCell(resources[0][0]), L"М'1");
    EXPECT_EQ(TextOfCell(resources[1][1]), L"Трудозатраты рабочих-строителей");
    EXPECT_EQ(TextOfCell(resources[1][2]), L"чел.-ч.");
    EXPECT_EQ(TextOfCell(resources[2][0]), L"3");
    EXPECT_EQ(TextOfCell(resources[2][1]), L"") << "labour of another code has no description";
    EXPECT_EQ(TextOfCell(resources[4][0]), L"П-1");
    EXPECT_EQ(Database().liveRowsets, 0);
}

TEST_F(TableOutputTest, WritesASectionOfMinusOneUnsignedAndUpdatesAKnownResource)
{
    table.SetSectionEx(-1, true);
    AddMaterialLine(LT_MATERIAL, L"П'1", 1, 2);
    AddMaterialLine(LT_MATERIAL, L"П'1", 1, 2);

    ASSERT_EQ(Save(), S_OK);

    EXPECT_THAT(Writes(),
                ElementsAre(L"INSERT INTO ExtMaterials( FormID, [Number], N, Code, Quantity, Price, [Used]) "
                            L"VALUES( 12, 4294967295, 1, 'П''1', 1.000000, 2.000000, 1);",
                            L"UPDATE ResourseDesc SET Description = 'Песок', Unit = 'м3' WHERE Code = 'П''1'",
                            L"INSERT INTO ExtMaterials( FormID, [Number], N, Code, Quantity, Price, [Used]) "
                            L"VALUES( 12, 4294967295, 2, 'П''1', 1.000000, 2.000000, 1);"));
}

TEST_F(TableOutputTest, AMaterialLineOfAnOlderRecordWritesOnlyWhatItHolds)
{
    // The oldest material lines hold the 681 bytes of a rate's material: no quantity.
    EXPENSE_MATERIAL oldest{};
    std::wcscpy(oldest.wcCode, L"П-СТ");
    std::wcscpy(oldest.wcName, L"Щебень");
    std::wcscpy(oldest.wcUnit, L"м3");
    oldest.dblPrice = 45.5;
    oldest.fUsed = UM_UNUSED_BASE;
    // A damaged one holds less than that.
    const char damaged[40] = {};
    for (const auto& [record, size] : {std::pair<const void*, int>{&oldest, sizeof(oldest)}, {damaged, 40}}) {
        const auto line = Insert({kZevuLineTypeBase + LT_MATERIAL, 0, 0});
        const _EXTENDED_DATA data = MakeBlockData(const_cast<void*>(record), size);
        ThrowIfFailed(line->SetData(&data));
    }
    AddMaterialLine(LT_MATERIAL, L"П-1", 3, 2);

    ASSERT_EQ(Save(), S_OK);

    EXPECT_THAT(Writes(),
                ElementsAre(L"INSERT INTO ExtMaterials( FormID, [Number], N, Code, Quantity, Price, [Used]) "
                            L"VALUES( 12, 7, 1, 'П-СТ', 0.000000, 45.500000, 2);",
                            L"INSERT INTO ExtMaterials( FormID, [Number], N, Code, Quantity, Price, [Used]) "
                            L"VALUES( 12, 7, 2, 'П-1', 3.000000, 2.000000, 1);"));
    ASSERT_EQ(Rows(L"ResourseDesc").size(), 2u);
    EXPECT_EQ(TextOfCell(Rows(L"ResourseDesc")[0][1]), L"Щебень");
}

TEST_F(TableOutputTest, NumbersKeepTheirPointWhereTheRunTimeWritesAComma)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "Russian_Russia.1251") && !std::setlocale(LC_NUMERIC, "ru-RU"))
        GTEST_SKIP() << "the run time has no Russian locale";
    if (StrFormat("%f", 1.5).find(',') == std::string::npos) {
        std::setlocale(LC_NUMERIC, before.c_str());
        GTEST_SKIP() << "the run time writes a point in that locale too";
    }
    AddMaterialLine(LT_MATERIAL, L"П-1", 1.5, 2.25);
    const HRESULT saved = Save();
    std::setlocale(LC_NUMERIC, before.c_str());

    ASSERT_EQ(saved, S_OK);
    EXPECT_THAT(Writes(),
                ElementsAre(L"INSERT INTO ExtMaterials( FormID, [Number], N, Code, Quantity, Price, [Used]) "
                            L"VALUES( 12, 7, 1, 'П-1', 1.500000, 2.250000, 1);"));
}

TEST_F(TableOutputTest, RatesOfEqualMultipliersShareACoeffRowThoughTheRowSetDoesNotShowIt)
{
    // Rows 1, 2 and 4 are there already and match no rate.
    for (LONG id : {1, 2, 4}) {
        std::vector<OleDbCell> row{OleDbCell::Of(id)};
        for (int i = 0; i < 6; ++i)
            row.push_back(OleDbCell::Of(9.0));
        Database().Find(L"Coeff")->rows.push_back(row);
    }
    AddRate(L"A", 1, {});
    AddRate(L"B", 1, {}, 1.0, 1.7); // differs only in the materials multiplier, which has no column
    AddRate(L"C", 1, {}, 1.3);

    ASSERT_EQ(Save(), S_OK);

    const auto& rates = Rows(L"Expense");
    ASSERT_EQ(rates.size(), 3u);
    EXPECT_EQ(ValueOfCell<LONG>(rates[0][19]), 3);
    EXPECT_EQ(ValueOfCell<LONG>(rates[1][19]), 3);
    EXPECT_EQ(ValueOfCell<LONG>(rates[2][19]), 5);
    EXPECT_EQ(Rows(L"Coeff").size(), 5u);
}

TEST_F(TableOutputTest, AFailedInsertDropsOnlyItsRowsAndIsAnsweredAtTheEnd)
{
    AddRate(L"BAD", 1, {{RecordType::Material, L"M1", 1}});
    AddRate(L"GOOD", 1, {{RecordType::Material, L"M2", 1}});
    AddMaterialLine(LT_MATERIAL, L"LOST", 1, 1);
    AddMaterialLine(LT_MATERIAL, L"KEPT", 1, 1);
    Database().FailStatements(L"'BAD'", E_FAIL);
    Database().FailStatements(L"'LOST'", E_FAIL);

    EXPECT_EQ(Save(), E_FAIL);

    const auto& rates = Rows(L"Expense");
    ASSERT_EQ(rates.size(), 1u);
    EXPECT_EQ(ValueOfCell<LONG>(rates[0][2]), 1) << "the failed rate's number is taken by the next";
    ASSERT_EQ(Rows(L"Materials").size(), 1u);
    EXPECT_EQ(TextOfCell(Rows(L"Materials")[0][3]), L"M2");
    const auto& lines = Rows(L"ExtMaterials");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(ValueOfCell<LONG>(lines[0][2]), 3) << "a failed material line keeps its number";
}

TEST_F(TableOutputTest, RefusesWhatIsNoSessionAndWritesNothingForAnEmptyTableOrAMissingTable)
{
    const auto output = QueryAs<IPersistOleDB>(static_cast<CQVKMaster*>(&table));
    VARIANT wrongType{};
    wrongType.vt = VT_I2;
    EXPECT_EQ(output->SaveToDataSource(session.Get(), wrongType, TRUE), E_INVALIDARG);
    EXPECT_EQ(Save(nullptr), E_INVALIDARG);
    EXPECT_EQ(Save(QueryAs<IUnknown>(document).Get()), E_INVALIDARG) << "no IOpenRowset";
    EXPECT_TRUE(Database().statements.empty());

    EXPECT_EQ(Save(), E_FAIL) << "a table without lines";
    EXPECT_EQ(Database().statements.size(), 7u) << "only the tables were opened";
    using Required = std::map<DBPROPID, LONG>;
    EXPECT_EQ(Database().commandProperties,
              (Required{{DBPROP_IConnectionPointContainer, -1},
                        {DBPROP_IRowsetChange, -1},
                        {DBPROP_UPDATABILITY, DBPROPVAL_UP_INSERT | DBPROPVAL_UP_DELETE}}))
        << "a table is opened for rows to be added and heard of";

    AddRate(L"A", 1, {});
    Database().tables.erase(Database().tables.begin() + 4); // Labour
    EXPECT_TRUE(FAILED(Save()));
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(Database().liveRowsets, 0);

    CLSID classId{};
    EXPECT_EQ(output->GetClassID(&classId), S_OK);
    EXPECT_EQ(classId, CLSID_ExpenseTabrelon);
    EXPECT_EQ(output->PrepareDataSource(nullptr), S_OK);
    EXPECT_EQ(output->LoadFromDataSource(nullptr, wrongType), E_NOTIMPL);
}

/// Hears row-set notifications and answers as it is told; it may unadvise a cookie when it hears one.
class Listener : public ComObject<IRowsetNotify>
{
public:
    HRESULT STDMETHODCALLTYPE OnFieldChange(IRowset*, HROW, DBORDINAL, DBORDINAL[], DBREASON, DBEVENTPHASE,
                                            BOOL) override
    {
        return Heard();
    }
    HRESULT STDMETHODCALLTYPE OnRowChange(IRowset*, DBCOUNTITEM, const HROW[], DBREASON, DBEVENTPHASE,
                                          BOOL) override
    {
        return Heard();
    }
    HRESULT STDMETHODCALLTYPE OnRowsetChange(IRowset*, DBREASON, DBEVENTPHASE, BOOL) override
    {
        return Heard();
    }

    HRESULT answer = S_OK;
    int heard = 0;
    IPersistOleDB* unadviseFrom = nullptr;
    DWORD unadvise = 0;

private:
    HRESULT Heard()
    {
        ++heard;
        if (unadviseFrom)
            unadviseFrom->Unadvise(std::exchange(unadvise, 0));
        return answer;
    }
};

TEST_F(TableOutputTest, HandsOutCookiesInOrderAndForwardsToEverySink)
{
    const auto output = QueryAs<IPersistOleDB>(static_cast<CQVKMaster*>(&table));
    const auto notify = QueryAs<IRowsetNotify>(output);
    ASSERT_TRUE(notify);
    const auto first = MakeCom<Listener>();
    const auto second = MakeCom<Listener>();
    DWORD cookie = 99;
    EXPECT_EQ(output->Advise(first.Get(), nullptr), E_POINTER);
    EXPECT_EQ(output->Advise(nullptr, &cookie), E_INVALIDARG);
    EXPECT_EQ(output->Advise(QueryAs<IUnknown>(document).Get(), &cookie), E_INVALIDARG) << "no IRowsetNotify";
    EXPECT_EQ(cookie, 99u);

    DWORD one = 0, two = 0, three = 0;
    ASSERT_EQ(output->Advise(first.Get(), &one), S_OK);
    ASSERT_EQ(output->Advise(second.Get(), &two), S_OK);
    EXPECT_EQ(one, 1u);
    EXPECT_EQ(two, 2u);
    EXPECT_EQ(output->Unadvise(one), S_OK);
    EXPECT_EQ(output->Unadvise(one), OLE_E_NOCONNECTION);
    EXPECT_EQ(output->Unadvise(0), OLE_E_NOCONNECTION);
    ASSERT_EQ(output->Advise(first.Get(), &three), S_OK);
    EXPECT_EQ(three, 3u) << "only the largest cookie is reused";
    EXPECT_EQ(output->Unadvise(three), S_OK);
    ASSERT_EQ(output->Advise(first.Get(), &three), S_OK);
    EXPECT_EQ(three, 3u);

    second->answer = S_FALSE;
    EXPECT_EQ(notify->OnRowChange(nullptr, 0, nullptr, DBREASON_ROW_INSERT, DBEVENTPHASE_OKTODO, FALSE),
              S_FALSE);
    EXPECT_EQ(first->heard, 1);
    EXPECT_EQ(second->heard, 1);

    // The first sink heard takes the other one out while the notification goes round.
    second->answer = S_OK;
    second->unadviseFrom = output.Get();
    second->unadvise = three;
    EXPECT_EQ(notify->OnRowsetChange(nullptr, DBREASON_ROWSET_CHANGED, DBEVENTPHASE_DIDEVENT, TRUE), S_OK);
    EXPECT_EQ(first->heard, 2) << "it was called, held by the walk";
    EXPECT_EQ(output->Unadvise(three), OLE_E_NOCONNECTION);

    AddMaterialLine(LT_MATERIAL, L"П-1", 1, 2);
    second->unadviseFrom = nullptr;
    ASSERT_EQ(Save(), S_OK);
    EXPECT_THAT(Writes(),
                ElementsAre(L"INSERT INTO ExtMaterials( FormID, [Number], N, Code, Quantity, Price, "
                            L"[Used]) VALUES( 12, 7, 1, 'П-1', 1.000000, 2.000000, 1);"));
    EXPECT_EQ(Database().commandProperties,
              (std::map<DBPROPID, LONG>{
                  {DBPROP_IRowsetChange, -1},
                  {DBPROP_UPDATABILITY, DBPROPVAL_UP_CHANGE | DBPROPVAL_UP_INSERT | DBPROPVAL_UP_DELETE}}));
    EXPECT_GT(second->heard, 2) << "the dictionary's row set told of its new row";
    const int heard = second->heard;
    EXPECT_EQ(output->Unadvise(two), S_OK);
    ASSERT_EQ(Save(), S_OK);
    EXPECT_EQ(second->heard, heard);
}

} // namespace
