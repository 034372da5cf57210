#include "devhost/host/form_line.h"

#include "common/host_records.h"
#include "common/text.h"
#include "devhost/storage/memory_storage.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/line_extra_data.h"
#include "platform/task_memory.h"
#include "tests/support/host_test.h"
#include "devhost/host/values.h"

#include <gmock/gmock.h>

#include <cstring>

namespace devhost {
namespace {

using testing::ElementsAre;

/// A rate record with nothing in its resource arrays.
_EXTENDED_DATA Rate()
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcCode, L"01-01-001-01");
    return data;
}

EXPENSE_MATERIAL Material(const wchar_t* code, int16_t position = 0)
{
    EXPENSE_MATERIAL material{};
    CopyText(material.wcCode, code);
    material.iPos = position;
    return material;
}

std::vector<int> Positions(const SINGLE_EXPENSE& rate)
{
    std::vector<int> positions;
    for (int i = 0; i < rate.iMaterialCount; ++i)
        positions.push_back(rate.pMaterials[i].Material.iPos);
    return positions;
}

TEST(FormLineTest, KeepsADeepCopyOfItsRecord)
{
    const ComPtr<FormLine> line = MakeCom<FormLine>();
    _EXTENDED_DATA rate = Rate();
    ASSERT_EQ(line->SetData(&rate), S_OK);
    int32_t position = 0;
    const EXPENSE_MATERIAL material = Material(L"101-0782");
    ASSERT_EQ(line->AddMaterial(&material, -1, &position), S_OK);

    // The copy that the next SetData takes owns arrays of its own; the line's old ones are freed.
    ExtendedDataPtr copy = CloneExtendedData(line->GetData());
    ASSERT_EQ(line->SetData(copy.get()), S_OK);
    copy.reset();

    ASSERT_EQ(line->GetExpense()->iMaterialCount, 1);
    EXPECT_EQ(TextOf(line->GetExpense()->pMaterials[0].Material.wcCode), L"101-0782");
    EXPECT_EQ(line->SetData(nullptr), S_OK);
    EXPECT_EQ(line->GetData(), nullptr);
    EXPECT_EQ(line->AddMaterial(&material, -1, &position), E_FAIL) << "a line without a rate";
}

TEST(FormLineTest, NumbersTheResourcesOfARateAcrossTheirKinds)
{
    const ComPtr<FormLine> line = MakeCom<FormLine>();
    _EXTENDED_DATA rate = Rate();
    line->SetData(&rate);
    int32_t first = 0, machine = 0, labour = 0, given = 0, taken = 0;
    EXPENSE_MACHINE crane{};
    LabourCost workers{};
    CopyText(workers.wcCode, L"1");

    const EXPENSE_MATERIAL a = Material(L"A"), b = Material(L"B", 7), c = Material(L"C", 7);
    line->AddMaterial(&a, -1, &first);
    line->AddMachine(&crane, -1, &machine);
    line->AddLabourCost(&workers, -1, &labour);
    line->AddMaterial(&b, 0, &given);
    line->AddMaterial(&c, -1, &taken);

    EXPECT_EQ(std::tuple(first, machine, labour, given, taken), std::tuple(1, 2, 3, 7, 8));
    EXPECT_THAT(Positions(*line->GetExpense()), ElementsAre(7, 1, 8));
    EXPECT_EQ(line->GetLastResourceNumber(), 8);
    EXPECT_EQ(line->GetResourcePosition(1), 2);

    EXPENSE_MATERIAL* found = nullptr;
    ASSERT_EQ(line->GetMaterial(8, &found), S_OK);
    EXPECT_EQ(TextOf(found->wcCode), L"C");
    EXPECT_EQ(line->GetMaterial(2, &found), S_FALSE) << "2 is a machine";
    LabourCost* labourFound = nullptr;
    EXPECT_EQ(line->FindLabour(&workers, &labourFound), S_OK);
    EXPECT_EQ(labourFound->iPos, 3);

    EXPECT_EQ(line->DeleteResource(2), S_OK);
    EXPECT_EQ(line->DeleteResource(2), E_INVALIDARG);
    EXPECT_EQ(line->GetExpense()->iMachineCount, 0);
    EXPECT_EQ(line->GetExpense()->pMachines, nullptr);
}

