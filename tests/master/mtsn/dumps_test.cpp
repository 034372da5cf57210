// The test regime's dumps of the rows of an MTSN rate.

#include "devhost/host/test_log.h"
#include "master/mtsn/regional_line_kinds.h"
#include "master/testregime/line_dumps.h"
#include "tests/master/mtsn/mtsn_table.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using testing::Not;

class DumpsTest : public MtsnTableTest
{
protected:
    DumpsTest()
    {
        master->RecalcState().testLog = log;
        Insert(LT_EXPENSE, 2);
        FindComponentData(At(1))->dblCorrection = 1.5;
    }

    void TearDown() override
    {
        master->RecalcState().testLog = nullptr;
        MtsnTableTest::TearDown();
    }

    std::wstring Dump(int32_t lineOptions)
    {
        master->RecalcState().test.lineOptions = lineOptions;
        log->text.clear();
        DumpLinesData(*master, &tester, kDumpLinesRequest);
        return log->text;
    }

    ComPtr<devhost::TestLog> log = MakeCom<devhost::TestLog>();
    int tester = 0;
};

TEST_F(DumpsTest, TheRowsOfARateShowTheirBlocksAsTheOptionsAsk)
{
    const std::wstring headers = Dump(LineDump::Lines);
    EXPECT_THAT(headers, HasSubstr(L"ID строки = " + std::to_wstring(At(1)->GetLineID()) +
                                   L". Ресурс компонент: Зарплата"));
    EXPECT_THAT(headers, HasSubstr(L"Ресурс компонент: Зарплата машинистов"));
    EXPECT_THAT(headers, HasSubstr(L"Ресурс накладных."));
    EXPECT_THAT(headers, HasSubstr(L"Ресурс плановых."));
    EXPECT_THAT(headers, Not(HasSubstr(L"Структура COMPONENT_DATA:")));

    const std::wstring blocks = Dump(LineDump::Lines | 0x40000 | 0x20000);
    EXPECT_THAT(blocks, HasSubstr(L"Структура COMPONENT_DATA:"));
    EXPECT_THAT(blocks,
                HasSubstr(L"dblCorrection = 1.500000, dblWinterRise = 1.000000, dblCommon = 1.000000"));
    EXPECT_THAT(blocks, HasSubstr(L"Структура COST_PROFIT_DATA:"));
    EXPECT_THAT(blocks, HasSubstr(L"dblCoefficient = 0.910000, dblTotal = 0.000000"));
    EXPECT_THAT(blocks, HasSubstr(L"НР от з.п. машинистов"));
}

TEST_F(DumpsTest, AComponentOfAnUnknownVariantSaysSo)
{
    const auto odd = MakeCom<devhost::FormLine>();
    odd->InitLine(kBase + LT_COMPONENT, 0, 5, -1);
    EXPECT_TRUE(master->DumpComponentLine(odd.Get(), 0));
    EXPECT_THAT(log->text, HasSubstr(L"Ресурс компонент: Неизвестный тип."));
    EXPECT_FALSE(master->TraceComponentData(nullptr));
}

TEST_F(DumpsTest, TheSpecialLinesOfTheRegionalMasterAreNamedByTheirKind)
{
    const auto dump = [&](int32_t kind, bool universal) {
        const auto line = MakeCom<devhost::FormLine>();
        line->InitLine(kBase + kind, 0, 0, -1);
        log->text.clear();
        EXPECT_TRUE(universal ? master->DumpUniversalLine(line.Get(), 0)
                              : master->DumpSpecialResourceLine(line.Get(), 0));
        const std::wstring prefix = L"ID строки = " + std::to_wstring(line->GetLineID()) + L". ";
        return log->text.starts_with(prefix) ? log->text.substr(prefix.size()) : log->text;
    };
    // The two universal lines, then the special resources, by kind from the wages with overhead and profit.
    const std::wstring names[] = {
        L"Строка зарплата с НР и СП.",
        L"Строка экспл. машин с НР и СП от ЗПМ.",
        L"Выемка грунта.",
        L"Масса мусора.",
        L"Прочие материалы.",
        L"Прочие машины.",
        L"Масса оборудования.",
        L"Строка прочие.",
    };
    for (int32_t kind = LT_SALARY_UNIVERSAL; kind <= LT_OTHERS; ++kind)
        EXPECT_EQ(dump(kind, kind <= LT_MACHINES_UNIVERSAL), names[kind - LT_SALARY_UNIVERSAL]) << kind;
    // A line of another kind takes the dump's own name.
    EXPECT_EQ(dump(LT_COMPONENT, true), L"Универсальный компонент.");
    EXPECT_EQ(dump(LT_COMPONENT, false), L"Специальный ресурс МТСН.");
}

