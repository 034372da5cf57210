// A tester of the built-in test regime has the table write its lines' data into the test log: which lines and
// which of their data, as the test setting "LineOptions" asks.

#include "common/extended_data.h"
#include "common/host_records.h"
#include "common/text.h"
#include "devhost/host/test_log.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/line_records.h"
#include "master/testregime/line_dumps.h"
#include "master/jobkinds/factor_records.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

class LineDumpsTest : public InProcessMasterTest
{
protected:
    LineDumpsTest()
    {
        master->RecalcState().testLog = log;
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, L"01-01-001-01");
        CopyText(data.Expense.wcName, L"Разработка грунта");
        data.Expense.dblQuantity = 2.5;
        data.Expense.dblDirectTotal = 1200.0;
        rate = Add(LT_EXPENSE, &data);
        for (const auto& [type, k] : {std::pair{SI_WINTER, 1.05}, std::pair{SI_OVERHEAD, 0.9}}) {
            EXPENSE_FACTOR factor = MakeFactorReadDefaults();
            factor.iType = type;
            factor.dblDir = k;
            rate->AddFactor(&factor);
        }
        JOBKIND_RECORD earth = NoJobKind();
        earth.iID = 51;
        CopyText(earth.wcName, L"Земляные работы");
        rate->SetIndexingJobKind(&earth);
    }

    void TearDown() override
    {
        master->RecalcState().testLog = nullptr;
        InProcessMasterTest::TearDown();
    }

    bool Dump(int32_t lineOptions, int32_t flags = kDumpLinesRequest)
    {
        master->RecalcState().test.lineOptions = lineOptions;
        log->text.clear();
        return DumpLinesData(*master, &tester, flags);
    }

    /// The header of the block with the master's identity.
    std::wstring Header() const { return master->FormatIdentity() + L" Отображение внутренних данных строк"; }

    ComPtr<devhost::TestLog> log = MakeCom<devhost::TestLog>();
    int tester = 0;
    ComPtr<devhost::FormLine> rate;
};

} // namespace

TEST_F(LineDumpsTest, RateGivesItsRecordItsCoefficientsAndItsJobKindsInThisOrder)
{
    ASSERT_TRUE(Dump(0x61));
    const std::wstring& text = log->text;
    const size_t begin = text.find(L"Вход в блок. " + Header());
    const size_t record = text.find(StrFormat(L"Расценка, строка %d: 01-01-001-01 Разработка грунта, "
                                              L"количество 2.5, прямые затраты 1200",
                                              rate->GetLineID()));
    const size_t count = text.find(L"\n\n Число коэффициентов: 2");
    const size_t first = text.find(StrFormat(L"\n0. Тип %d,", SI_WINTER));
    const size_t second = text.find(StrFormat(L"\n1. Тип %d,", SI_OVERHEAD));
    const size_t jobKinds = text.find(L"Вид работ для индексации: 51 Земляные работы");
    const size_t end = text.find(L"Выход из блока. " + Header());
    const size_t places[] = {begin, record, count, first, second, jobKinds, end};
    for (size_t i = 0; i < std::size(places); ++i) {
        ASSERT_NE(places[i], std::wstring::npos) << i << " in " << ToAnsi(text);
        if (i > 0) {
            EXPECT_LT(places[i - 1], places[i]) << i;
        }
    }
    EXPECT_THAT(ToAnsi(text), HasSubstr("dir = 1.05")) << "the winter coefficient's multiplier";
}

TEST_F(LineDumpsTest, OnlyTheBlockWithoutTheLinesBitOrWithoutTheRequest)
{
    const std::wstring empty =
        L"\n\n\nВход в блок. " + Header() + L"\n\n" + L"\n\nВыход из блока. " + Header() + L"\n\n\n";
    EXPECT_TRUE(Dump(0x20)) << "the walk runs, but dumps nothing without 0x1";
    EXPECT_EQ(log->text, empty);
    EXPECT_FALSE(Dump(0x61, 0));
    EXPECT_EQ(log->text, empty);
    EXPECT_FALSE(Dump(0, kDumpLinesRequest));
    EXPECT_EQ(log->text, empty);

    log->text.clear();
    EXPECT_FALSE(DumpLinesData(*master, nullptr, kDumpLinesRequest)) << "no target";
    EXPECT_FALSE(DumpLineFactors(*master, rate.Get(), nullptr));
    EXPECT_EQ(log->text, L"");
    master->RecalcState().testLog = nullptr;
    EXPECT_FALSE(DumpLinesData(*master, &tester, kDumpLinesRequest)) << "no test log";
    EXPECT_FALSE(DumpLineFactors(*master, rate.Get(), &tester));
}

TEST_F(LineDumpsTest, EachResourceKindHasItsOwnBit)
{
    EXP_MATERIAL2 material{};
    CopyText(material.wcCode, L"101-0001");
    CopyText(material.wcName, L"Вода");
    material.dblPrice = 9.5;
    LabourCost labour{};
    CopyText(labour.wcCode, L"1-100-20");
    CopyText(labour.wcName, L"Рабочий");
    labour.dblPrice = 300.0;
    const _EXTENDED_DATA materialData = MakeBlockData(material);
    const _EXTENDED_DATA labourData = MakeBlockData(labour);
    const auto materialLine = Add(LT_MATERIAL, &materialData);
    const auto materialResource = Add(LT_RESOURCE, &materialData);
    const auto labourResource = Add(LT_LABOUR_RESOURCE, &labourData);

    const struct
    {
        int32_t options;
        bool materialLine;
        bool materialResource;
        bool labourResource;
    } cases[] = {
        {0x1, true, false, false},
        {0x81, true, true, false},
        {0x201, true, false, true},
        {0x280, false, false, false},
    };
    for (const auto& expected : cases) {
        ASSERT_TRUE(Dump(expected.options));
        const std::string text = ToAnsi(log->text);
        const auto shows = [&](const wchar_t* label, IFormLine* line, bool wanted) {
            const std::string line_text = ToAnsi(StrFormat(L"%s, строка %d: ", label, line->GetLineID()));
            EXPECT_EQ(text.find(line_text) != std::string::npos, wanted)
                << ToAnsi(label) << " with options " << expected.options << " in " << text;
        };
        shows(L"Материал", materialLine.Get(), expected.materialLine);
        shows(L"Материал расценки", materialResource.Get(), expected.materialResource);
        shows(L"Затраты труда рабочих", labourResource.Get(), expected.labourResource);
    }
    ASSERT_TRUE(Dump(0x81));
    EXPECT_THAT(ToAnsi(log->text),
                HasSubstr(ToAnsi(StrFormat(L"Материал расценки, строка %d: 101-0001 Вода, цена 9.5",
                                           materialResource->GetLineID()))));
    EXPECT_THAT(ToAnsi(log->text), Not(HasSubstr("Вид работ"))) << "job kinds only with 0x40";
}