TEST(FormLineTest, InsertsResourcesAnywhereWhileTheirArrayGrows)
{
    // Front, end and middle, past the room of the array more than once; then into arrays made elsewhere.
    const ComPtr<FormLine> line = MakeCom<FormLine>();
    _EXTENDED_DATA rate = Rate();
    line->SetData(&rate);
    const wchar_t* codes[] = {L"A", L"B", L"C", L"D", L"E", L"F", L"G", L"H", L"I", L"J", L"K", L"L"};
    const int indexes[] = {-1, 0, -1, 1, 0, 3, -1, 5, 0, 2, -1, 4};
    std::vector<std::wstring> expected;
    for (size_t i = 0; i < std::size(codes); ++i) {
        const EXPENSE_MATERIAL material = Material(codes[i]);
        int32_t position = 0;
        ASSERT_EQ(line->AddMaterial(&material, indexes[i], &position), S_OK);
        EXPECT_EQ(position, static_cast<int32_t>(i + 1));
        expected.insert(indexes[i] < 0 ? expected.end() : expected.begin() + indexes[i], codes[i]);
    }
    const auto codesOf = [](const SINGLE_EXPENSE& expense) {
        std::vector<std::wstring> found;
        for (int i = 0; i < expense.iMaterialCount; ++i)
            found.emplace_back(TextOf(expense.pMaterials[i].Material.wcCode));
        return found;
    };
    EXPECT_EQ(codesOf(*line->GetExpense()), expected);

    // The line keeps a copy of what it is given, which holds just its items.
    ExtendedDataPtr copy = CloneExtendedData(line->GetData());
    ASSERT_EQ(line->SetData(copy.get()), S_OK);
    copy.reset();
    const EXPENSE_MATERIAL last = Material(L"M");
    int32_t position = 0;
    ASSERT_EQ(line->AddMaterial(&last, 6, &position), S_OK);
    EXPECT_EQ(position, 13);
    expected.insert(expected.begin() + 6, L"M");
    EXPECT_EQ(codesOf(*line->GetExpense()), expected);
}

TEST(FormLineTest, CombinesItsCoefficientsPerComponent)
{
    const ComPtr<FormLine> line = MakeCom<FormLine>();
    EXPENSE_FACTOR winter = MakeNeutralFactor();
    winter.iType = SI_WINTER;
    winter.dblSal = 1.2;
    EXPENSE_FACTOR general = MakeNeutralFactor();
    general.iType = SI_USER_DEFINED;
    general.fSingle = 1;
    general.dblDir = 2;
    EXPENSE_FACTOR overhead = MakeNeutralFactor();
    overhead.iType = SI_OVERHEAD;
    overhead.dblSal = 95;

    for (const EXPENSE_FACTOR& factor : {winter, general, overhead})
        line->AddFactor(&factor);

    EXPECT_DOUBLE_EQ(line->GetFactor(SI_SALARY), 2.4);
    EXPECT_DOUBLE_EQ(line->GetFactor(SI_MATERIAL), 2);
    EXPECT_EQ(line->GetCount(), 3);
    EXPENSE_FACTOR read = MakeNeutralFactor();
    EXPECT_EQ(line->GetFactor(3, &read), E_INVALIDARG);
}

TEST(FormLineTest, KeepsTheListOfAJobKindOnlyWhileItHasOne)
{
    const ComPtr<FormLine> line = MakeCom<FormLine>();
    const EXPENSE_FACTOR factor = MakeNeutralFactor();
    EXPECT_EQ(line->AddIndexingFactor(&factor), E_FAIL);

    JOBKIND_RECORD jobKind = NoJobKind();
    jobKind.iID = 12;
    line->SetIndexingJobKind(&jobKind);
    EXPECT_EQ(line->AddIndexingFactor(&factor), S_OK);
    line->SetIndexingJobKind(nullptr);

    int32_t count = -1;
    line->GetIndexingFactorCount(&count);
    EXPECT_EQ(count, 0);
    line->GetIndexingJobKind(&jobKind);
    EXPECT_EQ(jobKind.iID, -1);
}

