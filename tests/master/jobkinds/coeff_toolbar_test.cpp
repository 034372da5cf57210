// The host's coefficient toolbar on the lines of a table.

#include "common/text.h"
#include "host/coefficient_interfaces.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "master/jobkinds/coeff_page_launcher.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/line_factor_components.h"
#include "host/line_kinds.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

EXPENSE_FACTOR Factor(int type, const wchar_t* name = L"")
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = type;
    CopyText(factor.wcName, name);
    return factor;
}

class CoeffToolbarTest : public HostTest
{
protected:
    std::vector<int> Types()
    {
        std::vector<int> types;
        for (const EXPENSE_FACTOR& factor : ReadLineFactors(*list.Get()))
            types.push_back(factor.iType);
        return types;
    }

    void Fill(std::initializer_list<int> types)
    {
        for (const int type : types) {
            const EXPENSE_FACTOR factor = Factor(type);
            list->AddFactor(&factor);
        }
    }

    CQVKMaster& table = AddCostTable();
    ComPtr<IQVCoeffToolbarData> toolbar = QueryAs<IQVCoeffToolbarData>(&table);
    ComPtr<IFormLine> rate = form.InsertLine(table, -1, LINE_TYPE_KEY{4902, 0, 0});
    ComPtr<ICoefficient> list = QueryAs<ICoefficient>(rate.Get());
    int id = rate->GetLineID();
};

} // namespace

TEST_F(CoeffToolbarTest, InsertedCoefficientsAreOrderedByKind)
{
    ASSERT_TRUE(toolbar && list);
    Fill({SI_NONE, SI_INDEXING});
    const EXPENSE_FACTOR tightness = Factor(SI_TIGHTNESS, L"Стесненность");
    EXPECT_EQ(toolbar->InsertLineFactor(id, 5, &tightness, 0), 0);
    EXPECT_THAT(Types(), ElementsAre(SI_NONE, SI_INDEXING, SI_TIGHTNESS)) << "kind 7 weighs least";
    EXPECT_EQ(toolbar->GetLineFactorCount(id), 3);

    const EXPENSE_FACTOR fake = Factor(SI_FAKE);
    EXPECT_EQ(toolbar->InsertLineFactor(id, 0, &fake, 0), -1);
    EXPECT_EQ(toolbar->InsertLineFactor(-5, 0, &tightness, 0), -1);
    EXPECT_EQ(toolbar->GetLineFactorCount(id), 3);
}

TEST_F(CoeffToolbarTest, NothingInsertedAnswersMinusOne)
{
    Fill({SI_NONE, SI_USER_DEFINED});
    const EXPENSE_FACTOR user = Factor(SI_TECH_UNIT);
    EXPECT_EQ(toolbar->InsertLineFactor(id, 9, &user, 0), -1) << "a position beyond a list of user kinds";
    EXPECT_EQ(toolbar->GetLineFactorCount(id), 2);
}

TEST_F(CoeffToolbarTest, OnlyUserKindsAreRemovedOrReplaced)
{
    Fill({SI_INDEXING, SI_OVERHEAD, SI_USER_DEFINED, SI_TECH_UNIT});
    EXPENSE_FACTOR found{};
    ASSERT_EQ(toolbar->GetLineUserFactor(id, &found), S_OK);
    EXPECT_EQ(found.iType, SI_USER_DEFINED);
    EXPECT_EQ(toolbar->RemoveLineFactor(id, 0), -1);

    const EXPENSE_FACTOR none = Factor(SI_NONE, L"Новый");
    EXPECT_EQ(toolbar->ReplaceLineFactor(id, 2, &none), S_OK);
    const EXPENSE_FACTOR user = Factor(SI_USER_DEFINED);
    EXPECT_EQ(toolbar->ReplaceLineFactor(id, 3, &user), S_FALSE) << "a kind 15 record over a kind 16 one";
    EXPECT_THAT(Types(), ElementsAre(SI_INDEXING, SI_OVERHEAD, SI_NONE, SI_TECH_UNIT));
    EXPECT_EQ(toolbar->RemoveLineFactor(id, 3), 3);
    EXPECT_THAT(Types(), ElementsAre(SI_INDEXING, SI_OVERHEAD, SI_NONE));
}

