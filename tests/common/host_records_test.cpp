#include "common/host_records.h"
#include "common/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

template <class Record>
Record Garbage()
{
    Record record;
    std::memset(&record, 0xCC, sizeof record);
    return record;
}

template <class Record>
bool IsZeroFrom(const Record& record, std::size_t offset)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    return std::all_of(bytes + offset, bytes + sizeof record, [](unsigned char b) { return b == 0; });
}

TEST(HostRecordsTest, NoJobKindIsMinusOneOfTypeOneWithItsName)
{
    JOBKIND_RECORD record = Garbage<JOBKIND_RECORD>();
    ClearJobKind(record);
    EXPECT_EQ(record.iID, -1);
    EXPECT_EQ(record.iType, 1);
    EXPECT_EQ(TextOf(record.wcName), L"<Нет вида работ>");
    EXPECT_TRUE(IsZeroFrom(record, offsetof(JOBKIND_RECORD, wcName) + 16 * sizeof(wchar_t)));
    const JOBKIND_RECORD none = NoJobKind();
    EXPECT_EQ(std::memcmp(&record, &none, sizeof record), 0);
}

TEST(HostRecordsTest, ExtraDataIsCopiedThroughItsPointers)
{
    LINE_EXTRA_DATA cleared = Garbage<LINE_EXTRA_DATA>();
    ClearLineExtraData(cleared);
    EXPECT_EQ(cleared.pSubContractor, &cleared.SubContractor);
    EXPECT_EQ(cleared.pJobCharacter, &cleared.JobCharacter);
    EXPECT_EQ(cleared.cbSubContractor, 1044);
    EXPECT_EQ(cleared.cbJobCharacter, 1036);
    EXPECT_EQ(TextOf(cleared.SubContractor.wcName), L"<нет>");
    EXPECT_EQ(TextOf(cleared.JobCharacter.wcName), L"<нет>");
    EXPECT_EQ(cleared.SubContractor.dblValue, 0.0);

    // A source whose records lie elsewhere.
    SUBCONTRACTOR_DATA subContractor{};
    CopyText(subContractor.wcName, L"ООО Стройка");
    subContractor.dblValue = 12.5;
    JOB_CHARACTER_DATA jobCharacter{};
    CopyText(jobCharacter.wcName, L"Ночные работы");
    LINE_EXTRA_DATA source{};
    source.pSubContractor = &subContractor;
    source.pJobCharacter = &jobCharacter;

    LINE_EXTRA_DATA target = Garbage<LINE_EXTRA_DATA>();
    AssignLineExtraData(target, source);
    EXPECT_EQ(target.pSubContractor, &target.SubContractor);
    EXPECT_EQ(TextOf(target.SubContractor.wcName), L"ООО Стройка");
    EXPECT_EQ(target.SubContractor.dblValue, 12.5);
    EXPECT_EQ(TextOf(target.JobCharacter.wcName), L"Ночные работы");

    source.pJobCharacter = nullptr;
    AssignLineExtraData(target, source);
    EXPECT_EQ(TextOf(target.SubContractor.wcName), L"<нет>");

    AssignLineExtraData(cleared, cleared);
    EXPECT_EQ(TextOf(cleared.JobCharacter.wcName), L"<нет>");
}

TEST(HostRecordsTest, ClearedEntriesAreMinusOneAndZeros)
{
    RESOURCE_ENTRY entry = Garbage<RESOURCE_ENTRY>();
    ClearResourceEntry(entry);
    EXPECT_EQ(entry.iID, -1);
    EXPECT_TRUE(IsZeroFrom(entry, sizeof entry.iID));

    // The padding is stored with the entry, so it must not carry what the memory held before.
    EXPRES_ITEM machine = Garbage<EXPRES_ITEM>();
    ClearMachineAux(machine);
    EXPECT_EQ(machine.iPos, -1);
    EXPECT_TRUE(IsZeroFrom(machine, sizeof machine.iPos));
}