TEST(FormLineTest, CopiesExtraDataThroughItsPointers)
{
    const ComPtr<FormLine> line = MakeCom<FormLine>();
    ComPtr<ILineExtraData> extra = QueryOrThrow<ILineExtraData>(AsUnknown(line.Get()));
    EXPECT_EQ(extra->GetData(), nullptr);

    LINE_EXTRA_DATA source{};
    ClearLineExtraData(source);
    SUBCONTRACTOR_DATA elsewhere = source.SubContractor;
    CopyText(elsewhere.wcName, L"ООО Подряд");
    source.pSubContractor = &elsewhere;
    ASSERT_EQ(extra->SetData(&source), S_OK);

    LINE_EXTRA_DATA* kept = extra->GetData();
    EXPECT_EQ(kept->pSubContractor, &kept->SubContractor);
    EXPECT_EQ(TextOf(kept->pSubContractor->wcName), L"ООО Подряд");
}

TEST(FormLineTest, WritesAndReadsItselfInTurnWithOtherLines)
{
    const ComPtr<FormLine> first = MakeCom<FormLine>();
    first->InitLine(4902, 0, 1, -1);
    first->SetLineID(5);
    first->SetCalcFlags(0, LineFlag::InTotal);
    first->SetPrintFlag(0);
    first->Field(LineField::Code).State().SetText(L"01-01-001-01");
    first->Field(LineField::Quantity).State().SetDouble(2.5);
    first->SetCellAttribute1(LineField::Quantity, 0xFF);
    const ComPtr<FormLine> second = MakeCom<FormLine>();
    second->SetLineID(6);

    const ComPtr<IStream> stream = CreateMemoryStream();
    ASSERT_EQ(first->SaveToStream(stream.Get(), nullptr, 2, nullptr, "0"), S_OK);
    ASSERT_EQ(second->SaveToStream(stream.Get(), nullptr, 2, nullptr, "1"), S_OK);
    const Bytes written = ContentOf(stream.Get());

    const ComPtr<IStream> reading = CreateMemoryStream(written);
    const ComPtr<FormLine> copy = MakeCom<FormLine>();
    const ComPtr<FormLine> next = MakeCom<FormLine>();
    ASSERT_EQ(copy->LoadFromStream(reading.Get(), nullptr, nullptr, "0"), S_OK);
    ASSERT_EQ(next->LoadFromStream(reading.Get(), nullptr, nullptr, "1"), S_OK);

    LINE_TYPE_KEY key{};
    copy->GetLineType(&key);
    EXPECT_EQ(
        std::tuple(key.iTypeID, key.iKey, copy->GetLineID(), copy->GetCalcFlags(), copy->GetPrintFlag()),
        std::tuple(4902, 1, 5, uint32_t{LineFlag::InTotal}, 0));
    EXPECT_EQ(copy->Field(LineField::Code).State().GetText(), L"01-01-001-01");
    EXPECT_EQ(copy->Field(LineField::Quantity).GetDouble(), 2.5);
    int32_t colour = 0;
    copy->GetCellAttribute1(LineField::Quantity, &colour);
    EXPECT_EQ(colour, 0xFF);
    EXPECT_EQ(next->GetLineID(), 6);
}

