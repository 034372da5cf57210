#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "host/host_ids.h"
#include "devhost/host/notices.h"
#include "tests/common/property_master.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

namespace {

using devhost::ValueClass;
using testing::ElementsAre;

constexpr int kRateType = 4901;

EXPENSE_FACTOR Factor(int type, const wchar_t* name)
{
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.iType = type;
    CopyText(factor.wcName, name);
    return factor;
}

std::vector<int> TypesOf(ICoefficient& factors)
{
    std::vector<int> types;
    for (int32_t i = 0; i < factors.GetCount(); ++i) {
        EXPENSE_FACTOR factor{};
        factors.GetFactor(i, &factor);
        types.push_back(factor.iType);
    }
    return types;
}

/// A master of a variant that keeps its own base marks: it answers the interface of variant C only.
class VariantCMaster : public PropertyMaster
{
public:
    IUnknown* FindInterface(REFIID iid) override
    {
        constexpr IID kVariantC = MakeGuid("B1039A01-6945-4C05-AC76-E7E77CC1E1D8");
        return iid == kVariantC ? static_cast<CQVKMaster*>(this) : PropertyMaster::FindInterface(iid);
    }
};

class HostHelpersTest : public HostTest
{
protected:
    HostHelpersTest() { form.SetProperty(FormProperty::BasePriceBase, ValueClass::Text, L"ФЕР-2001"); }

