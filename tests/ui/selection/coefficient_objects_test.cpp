#include "tests/ui/selection/selection_fixture.h"

#include "platform/automation.h"
#include "refdb/exchange_objects.h"
#include "ui/selection/coefficient_objects.h"

namespace {

using testing::ElementsAre;

std::wstring Text(IQVExpObject& object, int id, HRESULT* result = nullptr)
{
    Bstr text;
    const HRESULT answer = object.GetText(id, text.Put());
    if (result)
        *result = answer;
    return text.Text();
}

TEST(CoefficientObjectsTest, NoJobKindNamesItselfAndNothingElse)
{
    const ComPtr<CQVExpJobkind> none = MakeCom<CQVExpJobkind>();
    EXPECT_EQ(none->GetId(), -1);
    EXPECT_EQ(none->GetType(), 1);
    EXPECT_EQ(Text(*none.Get(), ExpText::NAME), L"<Нет вида работ>");
    HRESULT code = S_OK;
    Text(*none.Get(), ExpText::CODE, &code);
    EXPECT_EQ(code, E_INVALIDARG);
    IQVExpJobkind* const jobKind = none.Get();
    EXPECT_TRUE(QueryAs<ISupportErrorInfo>(jobKind));
    EXPECT_TRUE(QueryAs<IQVExpObject>(jobKind));
}

TEST(CoefficientObjectsTest, RecordBecomesObjectWithCountedDownIds)
{
    EXPENSE_FACTOR record = Factor(SI_OVERHEAD, L"К-1", L"Накладные", 1.0, LF_FOT);
    CopyText(record.wcReason, L"МДС 81-33");
    record.dblDir = 1.1;
    record.dblSal = 1.2;
    record.dblMachSal = 1.5;
    record.dblMachLC = 1.7;
    COwnIdCounter ids;
    ComPtr<IQVExpCoeff> first;
    ComPtr<IQVExpCoeff> second;
    ASSERT_EQ(BuildCoefficientObject(record, first.Put(), CoeffOrigin::UserBase, 0, ids), S_OK);
    ASSERT_EQ(BuildCoefficientObject(record, second.Put(), CoeffOrigin::JobKind, 0, ids), S_OK);
    EXPECT_EQ(BuildCoefficientObject(record, nullptr, 0, 0, ids), E_POINTER);

    EXPECT_EQ(first->GetId(), -1);
    EXPECT_EQ(second->GetId(), -2);
    EXPECT_EQ(first->GetType(), SI_OVERHEAD);
    EXPECT_EQ(first->GetFlags(), static_cast<int>(LF_FOT));
    EXPECT_EQ(first->GetOrigin(), CoeffOrigin::UserBase);
    EXPECT_EQ(Text(*first.Get(), ExpText::CODE), L"К-1");
    EXPECT_EQ(Text(*first.Get(), ExpText::REFERENCE), L"МДС 81-33");
    HRESULT document = S_OK;
    Text(*first.Get(), ExpText::DOCNAME, &document);
    EXPECT_EQ(document, E_INVALIDARG);
    EXPECT_EQ(first->GetNumber(ExpNumber::FDIRECTCOST), 1.1);
    EXPECT_EQ(first->GetNumber(ExpNumber::FSALARY), 1.2);
    EXPECT_EQ(first->GetNumber(ExpNumber::FMACHSALARY), 1.5);
    EXPECT_EQ(first->GetNumber(ExpNumber::FLBRMACHSALARY), 1.7);
    EXPECT_EQ(first->GetNumber(ExpNumber::FMATRATE), 0.0);
    ComPtr<IUnknown> source;
    EXPECT_EQ(first->GetSource(source.Put()), S_OK);
    EXPECT_FALSE(source);
}

TEST(CoefficientObjectsTest, EnumeratorEndsWithItsOwnCodeAndClonesFromTheStart)
{
    COwnIdCounter ids;
    std::vector<ComPtr<IQVExpCoeff>> items(3);
    for (ComPtr<IQVExpCoeff>& item : items)
        BuildCoefficientObject(Factor(SI_NONE, L"A", L"A"), item.Put(), 0, 0, ids);
    ComPtr<IEnumUnknown> enumerator;
    ASSERT_EQ(CreateCoeffEnumerator(enumerator, items), S_OK);

    IUnknown* got[2] = {};
    ULONG fetched = 0;
    EXPECT_EQ(enumerator->Next(2, got, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    AdoptCom(got[0]);
    AdoptCom(got[1]);
    ComPtr<IEnumUnknown> clone;
    ASSERT_EQ(enumerator->Clone(clone.Put()), S_OK);
    EXPECT_EQ(enumerator->Next(2, got, &fetched), kEndOfItems);
    EXPECT_EQ(fetched, 1u);
    AdoptCom(got[0]);
    EXPECT_EQ(enumerator->Reset(), S_OK);
    EXPECT_EQ(enumerator->Skip(5), kEndOfItems);
    EXPECT_EQ(enumerator->Next(1, got, &fetched), kEndOfItems);
    EXPECT_EQ(fetched, 0u);

    // The clone was made after two items, and starts at the first.
    ASSERT_EQ(clone->Next(1, got, &fetched), S_OK);
    const ComPtr<IUnknown> first = AdoptCom(got[0]);
    EXPECT_EQ(QueryAs<IQVExpCoeff>(first.Get())->GetId(), -1);

    ComPtr<IEnumUnknown> empty;
    CreateCoeffEnumerator(empty, {});
    EXPECT_EQ(empty->Reset(), kEndOfItems);
}

} // namespace
