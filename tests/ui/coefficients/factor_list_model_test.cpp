#include "ui/coefficients/factor_list_model.h"

#include "common/numbers.h"
#include "tests/ui/coefficients/factor_samples.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using testing::ElementsAre;

CFactorListModel ModelOf(std::vector<EXPENSE_FACTOR> applied, bool master = false)
{
    CFactorListModel model(master);
    model.SetApplied(std::move(applied));
    return model;
}

TEST(FactorListModelTest, MovesKeepTheMovedRecordCurrentAndStopAtTheEnds)
{
    CFactorListModel model = ModelOf({Factor(L"А"), Factor(L"Б"), Factor(L"В")});
    EXPECT_FALSE(model.MoveUp(0));
    EXPECT_FALSE(model.MoveDown(2));
    EXPECT_FALSE(model.MoveUp(-1));

    ASSERT_TRUE(model.MoveDown(0));
    EXPECT_THAT(Names(model.Applied()), ElementsAre(L"Б", L"А", L"В"));
    EXPECT_EQ(model.Current(), 1);
    ASSERT_TRUE(model.MoveUp(2));
    EXPECT_THAT(Names(model.Applied()), ElementsAre(L"Б", L"В", L"А"));
    EXPECT_EQ(model.Current(), 1);

    CFactorListModel one = ModelOf({Factor(L"А")});
    EXPECT_FALSE(one.MoveDown(0));
}

TEST(FactorListModelTest, DeletingLeavesTheLastCoefficientAndACurrentRecordThatExists)
{
    CFactorListModel model = ModelOf({Factor(L"А"), Factor(L"Б"), Factor(L"В")});
    model.SetCurrent(2);
    ASSERT_TRUE(model.Delete(0));
    EXPECT_THAT(Names(model.Applied()), ElementsAre(L"Б", L"В"));
    EXPECT_EQ(NameOf(model.Applied()[model.Current()]), L"В");
    ASSERT_TRUE(model.Delete(1));
    EXPECT_EQ(model.Current(), 0);
    EXPECT_FALSE(model.Delete(0)) << "the last coefficient stays";
    EXPECT_FALSE(ModelOf({Factor(L"А"), Factor(L"Б")}).Delete(2));
}

TEST(FactorListModelTest, ApplyInsertsBeforeTheSelectedRowOrAppendsAndKeepsTheSourcesKind)
{
    CFactorListModel model = ModelOf({Factor(L"А"), Factor(L"Б")});
    EXPENSE_FACTOR user = Factor(L"Свой", SI_USER_DEFINED);
    user.fSingle = 1;
    user.dwFlags = LF_DIRECT;
    model.SetUserBase({user});
    model.AppendDatabase(Factor(L"Из базы"));
    model.AppendDatabase(Factor(L"Ещё из базы"));

    ASSERT_TRUE(model.Apply(/*baseRow=*/2, /*before=*/-1));
    EXPECT_THAT(Names(model.Applied()), ElementsAre(L"А", L"Б", L"Ещё из базы"));
    EXPECT_EQ(model.Current(), 2);
    ASSERT_TRUE(model.Apply(0, 1));
    EXPECT_THAT(Names(model.Applied()), ElementsAre(L"А", L"Свой", L"Б", L"Ещё из базы"));
    EXPECT_EQ(model.Current(), 1);
    EXPECT_EQ(std::memcmp(&model.Applied()[1], &user, sizeof user), 0);
    EXPECT_FALSE(model.Apply(3, -1));
    EXPECT_FALSE(model.Apply(-1, -1));
}

TEST(FactorListModelTest, InMasterModeADatabaseCoefficientReplacesTheCorrectionCoefficients)
{
    EXPENSE_FACTOR corrections = Factor(L"Поправочные коэффициенты", SI_NONE, 1.0);
    CFactorListModel model =
        ModelOf({Factor(L"Коэффициенты пересчета"), corrections, Factor(L"Поправочные коэффициенты")}, true);
    EXPENSE_FACTOR found = Factor(L"п.3.12 ТЧ", SI_NONE, 1.15);
    found.dblMachSal = 1.0;
    found.fSingle = 1;
    model.AppendDatabase(found);
    model.SetCurrent(0);

    ASSERT_TRUE(model.Apply(0, -1));
    ASSERT_EQ(model.Applied().size(), 3u);
    const EXPENSE_FACTOR& applied = model.Applied()[1];
    EXPECT_EQ(NameOf(applied), L"Поправочные коэффициенты");
    EXPECT_EQ(applied.dblSal, 1.15);
    EXPECT_EQ(applied.dblMachSal, 1.15);
    EXPECT_EQ(applied.fSingle, 0);
    EXPECT_EQ(model.Applied()[2].dblSal, 1.0) << "only the first of that name";
    EXPECT_EQ(model.Current(), 0);

    CFactorListModel without = ModelOf({Factor(L"Коэффициенты пересчета")}, true);
    without.AppendDatabase(found);
    EXPECT_FALSE(without.Apply(0, -1));
    EXPECT_THAT(Names(without.Applied()), ElementsAre(L"Коэффициенты пересчета"));
}