    const ComPtr<PropertyMaster> master = MakeCom<PropertyMaster>();
};

TEST_F(HostHelpersTest, NewLinesComeFromTheMasterThroughItsSite)
{
    form.AddMaster(master.Get());
    const ComPtr<IFormLine> line = NewLine(master.Get(), -1, {kRateType, 0, 1}, CreateMode::NoInit);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(GetLineType(line.Get()), kRateType);
    EXPECT_EQ(GetLineIndex(line.Get()), 1);
    EXPECT_EQ(master->Ids(), std::vector<int32_t>{line->GetLineID()});
    EXPECT_EQ(GetLineType(nullptr), 0);
    EXPECT_EQ(GetLineIndex(nullptr), 0);
    EXPECT_EQ(NewLine(nullptr, -1, {kRateType, 0, 0}, 0), nullptr);

    EXPECT_NE(QueryExpenseLine(line.Get()), nullptr);
    EXPECT_EQ(QueryExpenseLine(nullptr), nullptr);
    EXPECT_EQ(QueryCalcContextReceiver(line.Get()), nullptr);
    EXPECT_NE(QueryCalcContextReceiver(GetLineProperty(line.Get(), LineField::Quantity).Get()), nullptr);
    EXPECT_NE(QueryCoefficientList(line.Get()), nullptr);
    EXPECT_EQ(QueryCoefficientList(GetLineProperty(line.Get(), LineField::Quantity).Get()), nullptr);
    EXPECT_EQ(QueryCoefficientList(nullptr), nullptr);
}

TEST_F(HostHelpersTest, SitesLeadToTheirDocumentAndName)
{
    form.AddMaster(master.Get());
    devhost::Site& site = form.SiteOf(*master.Get());
    EXPECT_EQ(GetSiteDocument(&site), ComPtr<IHostDocument>(document.Get()));
    EXPECT_EQ(GetSiteDocument(nullptr), nullptr);
    ComPtr<IHostText> linked;
    site.GetLinkedObject(linked.Put());
    EXPECT_EQ(GetLinkedObjectName(AsUnknown(&site)), ToAnsi(linked->GetTextW()));
    EXPECT_FALSE(GetLinkedObjectName(AsUnknown(&site)).empty());
    EXPECT_EQ(GetLinkedObjectName(nullptr), "");

    EXPECT_NE(GetDocumentMasterOrThrow(document.Get(), form.Id()), nullptr);
    EXPECT_THROW(GetDocumentMasterOrThrow(document.Get(), 999), Exception);
    EXPECT_THROW(GetDocumentMasterOrThrow(nullptr, 0), Exception);
}

TEST_F(HostHelpersTest, NoticesTellTheirMasterLineAndValue)
{
    devhost::NoticeRecord record;
    record.master = master;
    record.line = MakeLine();
    record.valueObject = Value(ValueClass::Number);
    const ComPtr<devhost::ChangeNotice> notice = MakeCom<devhost::ChangeNotice>(record);
    EXPECT_EQ(GetNoticeMaster(notice.Get()), record.master);
    EXPECT_EQ(GetNoticeLine(notice.Get()), record.line);
    EXPECT_EQ(GetNoticeValue(notice.Get()), record.valueObject);
    EXPECT_EQ(GetNoticeLine(nullptr), nullptr);
}

TEST_F(HostHelpersTest, FactorNamesAreJoined)
{
    const ComPtr<IFormLine> line = MakeLine();
    EXPECT_EQ(FormatLineFactorsText(line.Get()), "");
    const auto factors = QueryAs<ICoefficient>(line);
    for (const wchar_t* name : {L"a", L"b", L"c"}) {
        const EXPENSE_FACTOR factor = Factor(SI_SALARY, name);
        factors->AddFactor(&factor);
    }
    EXPECT_EQ(FormatLineFactorsText(line.Get()), "a; b; c");
    EXPECT_EQ(FormatLineFactorsText(nullptr), "");
}

TEST_F(HostHelpersTest, CopiedFactorsLeaveTheBaseNormsBehindUnlessAllAreWanted)
{
    const auto source = QueryAs<ICoefficient>(MakeLine());
    const auto target = QueryAs<ICoefficient>(MakeLine());
    for (const int type :
         {SI_OVERHEAD, SI_OVERHEAD_BASE, SI_PROFIT_CORRECTION, SI_OVERHEAD_BASE_CORRECTION}) {
        const EXPENSE_FACTOR factor = Factor(type, L"К");
        source->AddFactor(&factor);
    }
    const EXPENSE_FACTOR old = Factor(SI_WINTER, L"старый");
    target->AddFactor(&old);

    EXPECT_TRUE(CopyLineFactors(source.Get(), target.Get(), false));
    EXPECT_THAT(TypesOf(*target.Get()), ElementsAre(SI_OVERHEAD, SI_PROFIT_CORRECTION));
    EXPECT_TRUE(CopyLineFactors(source.Get(), target.Get(), true));
    EXPECT_EQ(target->GetCount(), 4);
    EXPECT_FALSE(CopyLineFactors(nullptr, target.Get(), true));
    EXPECT_EQ(target->GetCount(), 4);
}

TEST_F(HostHelpersTest, ResourcesOfTheBasePriceBaseAreMarked)
{
    EXP_MACHINE2 machine{};
    EXPECT_TRUE(CheckFactorApplicability(&form, master.Get(), &machine, L"ФЕР-2001"));
    EXPECT_EQ(machine.fUsed, UM_UNUSED_BASE);
    EXPECT_FALSE(CheckFactorApplicability(&form, master.Get(), &machine, L"ФЕР-2001"));
    EXPECT_TRUE(CheckFactorApplicability(&form, master.Get(), &machine, L"ТЕР-2001"));
    EXPECT_EQ(machine.fUsed, UM_UNUSED);

    EXPENSE_MATERIAL material{};
    material.fUsed = UM_EQUIPMENT;
    EXPECT_TRUE(CheckFactorApplicability(&form, master.Get(), &material, L"ФЕР-2001"));
    EXPECT_EQ(material.fUsed, UM_EQUIPMENT_BASE);
    EXPECT_TRUE(CheckFactorApplicability(&form, master.Get(), &material, L"ТЕР-2001"));
    EXPECT_EQ(material.fUsed, UM_EQUIPMENT);
}

TEST_F(HostHelpersTest, UsedResourcesAndMarkedOnesStayAsTheyAre)
{
    EXPENSE_MATERIAL used{};
    used.fUsed = UM_USED;
    EXPECT_FALSE(CheckFactorApplicability(&form, master.Get(), &used, L"ФЕР-2001"));
    EXPECT_FALSE(CheckFactorApplicability(&form, master.Get(), &used, L"ТЕР-2001"));
    EXPECT_EQ(used.fUsed, UM_USED);

    EXPENSE_MATERIAL marked{};
    marked.iOldDBID = 1 << 24 | 77;
    EXPECT_FALSE(CheckFactorApplicability(&form, master.Get(), &marked, L"ФЕР-2001"));
    EXPECT_EQ(marked.fUsed, UM_UNUSED);

    EXPENSE_MATERIAL fresh{};
    EXPECT_FALSE(CheckFactorApplicability(&form, master.Get(), &fresh, nullptr));
    EXPECT_FALSE(CheckFactorApplicability(nullptr, master.Get(), &fresh, L"ФЕР-2001"));
    EXPECT_FALSE(CheckFactorApplicability(&form, MakeCom<VariantCMaster>().Get(), &fresh, L"ФЕР-2001"));
    EXPECT_EQ(fresh.fUsed, UM_UNUSED);
}

TEST_F(HostHelpersTest, HostTextsComeFromTheFactory)
{
    EXPECT_EQ(HostTextW(MakeHostText(L"Смета").Get()), L"Смета");
    EXPECT_EQ(HostTextW(MakeHostTextA("Смета").Get()), L"Смета");
    EXPECT_EQ(HostTextA(MakeHostTextFromWString(L"Смета").Get()), "Смета");
    EXPECT_TRUE(MakeEmptyHostText()->IsEmpty());

    ComPtr<IHostText> text;
    EXPECT_EQ(MakeHostTextOut(L"Раздел", text.Put()), S_OK);
    EXPECT_EQ(HostTextW(text.Get()), L"Раздел");
    EXPECT_EQ(MakeHostTextAOut("Раздел", nullptr), E_POINTER);

    const MEMBER_TEXTS texts{"Земляные работы", " (с НР)"};
    ComPtr<IHostText> full, second;
    EXPECT_EQ(texts.ReturnMemberText(full.Put(), second.Put()), S_OK);
    EXPECT_EQ(HostTextA(full.Get()), "Земляные работы (с НР)");
    EXPECT_EQ(HostTextA(second.Get()), " (с НР)");
    EXPECT_EQ(texts.ReturnMemberText(nullptr, nullptr), S_OK);
}

} // namespace