TEST_F(CoeffToolbarTest, CallerPointersAreTested)
{
    Fill({SI_NONE});
    int found = -1;
    EXPECT_EQ(toolbar->GetLineFactor(id, 0, nullptr, &found), E_INVALIDARG);
    EXPENSE_FACTOR factor{};
    EXPECT_EQ(toolbar->GetLineFactor(id, 0, &factor, nullptr), S_OK);
    EXPECT_EQ(toolbar->GetLineUserFactor(id, nullptr), E_INVALIDARG);
    EXPECT_EQ(toolbar->SetLineUserFactor(id, nullptr), E_INVALIDARG);
    EXPECT_EQ(toolbar->IsUserFactorType(nullptr), S_FALSE);
    EXPECT_EQ(toolbar->OpenFactorsDialog(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
                                         0, nullptr, 0, nullptr, 0, 0, L"", 0, nullptr, nullptr, nullptr, 0,
                                         nullptr),
              E_INVALIDARG);
    // The first text and both lists of corrections may be missing: they count as empty.
    EXPECT_EQ(toolbar->OpenFactorsDialog(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
                                         0, nullptr, 0, nullptr, 0, 0, L"", 0, L"", nullptr, nullptr, 0,
                                         nullptr),
              S_OK);
}

TEST_F(CoeffToolbarTest, UserFactorGoesFirstWhenTheLineHasNone)
{
    Fill({SI_INDEXING, SI_OVERHEAD});
    const EXPENSE_FACTOR user = Factor(SI_TIGHTNESS);
    EXPECT_EQ(toolbar->SetLineUserFactor(id, &user), S_OK);
    EXPECT_THAT(Types(), ElementsAre(SI_TIGHTNESS, SI_INDEXING, SI_OVERHEAD));
}

TEST_F(CoeffToolbarTest, NewTemplateOfARateAndOfACoefficientLine)
{
    EXPENSE_FACTOR winter = Factor(SI_WINTER, L"Зимнее удорожание");
    winter.dblDir = 0.0;
    ASSERT_EQ(toolbar->GetNewFactorTemplate(id, &winter), S_OK);
    EXPECT_EQ(winter.dblDir, 1.0);
    EXPECT_STREQ(winter.wcName, L"Зимнее удорожание");

    const ComPtr<IFormLine> factorLine = form.InsertLine(table, -1, LINE_TYPE_KEY{4905, 0, 0});
    EXPENSE_FACTOR user = Factor(SI_TECH_UNIT, L"Тех.часть");
    ASSERT_EQ(toolbar->GetNewFactorTemplate(factorLine->GetLineID(), &user), S_OK);
    EXPECT_EQ(user.dblSal, 0.0);
    EXPECT_EQ(user.iType, SI_NONE);
    EXPECT_STREQ(user.wcName, L"");
    EXPECT_EQ(toolbar->IsFactorListLine(factorLine->GetLineID()), S_OK);
}

TEST_F(InProcessMasterTest, DesignerOpensOnlyForNewLinesOfCoefficients)
{
    const auto rate = Add(LT_EXPENSE);
    EXPECT_TRUE(master->OpenFactorLineDesigner(rate.Get(), nullptr));
    const auto factors = Add(LT_FACTOR);
    EXPECT_TRUE(master->OpenFactorLineDesigner(factors.Get(), nullptr))
        << "no coefficients page can be had yet";
}

TEST_F(InProcessMasterTest, SingleMultipliersOfTheFirstCoefficientOfAType)
{
    const auto rate = Add(LT_EXPENSE);
    for (const int type : {SI_NONE, SI_TIGHTNESS, SI_TIGHTNESS}) {
        const EXPENSE_FACTOR factor = Factor(type);
        rate->AddFactor(&factor);
    }
    SetLineFactorWageFund(*master, rate->GetLineID(), SI_TIGHTNESS, 1.3);
    SetLineFactorMaterial(*master, rate->GetLineID(), SI_REGIONAL, 2.0);
    const auto factors = ReadLineFactors(*rate.Get());
    EXPECT_EQ(factors[1].dblSal, 1.3);
    EXPECT_EQ(factors[1].dblMachSal, 1.3);
    EXPECT_EQ(factors[2].dblSal, 1.0) << "only the first of the type";
    EXPECT_EQ(factors[0].dblMat, 1.0);
}