TEST(FactorListModelTest, TheUserBaseTakesACopyAtTheRowsPlaceAndLosesOnlyItsOwnRows)
{
    CFactorListModel model = ModelOf({Factor(L"А"), Factor(L"Б"), Factor(L"В"), Factor(L"Г")});
    model.SetUserBase({Factor(L"П1")});
    model.AppendDatabase(Factor(L"Б1"));

    ASSERT_TRUE(model.SaveToUserBase(3));
    EXPECT_THAT(Names(model.UserBase()), ElementsAre(L"П1", L"Г"));
    ASSERT_TRUE(model.SaveToUserBase(0));
    EXPECT_THAT(Names(model.UserBase()), ElementsAre(L"А", L"П1", L"Г"));
    EXPECT_FALSE(model.SaveToUserBase(4));

    const std::vector<FACTOR_BASE_ROW> rows = model.BaseRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows[2].fromDatabase);
    EXPECT_TRUE(rows[3].fromDatabase);
    EXPECT_EQ(NameOf(*model.BaseRecord(3)), L"Б1");
    EXPECT_EQ(model.BaseRecord(4), nullptr);

    EXPECT_FALSE(model.DeleteFromUserBase(3)) << "a database row";
    ASSERT_TRUE(model.DeleteFromUserBase(1));
    EXPECT_THAT(Names(model.UserBase()), ElementsAre(L"А", L"Г"));
}

TEST(FactorListModelTest, AnEmptyTemplateLoadsAsOneDefaultRecord)
{
    CFactorListModel model = ModelOf({Factor(L"А"), Factor(L"Б")});
    model.SetCurrent(1);
    model.LoadTemplate({});
    ASSERT_EQ(model.Applied().size(), 1u);
    const EXPENSE_FACTOR expected = MakeEditorDefaultFactor();
    EXPECT_EQ(std::memcmp(&model.Applied()[0], &expected, sizeof expected), 0);
    EXPECT_EQ(expected.dwFlags, LF_COMPONENT);
    EXPECT_EQ(expected.dblMat2, 1.0);
    EXPECT_EQ(model.Current(), 0);
}

TEST(FactorListModelTest, TheEditAreaShowsTheCurrentRecord)
{
    EXPENSE_FACTOR single = Factor(L"Стесненность", SI_OVERHEAD, 1.25, L"", L"п. 4.7");
    single.fSingle = 1;
    EXPENSE_FACTOR percent = Factor(L"НДС", SI_NDS);
    percent.dwFlags = LF_COMPONENT | LF_PERCENT;
    percent.dblMach = 0.5;
    CFactorListModel model = ModelOf({single, percent, Factor(L"Чужой", SI_TECH_UNIT)});

    const FACTOR_EDIT_AREA first = model.ShowCurrent().value();
    EXPECT_EQ(first.name, "Стесненность");
    EXPECT_EQ(first.reason, "п. 4.7");
    EXPECT_TRUE(first.single);
    EXPECT_EQ(first.kind, SI_NONE) << "one value has no kind to show";
    EXPECT_EQ(first.general, WithUserDecimalPoint("1.25"));
    model.StoreCurrent(first);
    EXPECT_EQ(model.Applied()[0].iType, SI_OVERHEAD) << "viewing does not take the kind away";
    EXPECT_EQ(model.Applied()[0].dblMachSal, 1.25);

    model.SetCurrent(1);
    const FACTOR_EDIT_AREA second = model.ShowCurrent().value();
    EXPECT_FALSE(second.single);
    EXPECT_EQ(second.kind, SI_NDS);
    EXPECT_EQ(second.machines, WithUserDecimalPoint("0.5"));
    EXPECT_TRUE(second.perComponent);

    model.SetCurrent(2);
    EXPECT_EQ(model.ShowCurrent().value().kind, SI_NONE) << "a kind the combo does not offer";
    EXPECT_FALSE(CFactorListModel(false).ShowCurrent());
}