TEST(FormLineTest, HandsItsFlagsAndCellFormatsToAnotherLine)
{
    const ComPtr<FormLine> line = MakeCom<FormLine>();
    line->SetLineFlag(0, 1);
    line->SetCellQuad(LineField::Name, 1, 2, 3, 4);
    EXPECT_EQ(line->GetCalcFlags(), uint32_t{LineFlag::InTotal});
    EXPECT_EQ(line->SetLineFlag(32, 1), E_INVALIDARG);

    TaskPtr<BYTE> block;
    int32_t size = 0;
    ASSERT_EQ(line->GetCellAttributeBlock(0, 0, block.Put(), &size), S_OK);
    const ComPtr<FormLine> copy = MakeCom<FormLine>();
    ASSERT_EQ(copy->SetCellAttributeBlock(0, 0, block.Get(), size), S_OK);
    int32_t quad[4] = {};
    copy->GetCellQuad(LineField::Name, &quad[0], &quad[1], &quad[2], &quad[3]);
    EXPECT_THAT(quad, ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(copy->SetCellAttributeBlock(0, 0, block.Get(), size - 1), E_INVALIDARG);
}

TEST(FormLineTest, HasTheFieldsOfItsTypeAtOnceAndReadingTheirFormatsChangesNothingItWrites)
{
    const ComPtr<FormLine> line = MakeCom<FormLine>();
    line->Field(LineField::Quantity).State().SetDouble(2.5);
    line->LayOut({LineField::Code, LineField::Name, 5});
    TaskArray<int32_t> ids;
    CountedArray<int32_t>* listed = ids.Put();
    ASSERT_EQ(line->GetPropertyIds(&listed->items, &listed->count), S_OK);
    EXPECT_THAT(ids.ToVector(), ElementsAre(LineField::Caption, LineField::Code, LineField::Name, 5));
    const auto written = [&] {
        const ComPtr<IStream> stream = CreateMemoryStream();
        EXPECT_EQ(line->SaveToStream(stream.Get(), nullptr, 2, nullptr, "0"), S_OK);
        return ContentOf(stream.Get());
    };
    const auto formats = [&] {
        TaskPtr<BYTE> block;
        int32_t size = -1;
        EXPECT_EQ(line->GetCellAttributeBlock(0, 0, block.Put(), &size), S_OK);
        return size;
    };
    const Bytes before = written();

    int16_t word = 1;
    int32_t quad[4] = {1, 1, 1, 1};
    wchar_t face[30] = {L'x'};
    for (const int32_t field : {0, 1, 5, 103}) {
        line->GetCellShort(field, &word);
        line->GetCellQuad(field, &quad[0], &quad[1], &quad[2], &quad[3]);
        line->GetCellRecord(field, face);
    }
    EXPECT_EQ(word, 0);
    EXPECT_THAT(quad, ElementsAre(0, 0, 0, 0));
    EXPECT_EQ(face[0], L'\0');
    EXPECT_EQ(formats(), 0);
    EXPECT_TRUE(written() == before);

    // A format set back to the plain one is no longer kept, and plain parts give a field none.
    line->SetCellAttribute1(5, 0xFF);
    EXPECT_GT(formats(), 0);
    line->SetCellAttribute1(5, 0);
    EXPECT_EQ(formats(), 0);
    const wchar_t plainFace[30] = {};
    for (const int32_t field : {1, 5, 103}) {
        line->SetCellShort(field, 0);
        line->SetCellQuad(field, 0, 0, 0, 0);
        line->SetCellAttribute2(field, 0);
        line->SetCellRecord(field, plainFace);
    }
    EXPECT_EQ(formats(), 0);
    EXPECT_TRUE(written() == before);
    // A format with one part set keeps the others plain, and loses it once that part is plain again.
    line->SetCellQuad(1, 0, 0, 0, 7);
    const wchar_t shownFace[30] = {L'A'};
    line->SetCellRecord(1, shownFace);
    line->SetCellQuad(1, 0, 0, 0, 0);
    EXPECT_GT(formats(), 0);
    line->GetCellQuad(1, &quad[0], &quad[1], &quad[2], &quad[3]);
    EXPECT_THAT(quad, ElementsAre(0, 0, 0, 0));
    line->SetCellRecord(1, plainFace);
    EXPECT_EQ(formats(), 0);
}

TEST(FormLineTest, ALaidOutLineListsOnlyItsTypesFieldsAndKeepsTheOthersThroughItsCopiesAndItsStream)
{
    const auto listed = [](FormLine& line) {
        TaskArray<int32_t> ids;
        CountedArray<int32_t>* out = ids.Put();
        EXPECT_EQ(line.GetPropertyIds(&out->items, &out->count), S_OK);
        return ids.ToVector();
    };
    const auto quantity = [](FormLine& line) {
        EXPECT_TRUE(line.HasField(LineField::Quantity));
        return line.Field(LineField::Quantity).State().GetDouble();
    };

    // A line the host never laid out lists every field it was given.
    const ComPtr<FormLine> plain = MakeCom<FormLine>();
    plain->Field(LineField::Quantity).State().SetDouble(2.5);
    EXPECT_THAT(listed(*plain), ElementsAre(LineField::Caption, LineField::Quantity));

    const ComPtr<FormLine> line = MakeCom<FormLine>();
    line->LayOut({LineField::Caption, LineField::Code, LineField::Name});
    line->Field(LineField::Quantity).State().SetDouble(2.5);
    const std::vector<int32_t> shown{LineField::Caption, LineField::Code, LineField::Name};
    EXPECT_EQ(listed(*line), shown);
    EXPECT_EQ(quantity(*line), 2.5);

    const ComPtr<FormLine> copy = line->Clone();
    EXPECT_EQ(listed(*copy), shown);
    EXPECT_EQ(quantity(*copy), 2.5);

    const ComPtr<IStream> stream = CreateMemoryStream();
    ASSERT_EQ(line->SaveToStream(stream.Get(), nullptr, 2, nullptr, "0"), S_OK);
    const ComPtr<FormLine> reloaded = MakeCom<FormLine>();
    ASSERT_EQ(
        reloaded->LoadFromStream(CreateMemoryStream(ContentOf(stream.Get())).Get(), nullptr, nullptr, "0"),
        S_OK);
    EXPECT_EQ(listed(*reloaded), shown);
    EXPECT_EQ(quantity(*reloaded), 2.5);
    // Still laid out: a field it is given later is kept unlisted too.
    reloaded->Field(LineField::Unit);
    EXPECT_EQ(listed(*reloaded), shown);
}

TEST(FormLineTest, RefusesDamagedOrForeignDataAndStaysAsItWas)
{
    const ComPtr<FormLine> line = MakeCom<FormLine>();
    line->SetLineID(5);
    const ComPtr<IStream> stream = CreateMemoryStream();
    line->SaveToStream(stream.Get(), nullptr, 2, nullptr, "0");
    const Bytes written = ContentOf(stream.Get());

    const ComPtr<FormLine> target = MakeCom<FormLine>();
    target->SetLineID(9);
    EXPECT_EQ(target->LoadFromStream(CreateMemoryStream(written).Get(), nullptr, nullptr, "1"), E_FAIL);
    Bytes cut(written.begin(), written.end() - 3);
    EXPECT_TRUE(FAILED(target->LoadFromStream(CreateMemoryStream(cut).Get(), nullptr, nullptr, "0")));
    Bytes lying = written;
    Overwrite(lying, 0, uint32_t{0x7FFFFFFF});
    EXPECT_TRUE(FAILED(target->LoadFromStream(CreateMemoryStream(lying).Get(), nullptr, nullptr, "0")));
    EXPECT_EQ(target->GetLineID(), 9);
}

TEST(FormLineTest, WritesItselfWholeAndIsKnownByTheIdentityOfItsRecord)
{
    _EXTENDED_DATA materials[2] = {};
    for (int i = 0; i < 2; ++i) {
        materials[i].iType = RecordType::Material;
        materials[i].Material = Material(i == 0 ? L"101-0782" : L"101-1000", static_cast<int16_t>(i + 1));
    }
    _EXTENDED_DATA rate = Rate();
    rate.Expense.iMaterialCount = 2;
    rate.Expense.pMaterials = materials;
    rate.Expense.wcIDFlag = IdentityMarker::First;
    rate.Expense.guidID = GUID{7, 7, 7, {7}};
    const ComPtr<FormLine> line = MakeCom<FormLine>();
    line->InitLine(4902, 0, 0, -1);
    ASSERT_EQ(line->SetData(&rate), S_OK);
    EXPENSE_FACTOR factor{};
    factor.dblSal = 1.2;
    line->AddFactor(&factor);
    JOBKIND_RECORD jobKind = NoJobKind();
    jobKind.iID = 5;
    line->SetIndexingJobKind(&jobKind);
    line->AddIndexingFactor(&factor);
    LINE_EXTRA_DATA extra{};
    ClearLineExtraData(extra);
    extra.SubContractor.dblValue = 3.5;
    extra.pSubContractor = &extra.SubContractor;
    extra.pJobCharacter = &extra.JobCharacter;
    QueryAs<ILineExtraData>(static_cast<IFormLine*>(line.Get()))->SetData(&extra);

    const ComPtr<IStream> stream = CreateMemoryStream();
    ASSERT_EQ(line->SaveToStream(stream.Get(), nullptr, 2, nullptr, "0"), S_OK);
    const ComPtr<FormLine> copy = MakeCom<FormLine>();
    ASSERT_EQ(copy->LoadFromStream(CreateMemoryStream(ContentOf(stream.Get())).Get(), nullptr, nullptr, "0"),
              S_OK);

    const SINGLE_EXPENSE* back = copy->GetExpense();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::wstring(back->wcCode), L"01-01-001-01");
    EXPECT_THAT(Positions(*back), ElementsAre(1, 2));
    EXPECT_NE(back->pMaterials, materials);
    EXPECT_EQ(copy->GetCount(), 1);
    JOBKIND_RECORD backKind = NoJobKind();
    copy->GetIndexingJobKind(&backKind);
    int32_t indexingFactors = 0;
    copy->GetIndexingFactorCount(&indexingFactors);
    EXPECT_EQ(std::tuple(backKind.iID, indexingFactors), std::tuple(5, 1));
    const LINE_EXTRA_DATA* backExtra =
        QueryAs<ILineExtraData>(static_cast<IFormLine*>(copy.Get()))->GetData();
    ASSERT_NE(backExtra, nullptr);
    EXPECT_EQ(backExtra->pSubContractor->dblValue, 3.5);
    GUID identity{};
    copy->GetLineIdentity(&identity);
    EXPECT_EQ(identity, (GUID{7, 7, 7, {7}}));

    // A line without an identity in its record has none.
    const ComPtr<FormLine> plain = MakeCom<FormLine>();
    plain->GetLineIdentity(&identity);
    EXPECT_EQ(identity, GUID_NULL);
}