TEST_F(InProcessMasterTest, EachSingleMultiplierSetterWritesItsOwnField)
{
    using Setter = void (*)(CExpenseMaster&, int32_t, int, double);
    const struct
    {
        Setter set;
        double EXPENSE_FACTOR::*field;
    } cases[] = {
        {SetLineFactorDirect, &EXPENSE_FACTOR::dblDir},
        {SetLineFactorWage, &EXPENSE_FACTOR::dblSal},
        {SetLineFactorMachWage, &EXPENSE_FACTOR::dblMachSal},
        {SetLineFactorMachines, &EXPENSE_FACTOR::dblMach},
        {SetLineFactorMaterial, &EXPENSE_FACTOR::dblMat},
        {SetLineFactorLabour, &EXPENSE_FACTOR::dblLC},
        {SetLineFactorMachLabour, &EXPENSE_FACTOR::dblMachLC},
        {SetLineFactorMaterial2, &EXPENSE_FACTOR::dblMat2},
    };
    for (const auto& [set, field] : cases) {
        const auto rate = Add(LT_EXPENSE);
        const EXPENSE_FACTOR factor = Factor(SI_TIGHTNESS);
        rate->AddFactor(&factor);
        set(*master, rate->GetLineID(), SI_TIGHTNESS, 1.5);
        const EXPENSE_FACTOR stored = ReadLineFactors(*rate.Get()).at(0);
        for (const auto& [other, otherField] : cases)
            EXPECT_EQ(stored.*otherField, otherField == field ? 1.5 : factor.*otherField);
    }
}

namespace {

/// A coefficient database in which the user picks one coefficient, or cancels.
class PickingLauncher final : public ICoeffPageLauncher
{
public:
    CDlgPropBase* CreateLinesPage(CExpenseMaster&, int, const int*, int) override { return nullptr; }
    CDlgPropBase* CreateFactorsPage(const COEFF_PAGE_REQUEST&) override { return nullptr; }
    bool BrowseFactorDatabase(std::vector<EXPENSE_FACTOR>& chosen, const std::vector<EXPENSE_FACTOR>&,
                              const std::vector<EXPENSE_FACTOR>* techParts, const std::wstring& file) override
    {
        offered = techParts;
        fileName = file;
        if (cancel)
            return false;
        chosen.assign(1, MakeFactorReadDefaults());
        return true;
    }

    bool cancel = false;
    const std::vector<EXPENSE_FACTOR>* offered = nullptr;
    std::wstring fileName;
};

} // namespace

TEST(FactorDatabaseTest, TheUsersChoiceReplacesTheListUnlessCancelled)
{
    std::vector<EXPENSE_FACTOR> result(3, MakeFactorReadDefaults());
    EXPECT_FALSE(ChooseFactorsFromDatabase(result, {}, nullptr, L"lc.qvv")) << "no database browser yet";
    EXPECT_EQ(result.size(), 3u);

    PickingLauncher launcher;
    ICoeffPageLauncher* previous = SetCoeffPageLauncher(&launcher);
    const std::vector<EXPENSE_FACTOR> techParts(2, MakeFactorReadDefaults());
    launcher.cancel = true;
    EXPECT_FALSE(ChooseFactorsFromDatabase(result, {}, &techParts, L"lc.qvv"));
    EXPECT_EQ(result.size(), 3u);
    EXPECT_EQ(launcher.offered, &techParts);
    EXPECT_EQ(launcher.fileName, L"lc.qvv");
    launcher.cancel = false;
    EXPECT_TRUE(ChooseFactorsFromDatabase(result, {}, nullptr, L"lc.qvv"));
    EXPECT_EQ(result.size(), 1u);
    SetCoeffPageLauncher(previous);
}

TEST_F(CoeffToolbarTest, TagIsTheDefinerOfPricedLines)
{
    ASSERT_EQ(rate->SetDefiner(7), S_OK);
    int tag = 0;
    ASSERT_EQ(toolbar->GetLineTag(id, &tag), S_OK);
    EXPECT_EQ(tag, 7);
    ASSERT_EQ(toolbar->SetLineTag(id, 12), S_OK);
    int32_t definer = 0;
    rate->GetDefiner(&definer);
    EXPECT_EQ(definer, 12);
    int32_t shown = -1;
    rate->GetLineValue(&shown);
    EXPECT_EQ(shown, 0) << "the display attribute is not the tag";

    const auto text = form.InsertLine(table, -1, LINE_TYPE_KEY{4900 + LT_TEXT, 0, 0});
    EXPECT_EQ(toolbar->GetLineTag(text->GetLineID(), &tag), S_FALSE) << "a text line has no tag";
    EXPECT_EQ(toolbar->GetLineTag(id, nullptr), E_INVALIDARG);
}