TEST(HostRecordsTest, CoefficientVectorsGrowWithZeroRecords)
{
    const EXPENSE_FACTOR neutral = MakeNeutralFactor();
    EXPECT_EQ(neutral.cbSize, 801);
    EXPECT_EQ(neutral.dblDir, 1.0);
    EXPECT_EQ(neutral.dblMat2, 1.0);
    EXPECT_EQ(neutral.iType, SI_NONE);

    std::vector<EXPENSE_FACTOR> factors(1, neutral);
    ResizeFactorVector(factors, 3);
    ASSERT_EQ(factors.size(), 3u);
    EXPECT_EQ(factors[0].dblDir, 1.0);
    EXPECT_TRUE(IsZeroFrom(factors[2], 0));
    ResizeFactorVector(factors, 0);
    EXPECT_TRUE(factors.empty());
}

TEST(HostRecordsTest, BstrArraysAreFreedWhole)
{
    CountedArray<BSTR> texts{};
    AllocCountedPtrArray(texts, 3);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2], nullptr);
    texts[0] = SysAllocString(L"Кирпич");
    texts[1] = SysAllocString(L"Цемент");
    FreeBstrArray(texts);
    EXPECT_EQ(texts.items, nullptr);
    EXPECT_EQ(texts.count, 3);
    FreeBstrArray(texts);
}

TEST(HostRecordsTest, CorrectionFactorsAreOrderedByTheirNamesCodeByCode)
{
    std::vector<_FACTORKZCALC> factors(3);
    CopyText(factors[0].wcCorrectFactor, L"Б");
    CopyText(factors[1].wcCorrectFactor, L"Z");
    CopyText(factors[2].wcCorrectFactor, L"");
    std::sort(factors.begin(), factors.end(), FactorKzLess());
    EXPECT_EQ(TextOf(factors[0].wcCorrectFactor), L"");
    EXPECT_EQ(TextOf(factors[1].wcCorrectFactor), L"Z");
    EXPECT_EQ(TextOf(factors[2].wcCorrectFactor), L"Б");
    EXPECT_TRUE(FactorKzLess()(&factors[1], &factors[2]));
    EXPECT_FALSE(FactorKzLess()(&factors[2], &factors[1]));
}

TEST(HostRecordsTest, ExchangedResourcesFillTheRecordsOfARate)
{
    ARPS_RESOURCE source{};
    source.bstrCode = SysAllocString(std::wstring(30, L'1').c_str());
    source.bstrUnit = SysAllocString(L"м3");
    source.bstrName = SysAllocString(L"Бетон тяжелый");
    source.dblNorm = 1.02;
    source.dblPrice = 560.5;

    EXPENSE_MACHINE machine{};
    machine.iPos = 4;
    FillResourceEntryFromResource(source, machine);
    EXPECT_EQ(TextOf(machine.wcCode), std::wstring(19, L'1'));
    EXPECT_EQ(TextOf(machine.wcUnit), L"м3");
    EXPECT_EQ(TextOf(machine.wcName), L"Бетон тяжелый");
    EXPECT_EQ(machine.dblRate, 1.02);
    EXPECT_EQ(machine.dblPrice, 560.5);
    EXPECT_EQ(machine.iPos, 4);

    EXPENSE_MATERIAL material{};
    material.fUsed = UM_BACK;
    FillResourceEntryFromResource(source, material);
    EXPECT_EQ(TextOf(material.wcName), L"Бетон тяжелый");
    EXPECT_EQ(material.fUsed, UM_BACK);

    ReleaseExchangeRecord(source);
    EXPECT_EQ(source.bstrCode, nullptr);
    EXPECT_EQ(source.bstrName, nullptr);

    ARPS_POSITION position{};
    position.bstrCode = SysAllocString(L"ФЕР01-01-001-01");
    position.bstrReserved2 = SysAllocString(L"x");
    ReleaseExchangeRecord(position);
    EXPECT_EQ(position.bstrReserved2, nullptr);
}

} // namespace