using FormLineItemsTest = HostTest;

TEST_F(FormLineItemsTest, WritesEachItemThatStoresItselfAfterItsLengthKeyAndClassAndReadsItBack)
{
    const GUID numberKey{1, 1, 1, {1}};
    const GUID textKey{2, 2, 2, {2}};
    const GUID hostKey{3, 3, 3, {3}};
    const ComPtr<CellValue> number = MakeValue(ValueClass::Number);
    number->SetDouble(42.5);
    const ComPtr<CellValue> text = MakeValue(ValueClass::Text);
    text->SetText(L"Смета");
    const ComPtr<FormLine> line = MakeCom<FormLine>();
    line->SetAdditionalData(textKey, static_cast<IQVDateCellData*>(text.Get()));
    line->SetAdditionalData(hostKey, MakeText(L"the host's alone").Get());
    line->SetAdditionalData(numberKey, static_cast<IQVDateCellData*>(number.Get()));

    const ComPtr<IStream> stream = CreateMemoryStream();
    ASSERT_EQ(line->SaveToStream(stream.Get(), nullptr, 2, nullptr, "0"), S_OK);
    // The items end the line in key order, the host's text left out: a count, then each item's length, key,
    // class and what it wrote of itself.
    const Bytes expected =
        BytesOf(int32_t{2}, int32_t{32 + 8}, numberKey, CLSID_NumberValue, 42.5, int32_t{32 + 4 + 10},
                textKey, CLSID_TextValue, int32_t{5}, L'С', L'м', L'е', L'т', L'а');
    const Bytes written = ContentOf(stream.Get());
    ASSERT_GE(written.size(), expected.size());
    EXPECT_EQ(Bytes(written.end() - static_cast<std::ptrdiff_t>(expected.size()), written.end()), expected);

    const ComPtr<FormLine> copy = MakeCom<FormLine>();
    ASSERT_EQ(copy->LoadFromStream(CreateMemoryStream(written).Get(), nullptr, nullptr, "0"), S_OK);
    ComPtr<IUnknown> item;
    ASSERT_EQ(copy->GetAdditionalData(numberKey, item.Put()), S_OK);
    EXPECT_EQ(QueryAs<IQVCellData>(item.Get())->GetDouble(), 42.5);
    ASSERT_EQ(copy->GetAdditionalData(textKey, item.Put()), S_OK);
    ComPtr<IHostText> shown;
    QueryAs<IQVCellData>(item.Get())->GetText(shown.Put());
    EXPECT_STREQ(shown->GetTextW(), L"Смета");
    EXPECT_EQ(copy->GetAdditionalData(hostKey, item.Put()), S_FALSE);

    // Written again, the line that was read gives the same bytes.
    const ComPtr<IStream> again = CreateMemoryStream();
    ASSERT_EQ(copy->SaveToStream(again.Get(), nullptr, 2, nullptr, "0"), S_OK);
    EXPECT_EQ(ContentOf(again.Get()), written);
}

} // namespace
} // namespace devhost
