// The property pages that a regional table gives the host's sheet for the selected lines, by the kind of
// the first of them.

#include "devhost/ui/property_sheet.h"
#include "master/jobkinds/coeff_page_launcher.h"
#include "master/mtsn/regional_line_kinds.h"
#include "tests/master/regional/regional_table.h"
#include "ui/coefficients/coeff_page_launcher.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAreArray;

class RegionalPagesTest : public RegionalTableTest
{
protected:
    RegionalPagesTest() : m_launcher(GetCoeffPageLauncher()) { InstallCoefficientDialogs(); }
    ~RegionalPagesTest() override { SetCoeffPageLauncher(m_launcher); }

    int32_t Add(int32_t kind, int32_t variant = 0) { return Insert(kind, variant)->GetLineID(); }

    /// The titles of the lines' pages, after the table's own page.
    std::vector<std::string> Titles(const std::vector<int32_t>& ids)
    {
        const ComPtr<devhost::PropertySheet> sheet = MakeCom<devhost::PropertySheet>();
        EXPECT_EQ(master->FillPropertySheet(sheet.Get(), static_cast<int32_t>(ids.size()), ids.data()), S_OK);
        std::vector<std::string> titles = sheet->Titles();
        EXPECT_FALSE(titles.empty() || titles.front() != "Смета") << "the table's own page comes first";
        if (!titles.empty())
            titles.erase(titles.begin());
        return titles;
    }

private:
    ICoeffPageLauncher* m_launcher;
};

TEST_F(RegionalPagesTest, EachKindOfLineGetsItsPages)
{
    const int32_t rate = Add(LT_EXPENSE, 2);
    const int32_t component = At(1)->GetLineID();
    const int32_t otherRate = Add(LT_EXPENSE, 2);
    const int32_t special = Add(LT_OTHER_MACHINES);
    const int32_t material = Add(LT_MATERIAL);
    const int32_t machine = Add(LT_MACHINE_RESOURCE);
    const int32_t transport = Add(LT_TRANSPORT);
    const int32_t otherTransport = Add(LT_TRANSPORT);
    const int32_t loading = Add(LT_LOAD_UNLOAD);
    const int32_t unloading = Add(LT_LOAD_UNLOAD, 1);
    const int32_t sum = Add(LT_ADDITIONAL_SUM);
    const int32_t factor = Add(LT_FACTOR);
    const int32_t total = Add(LT_TOTAL);
    const struct
    {
        std::vector<int32_t> ids;
        std::vector<std::string> titles;
    } cases[] = {
        {{rate}, {"Расценка", "Ресурсы", "Коэффициенты"}},
        {{rate, otherRate}, {"Коэффициенты"}},
        {{material}, {"Материал", "Коэффициенты"}},
        {{machine}, {"Машина", "Коэффициенты"}},
        {{transport}, {"Перевозка"}},
        {{transport, otherTransport}, {}},
        {{loading, unloading}, {"Погрузка и разгрузка"}},
        {{loading, transport}, {}},
        {{total}, {"Итоги"}},
        {{sum}, {}},
        {{factor}, {}},
        {{component}, {}},
        {{special}, {}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_THAT(Titles(c.ids), ElementsAreArray(c.titles)) << testing::PrintToString(c.ids);
}

} // namespace