TEST_F(DumpsTest, WithoutTheirBlocksTheRowsShowTheirHeaderAndWhenAskedTheLineType)
{
    using Dump = bool (CExpenseMasterMTSNNew::*)(IFormLine*, int32_t);
    // Without their blocks a component and an overhead row close with a blank line, the others do not.
    const struct
    {
        int32_t kind;
        int32_t variant;
        Dump dump;
        std::wstring header;
        std::wstring end;
    } rows[] = {
        {LT_COMPONENT, 2, &CExpenseMasterMTSNNew::DumpComponentLine, L"Ресурс компонент: Зарплата машинистов",
         L" "},
        {LT_COST, 1, &CExpenseMasterMTSNNew::DumpCostLine, L"Ресурс накладных.", L" "},
        {LT_PROFIT, 0, &CExpenseMasterMTSNNew::DumpProfitLine, L"Ресурс плановых.", L""},
        {LT_COST_PROFIT, 1, &CExpenseMasterMTSNNew::DumpCostProfitLine, L"Ресурс накладных-плановых.", L""},
        {LT_MACHINES_UNIVERSAL, 0, &CExpenseMasterMTSNNew::DumpUniversalLine,
         L"Строка экспл. машин с НР и СП от ЗПМ.", L""},
        {LT_DEBRIS_MASS, 0, &CExpenseMasterMTSNNew::DumpSpecialResourceLine, L"Масса мусора.", L""},
    };
    for (const auto& row : rows) {
        const auto line = MakeCom<devhost::FormLine>();
        line->InitLine(kBase + row.kind, 0, row.variant, -1);
        const auto dump = [&](int32_t options) {
            log->text.clear();
            EXPECT_TRUE(((*master).*row.dump)(line.Get(), options)) << row.kind;
            return log->text;
        };
        const std::wstring header = L"ID строки = " + std::to_wstring(line->GetLineID()) + L". " + row.header;
        EXPECT_EQ(dump(0), header + row.end) << row.kind;
        // The type id is the master's base and the kind; the variant is the line's own.
        const std::wstring type = L"\nТип строки: " + std::to_wstring(kBase + row.kind) + L", вариант " +
                                  std::to_wstring(row.variant);
        EXPECT_EQ(dump(0x2000), header + type + row.end) << row.kind;
    }
}

TEST_F(DumpsTest, OrdinaryLinesShowTheComponentsTheyKeepAfterTheirRecord)
{
    const auto material = Insert(LT_MATERIAL, 1);
    FindComponentDataSecond(material.Get())->dblCommon = 2.5;
    const std::wstring text = Dump(LineDump::Lines);
    const std::size_t record = text.find(L"Материал, строка " + std::to_wstring(material->GetLineID()));
    ASSERT_NE(record, std::wstring::npos);
    EXPECT_NE(text.find(L"dblCorrection = 1.000000, dblWinterRise = 1.000000, dblCommon = 2.500000", record),
              std::wstring::npos);

    // The labour of the rate: its component, then the block that names the rate.
    IFormLine* labour = nullptr;
    for (IFormLine* line : master->Lines().Ordered())
        if (LineKeyOf(line).iTypeID == kBase + LT_LABOUR_RESOURCE)
            labour = line;
    ASSERT_NE(labour, nullptr);
    log->text.clear();
    EXPECT_TRUE(master->DumpLabourResourceDetails(labour));
    const std::size_t component = log->text.find(L"Структура COMPONENT_DATA:");
    EXPECT_NE(component, std::wstring::npos);
    EXPECT_NE(log->text.find(L"Структура COST_PROFIT_DATA:", component), std::wstring::npos);

    // A line without the block shows nothing of it.
    log->text.clear();
    EXPECT_FALSE(master->DumpMaterialResourceDetails(At(0)));
    EXPECT_FALSE(master->DumpReturnMaterialResourceDetails(material.Get()));
    EXPECT_FALSE(master->DumpLabourResourceDetails(material.Get()));
    EXPECT_TRUE(log->text.empty());
}

} // namespace
