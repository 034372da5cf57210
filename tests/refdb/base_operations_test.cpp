#include "tests/refdb/facade_fixture.h"

#include "common/registry_key.h"
#include "common/resource_proxy.h"
#include "common/text.h"
#include "platform/task_memory.h"
#include "refdb/facade_results.h"
#include "refdb/selection_windows.h"

namespace {

using namespace devhost::sample;
using testing::Contains;
using testing::ElementsAre;
using testing::Pair;

class BaseTest : public FacadeTest
{
};

std::vector<std::pair<std::wstring, std::wstring>> Properties(const FACADE_REQUEST& request)
{
    std::vector<std::pair<std::wstring, std::wstring>> properties;
    for (int i = 0; i < request.iPropertyCount; ++i)
        properties.emplace_back(request.ppwcPropertyNames[i], request.ppwcPropertyValues[i]);
    return properties;
}

TEST_F(BaseTest, TheInformationOfABaseGivenByItsCode)
{
    Base(kRates2020Id).properties.emplace_back("APPLYLEVELNAME", L"Федеральный");
    CFacadeRequest request(kRates2020);
    ASSERT_EQ(facade.GetBaseInfo(&request), 1);
    EXPECT_EQ(std::wstring(request.wcName), L"Сметные нормы 2020");
    EXPECT_EQ(std::wstring(request.wcPromptName), L"Сметные нормы 2020");
    EXPECT_EQ(std::wstring(request.wcKindName), L"расценки");
    EXPECT_EQ(std::wstring(request.wcRegionName), L"Область");
    EXPECT_EQ(std::wstring(request.wcApplyLevelName), L"Федеральный");
    EXPECT_EQ(std::wstring(request.wcPriceLevel), L"2020/1");
    EXPECT_EQ(request.iKind, BaseKind::Rates);
    EXPECT_EQ(request.iTechPartType, -1);
    EXPECT_THAT(Properties(request), Contains(Pair(L"BASEMODEL", L"2")));

    CFacadeRequest parts(kTechParts);
    ASSERT_EQ(facade.GetBaseInfo(&parts), 1);
    EXPECT_EQ(std::wstring(parts.wcKindName), L"ТЧ общенормативная");

    CFacadeRequest unknown(L"X-0-0-0-0-0-0-0-1");
    EXPECT_EQ(facade.GetBaseInfo(&unknown), 0);
    CFacadeRequest empty(L"");
    EXPECT_EQ(facade.GetBaseInfo(&empty), 0);
    EXPECT_EQ(facade.GetBaseInfo(nullptr), 0);
}

TEST_F(BaseTest, ABaseWhosePropertiesCannotBeReadIsDescribedWithoutThem)
{
    Fail("GetPropertyList");
    CFacadeRequest failed(kPrices2020);
    ASSERT_EQ(facade.GetBaseInfo(&failed), 1);
    EXPECT_EQ(failed.iPropertyCount, 0);
}

TEST_F(BaseTest, AnOldCodeIsMatchedAgainstTheBasesOldCodes)
{
    for (int id : {kRates2020Id, kRates2024Id})
        Base(id).properties.emplace_back("OLDBASECODE", L"ФЕР-2001-ABCDEFGHI");
    CFacadeRequest request(L"ФЕР-2001-123456789");
    CopyText(request.wcPromptName, WideView(L"Моя база"));
    server.script.chosenBases = {-1, 1};
    EXPECT_EQ(facade.GetBaseInfo(&request), 0) << "the user declined";
    EXPECT_THAT(server.Calls(), Contains("ChooseFromList(ФЕР-2001-123456789\r\nИмя базы: Моя база|"
                                         "Сметные нормы 2020,Сметные нормы 2024)"));
    EXPECT_EQ(std::wstring(request.wcName), L"");
    ASSERT_EQ(facade.GetBaseInfo(&request), 1);
    EXPECT_EQ(std::wstring(request.wcName), L"Сметные нормы 2024");

    Base(kRates2024Id).properties.pop_back();
    server.ClearCalls();
    CFacadeRequest single(L"ФЕР-2001-123456789");
    ASSERT_EQ(facade.GetBaseInfo(&single), 1);
    EXPECT_EQ(std::wstring(single.wcName), L"Сметные нормы 2020");
    EXPECT_THAT(server.CallNames(), testing::Not(Contains("ChooseFromList")));
    CFacadeRequest shortCode(L"ФЕР");
    EXPECT_EQ(facade.GetBaseInfo(&shortCode), 0);
}

TEST_F(BaseTest, BasesAreGroupedForChoosing)
{
    devhost::RefBase extra = Base(kPrices2024Id);
    extra.id = 8;
    extra.code = L"ЦБ-2024-2-35-0-0-0-0-1"; // the same issue as the other 2024 prices
    server.data.bases.push_back(extra);

    CBaseModelGroups prices(BaseModelType::Prices);
    ASSERT_EQ(prices.Groups().size(), 1u);
    const BASE_MODEL_GROUP& group = prices.Groups()[0];
    EXPECT_EQ(std::wstring(group.wcName), L"Сметные цены");
    ASSERT_EQ(group.iCount, 2) << "one entry per issue";
    EXPECT_EQ(group.pEntries[0].iYear, 2020);
    EXPECT_EQ(std::wstring(group.pEntries[1].wcCode), kPrices2024);

    CBaseModelGroups rates(BaseModelType::Rates);
    ASSERT_EQ(rates.Groups().size(), 2u) << "rate bases are grouped by their names";
    EXPECT_EQ(std::wstring(rates.Groups()[0].wcName), L"Сметные нормы 2020");
    EXPECT_EQ(CBaseModelGroups(BaseModelType::Nothing).Groups().size(), 0u);

    Base(kRates2024Id).code = L"РБ-2024-1-14-0-0-0-0-1";
    EXPECT_EQ(CBaseModelGroups(BaseModelType::RatesOfModel2).Groups().size(), 1u);
    Base(kIndices2020Id).modelClass = 0;
    Base(kIndices2020Id).properties.clear();
    EXPECT_EQ(CBaseModelGroups(BaseModelType::IndicesOfModel2).Groups().size(), 0u);

    BASE_YEAR_GROUP* years = nullptr;
    ASSERT_EQ(facade.GetBaseTree(&years), 1);
    EXPECT_EQ(years[0].iCount, 1);
    EXPECT_EQ(years[0].pYears[0], 2020);
    CoTaskMemFree(years[0].pYears);
    CoTaskMemFree(years);
}

TEST_F(BaseTest, TheCurrentBasesAreReadAndChanged)
{
    EXPECT_EQ(FindCurrentBaseCode(BaseKind::Rates), kRates2020);
    EXPECT_EQ(facade.SetCurrentRateBase(kRates2024, 1), 1);
    EXPECT_EQ(FindCurrentBaseCode(BaseKind::Rates), kRates2024);
    EXPECT_EQ(facade.SetCurrentRateBase(L"Сметные нормы 2020", 0), 1) << "by its name";
    EXPECT_EQ(FindCurrentBaseCode(BaseKind::Rates), kRates2020);
    EXPECT_EQ(facade.SetCurrentRateBase(kPrices2020, 1), 0);
    EXPECT_EQ(facade.SetCurrentResourceBase(0, 0, 0, 0, 0, kPrices2024), 1);
    EXPECT_EQ(FindCurrentBaseCode(BaseKind::Prices), kPrices2024);
    EXPECT_EQ(facade.SetCurrentResourceBase(0, 0, 0, 0, 0, L""), 0);
    server.data.current.erase(BaseKind::Digest);
    EXPECT_EQ(FindCurrentBaseCode(BaseKind::Digest), L"");
    EXPECT_EQ(FindBaseName(kIndirect2020), L"Накладные расходы и прибыль 2020");
    EXPECT_EQ(FindBaseName(L"нет-0-0-0-0-0-0-0-1"), std::nullopt);
}

TEST_F(BaseTest, ListsOfBaseCodes)
{
    BASE_CODE_ENTRY* codes = nullptr;
    ASSERT_EQ(facade.GetTechPartBases(&codes, 0), 1);
    EXPECT_EQ(std::wstring(codes[0].wcText), kTechParts);
    CoTaskMemFree(codes);
    codes = nullptr;
    EXPECT_EQ(facade.GetTechPartBases(&codes, 1), 0) << "no digest";
    EXPECT_EQ(codes, nullptr);

    BASE_QUERY query{};
    query.iFlags = BaseQueryField::Kind;
    query.iKind = BaseKind::Indirect;
    TaskPtr<BASE_CODE_ENTRY> first;
    TaskPtr<BASE_CODE_ENTRY> second;
    ASSERT_EQ(facade.GetBaseList(&query, nullptr, first.Put(), second.Put()), 1);
    EXPECT_EQ(std::wstring(first[0].wcText), kIndirect2020);
    EXPECT_EQ(std::wstring(second[0].wcText), L"Накладные расходы и прибыль 2020");
}

TEST_F(BaseTest, TheSettingOfSelectingAmongMaterials)
{
    EXPECT_EQ(facade.GetSelectionMat(QVEXP::kReadSelectionMat), 1) << "the default";
    EXPECT_EQ(facade.GetSelectionMat(0), 0);
    EXPECT_EQ(facade.GetSelectionMat(QVEXP::kReadSelectionMat), 0);
    EXPECT_EQ(facade.GetSelectionMat(5), 5);
    EXPECT_EQ(facade.GetSelectionMat(QVEXP::kReadSelectionMat), 1);
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Harlenby\\RAZAD");
}

TEST_F(BaseTest, ThePositionsBuffer)
{
    server.data.buffer = {{kRates2020Id, true, kExcavation}, {kPrices2020Id, false, L"", kWaterId}};
    EXPECT_EQ(facade.GetPositionBufferCount(), 2);
    IEnumUnknown* positions = nullptr;
    EXPECT_EQ(facade.GetPositionBuffer(&positions, 0, 0), S_OK);
    const ComPtr<IEnumUnknown> owned = AdoptCom(positions);
    ComPtr<IUnknown> first;
    ComPtr<IUnknown> second;
    owned->Next(1, first.Put(), nullptr);
    owned->Next(1, second.Put(), nullptr);
    EXPECT_TRUE(QueryAs<IQVExpExpense>(first));
    EXPECT_TRUE(QueryAs<IQVExpResource>(second));
    EXPECT_EQ(facade.ClearPositionBuffer(QVEXP::kAllPositions, 0), S_OK);
    EXPECT_EQ(facade.GetPositionBufferCount(), 0);
}

TEST_F(BaseTest, TheCategoriesOfTheServersViews)
{
    CATEGORY_RECORD* categories = nullptr;
    ASSERT_EQ(facade.GetCategories(&categories), 5);
    const TaskPtr<CATEGORY_RECORD> owned(categories);
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(categories[i].iID);
    EXPECT_THAT(ids, ElementsAre(0, 1, 2, 4, 5));
    EXPECT_EQ(std::wstring(categories[3].wcName), L"Погрузка/разгрузка");
    EXPECT_EQ(facade.GetCategories(nullptr), 0);
}

TEST_F(BaseTest, ViewsOfTheServerAreKeptUntilTheyAreClosed)
{
    const HWND host =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    CATEGORY_VIEW_ENTRY entries[] = {{ViewCategory::Rates, host, nullptr}, {3, host, nullptr}};
    ASSERT_EQ(facade.OpenCategoryViews(entries, 2), 1);
    EXPECT_NE(entries[0].hView, nullptr);
    EXPECT_THAT(server.Calls(), Contains("CreateView(4)"));
    EXPECT_THAT(server.Calls(), Contains("CreateView(0)")) << "an unknown category";
    EXPECT_EQ(facade.RedrawCategoryView(ViewCategory::Rates), 1);
    EXPECT_EQ(facade.RedrawCategoryView(ViewCategory::Machines), 0);
    EXPECT_EQ(facade.RefreshCategoryViews(0), 1);
    EXPECT_EQ(facade.ShowTechPartsOfBase(), 1);
    EXPECT_EQ(facade.ShowTechParts("", "", 0), 1);
    EXPECT_EQ(QVEXP::GetWrapper()->m_lstTechPartViews.size(), 2u);
    MSG message{};
    message.hwnd = host;
    EXPECT_EQ(QVEXP::GetWrapper()->TranslateHostMessage(&message), 0);
    EXPECT_EQ(facade.CloseCategoryViews(entries, 2), 1);
    EXPECT_TRUE(QVEXP::GetWrapper()->m_mapViews.empty());
    EXPECT_TRUE(QVEXP::GetWrapper()->m_lstTechPartViews.empty());
    DestroyWindow(host);
}

TEST_F(BaseTest, ATypedViewOpensTheServersSelection)
{
    EXPECT_EQ(facade.OpenTypedView("вода", "ЦБ-2024-1-35-0-0-0-0-1", 1), 1);
    EXPECT_EQ(FindCurrentBaseCode(BaseKind::Prices), kPrices2024);
    EXPECT_THAT(server.Calls(),
                testing::IsSupersetOf({"SetViewMode(2)", "SetSearchText(вода)", "ShowSelection(0)"}));
    EXPECT_EQ(facade.OpenTypedView(nullptr, "нет", 1), 0);
}

TEST_F(BaseTest, TheSelectionWindowFindsItsTemplatesInTheResourceLibrary)
{
    // The window is run with the resource library current, and the module's own resources come back after.
    struct Window : ISelectionLauncher
    {
        bool Run(JOBKIND_SELECT_PARAMS&, const SelectionLaunch&) override
        {
            resources.push_back(GetCurrentResourceHandle());
            return true;
        }
        std::vector<HINSTANCE> resources;
    } window;
    ISelectionLauncher* const former = SetSelectionLauncher(&window);
    const HINSTANCE own = GetCurrentResourceHandle();
    JOBKIND_SELECT_PARAMS target{};
    EXPECT_EQ(ShowJobKindSelectDialog(&target), S_OK);
    EXPECT_EQ(ShowJobKindAndTechPartDialog(&target, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(ShowCoefficientSelectDialog(&target, 1), S_OK);
    EXPECT_EQ(ShowJobKindSelectDialog(nullptr), E_POINTER);
    SetSelectionLauncher(former);
    const HINSTANCE library = GetResourceProxy().GetResourceHandle();
    ASSERT_NE(library, own) << "the library is there beside the program";
    EXPECT_THAT(window.resources, ElementsAre(library, library, library));
    EXPECT_EQ(GetCurrentResourceHandle(), own);
}

} // namespace
