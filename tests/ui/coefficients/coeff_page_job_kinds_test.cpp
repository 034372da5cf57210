// A job kind picked on the rate page of Corvant.dll, with the coefficients page beside it in the host's
// sheet: the coefficients that came from the old job kind give way to those of the new one, and nothing else
// of the rate's list changes.

#include "devhost/reference/reference_server.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "tests/support/text_fit.h"
#include "tests/ui/coefficients/coeff_page_fixture.h"
#include "ui/resource_ids.h"

#include <gmock/gmock.h>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

constexpr int kConcreteWorksId = 52;

/// An index coefficient as a job kind gives it to a rate.
EXPENSE_FACTOR JobKindIndex(const wchar_t* name, double value)
{
    EXPENSE_FACTOR index = Factor(SI_INDEXING, name, value);
    index.dwFlags |= LF_JOBKIND_INDICIAL;
    return index;
}

class CoeffPageJobKindTest : public CoeffPageFixture
{
protected:
    CoeffPageJobKindTest()
    {
        // The base proposes a second job kind for the excavation, with an index of its own.
        devhost::RefJobKind& concrete = server.data.BaseByCode(kIndices2020)->jobKinds.at(kConcreteWorksId);
        concrete.rateCodes.push_back(kExcavation);
        concrete.factors = {devhost::RefFactor(13, SI_INDEXING, L"И-06", L"Индекс к бетонным работам", 3.1)};
        form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, kIndices2020);
        // The indices of the job kinds are entries of the coefficient list too.
        EXPECT_EQ(QueryAs<IJobKindModule>(&table)->SetOptions(SELECT_EXPENSE_INDICIAL | USE_INDICIAL |
                                                              SELECT_NONE_INDIRECT),
                  S_OK);
    }

    /// The excavation, of the job kind "Земляные работы" with its index, and a coefficient of the user's.
    ComPtr<IFormLine> AddExcavation()
    {
        const ComPtr<IFormLine> rate =
            AddRate({Factor(SI_NONE, L"Высота", 1.1), JobKindIndex(L"Индекс к заработной плате", 7.5)});
        _EXTENDED_DATA data = *rate->GetData();
        CopyText(data.Expense.wcCode, WideView(kExcavation));
        EXPECT_EQ(rate->SetData(&data), S_OK);
        const ComPtr<IJobKindData> jobKinds = QueryAs<IJobKindData>(rate);
        JOBKIND_RECORD earthWorks{};
        earthWorks.iID = kEarthWorksId;
        earthWorks.iType = 1;
        CopyText(earthWorks.wcName, WideView(L"Земляные работы"));
        EXPECT_EQ(jobKinds->SetIndexingJobKind(&earthWorks), S_OK);
        const EXPENSE_FACTOR index = JobKindIndex(L"Индекс к заработной плате", 7.5);
        EXPECT_EQ(jobKinds->AddIndexingFactor(&index), S_OK);
        return rate;
    }

    /// The pages of one rate, as the host asks for them; the sheet opens on the resources.
    void OpenRatePages(IFormLine* rate)
    {
        ASSERT_EQ(table.AddLinePropPages(sheet.Get(), rate->GetLineID(), 0), S_OK);
        ASSERT_THAT(sheet->Titles(), ElementsAre("Расценка", "Ресурсы", "Коэффициенты"));
        sheet->Open();
    }

    /// Picks the indexation job kind on the rate page.
    void PickIndexingJobKind(const std::string& name)
    {
        ASSERT_TRUE(sheet->Select("Расценка"));
        const DialogDriver page = sheet->CurrentPage();
        page.Choose(IDC_RATE_INDEXING_JOB_KIND, name);
        EXPECT_THAT(CutTexts(page.Handle()), IsEmpty());
    }

    /// The names of the coefficients page's entries, in its order.
    std::vector<std::string> Entries()
    {
        EXPECT_TRUE(sheet->Select("Коэффициенты"));
        const DialogDriver page = sheet->CurrentPage();
        std::vector<std::string> names;
        for (int row = 0; row < Rows(page); ++row) {
            SelectRow(page, row);
            names.push_back(page.TextOf(IDC_COEFF_NAME));
        }
        return names;
    }

    static std::vector<std::pair<std::wstring, bool>> Listed(IFormLine* line)
    {
        std::vector<std::pair<std::wstring, bool>> listed;
        const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line);
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            EXPENSE_FACTOR factor{};
            list->GetFactor(i, &factor);
            listed.emplace_back(TextOf(factor.wcName), (factor.dwFlags & LF_JOBKIND_INDICIAL) != 0);
        }
        return listed;
    }

    static int IndexingJobKind(IFormLine* line)
    {
        JOBKIND_RECORD jobKind{};
        QueryAs<IJobKindData>(line)->GetIndexingJobKind(&jobKind);
        return jobKind.iID;
    }

    devhost::ReferenceServer server;
};

TEST_F(CoeffPageJobKindTest, AJobKindChangeReplacesExactlyTheEntriesThatCameFromTheJobKind)
{
    const ComPtr<IFormLine> rate = AddExcavation();
    OpenRatePages(rate.Get());
    ASSERT_THAT(Entries(), ElementsAre("Высота", "Индекс к заработной плате"));

    PickIndexingJobKind("Бетонные работы");
    DialogDriver(sheet->CurrentPage()).Screenshot("rate_job_kind_picked");
    // An index of the base is named after its job kind.
    EXPECT_THAT(Entries(), ElementsAre("Высота", "Индексация : Бетонные работы"));
    EXPECT_THAT(host.PostedCodes(), testing::Contains(145)) << "the page tells the host it is shown";

    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(IndexingJobKind(rate.Get()), kConcreteWorksId);
    EXPECT_THAT(Listed(rate.Get()),
                ElementsAre(Pair(L"Высота", false), Pair(L"Индексация : Бетонные работы", true)));
    // The rate page hands the job kind on per component, and this table keeps no index on the direct cost.
    EXPENSE_FACTOR index{};
    QueryAs<ICoefficient>(rate)->GetFactor(1, &index);
    EXPECT_EQ(index.dwFlags & (LF_COMPONENT | LF_DIRECT), LF_COMPONENT);
}

TEST_F(CoeffPageJobKindTest, WithoutTheCoefficientsPageTheRatePageWritesTheJobKindItself)
{
    const ComPtr<IFormLine> rate = AddExcavation();
    OpenRatePages(rate.Get());
    PickIndexingJobKind("Бетонные работы");
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(IndexingJobKind(rate.Get()), kConcreteWorksId);
    EXPECT_THAT(Listed(rate.Get()),
                ElementsAre(Pair(L"Высота", false), Pair(L"Индексация : Бетонные работы", true)));
}

TEST_F(CoeffPageJobKindTest, ARatePageLeftAsItWasChangesNoJobKind)
{
    const ComPtr<IFormLine> rate = AddExcavation();
    OpenRatePages(rate.Get());
    ASSERT_TRUE(sheet->Select("Расценка"));
    EXPECT_EQ(DialogDriver(sheet->CurrentPage()).TextOf(IDC_RATE_INDEXING_JOB_KIND), "Земляные работы");
    ASSERT_THAT(Entries(), ElementsAre("Высота", "Индекс к заработной плате"));
    ASSERT_TRUE(sheet->Apply());
    EXPECT_EQ(IndexingJobKind(rate.Get()), kEarthWorksId);
    EXPECT_THAT(Listed(rate.Get()),
                ElementsAre(Pair(L"Высота", false), Pair(L"Индекс к заработной плате", true)));
}

} // namespace