TEST(FactorListModelTest, StoringTakesWhatWasTypedAndKeepsWhatWasOnlyViewed)
{
    EXPENSE_FACTOR factor = Factor(L"Техчасть", SI_TECH_UNIT);
    factor.dblMach = 1.23456789;
    factor.dblMat2 = 3.5;
    factor.iDefiner = 7;
    CopyText(factor.wcCode, WideView(L"ТЧ-1"));
    factor.dwFlags = LF_COMPONENT | LF_PERCENT;
    CFactorListModel model = ModelOf({factor});

    FACTOR_EDIT_AREA area = model.ShowCurrent().value();
    model.StoreCurrent(area);
    const EXPENSE_FACTOR viewed = model.Applied()[0];
    EXPECT_EQ(viewed.iType, SI_TECH_UNIT) << "the kind changes only when the user picks one";
    EXPECT_EQ(viewed.dblMach, 1.23456789) << "the digits that the edit does not show stay";
    EXPECT_EQ(viewed.dwFlags, LF_COMPONENT) << "a store writes the whole flag word";
    EXPECT_EQ(viewed.dblMat2, 3.5);
    EXPECT_EQ(viewed.iDefiner, 7);
    EXPECT_EQ(NameOf(viewed), L"Техчасть");

    area.wages = "1,5";
    area.materials = "1.25";
    area.labour = "много";
    area.kind = SI_WINTER;
    area.kindPicked = true;
    area.perComponent = false;
    area.name = "Зимнее";
    model.StoreCurrent(area);
    const EXPENSE_FACTOR typed = model.Applied()[0];
    EXPECT_EQ(typed.dblSal, 1.5);
    EXPECT_EQ(typed.dblMat, 1.25);
    EXPECT_EQ(typed.dblLC, 1.0) << "a text that is no number leaves the value";
    EXPECT_EQ(typed.iType, SI_WINTER);
    EXPECT_EQ(typed.dwFlags, LF_DIRECT);
    EXPECT_EQ(NameOf(typed), L"Зимнее");
}

TEST(FactorListModelTest, SingleValueModeSetsEveryMultiplierButTheEighth)
{
    EXPENSE_FACTOR factor = Factor(L"Один", SI_NONE);
    factor.dblMat2 = 2.0;
    CFactorListModel model = ModelOf({factor});
    FACTOR_EDIT_AREA area = model.ShowCurrent().value();
    area.single = true;
    area.general = "1,1";
    model.StoreCurrent(area);
    const EXPENSE_FACTOR& stored = model.Applied()[0];
    for (const double value : {stored.dblDir, stored.dblSal, stored.dblMach, stored.dblMat, stored.dblLC,
                               stored.dblMachLC, stored.dblMachSal})
        EXPECT_EQ(value, 1.1);
    EXPECT_EQ(stored.dblMat2, 2.0);
    EXPECT_EQ(stored.fSingle, 1);

    area = model.ShowCurrent().value();
    area.general = "нет";
    model.StoreCurrent(area);
    EXPECT_EQ(model.Applied()[0].dblSal, 1.0) << "an unreadable single value is 1";

    area = model.ShowCurrent().value();
    area.single = false;
    area.general = "5";
    model.StoreCurrent(area);
    EXPECT_EQ(model.Applied()[0].fSingle, 0);
    EXPECT_EQ(model.Applied()[0].dblDir, 1.0) << "К is not read per component";
}

TEST(FactorListModelTest, AValueLeftAsShownIsTakenAgainOnceAStoreChangedIt)
{
    EXPENSE_FACTOR factor = Factor(L"По составляющим", SI_NONE);
    factor.dblSal = 1.2;
    CFactorListModel model = ModelOf({factor});
    FACTOR_EDIT_AREA area = model.ShowCurrent().value();
    // The user ticks one value and types it; typing the name stores the area meanwhile.
    area.single = true;
    area.general = "1,5";
    model.StoreCurrent(area);
    ASSERT_EQ(model.Applied()[0].dblSal, 1.5);
    // Then unticks it: the component edits still show the values of before, and those are what is stored.
    area.single = false;
    model.StoreCurrent(area);
    EXPECT_EQ(model.Applied()[0].dblSal, 1.2);
    EXPECT_EQ(model.Applied()[0].dblMach, 1.0);
}

TEST(FactorListModelTest, MasterModeKeepsTheKind)
{
    CFactorListModel model = ModelOf({Factor(L"Коэффициенты пересчета", SI_INDEXING)}, true);
    FACTOR_EDIT_AREA area = model.ShowCurrent().value();
    area.kind = SI_NONE;
    area.kindPicked = true;
    model.StoreCurrent(area);
    EXPECT_EQ(model.Applied()[0].iType, SI_INDEXING);
}

} // namespace
