// The job kinds of a line set up from a rate code.

#include "master/jobkinds/job_kind_setup.h"

#include "devhost/host/form_line.h"
#include "master/expense/master_object.h"
#include "master/zevu/expense_tabrelon.h"

#include <gmock/gmock.h>

namespace {

/// The table, noting the texts its lines' job kinds are set up from.
class SetupNotingTable : public CExpenseTabrelon
{
public:
    std::vector<std::pair<std::wstring, int32_t>> setups;
    void SetupLineJobKinds(IFormLine*, const wchar_t* code, int32_t value) override
    {
        setups.emplace_back(code, value);
    }
};

} // namespace

TEST(JobKindSetupTest, ATextInTheAnsiCodePageSetsTheJobKindsUpAsUtf16)
{
    const auto table = MakeCom<CMasterObject<SetupNotingTable>>();
    const auto line = MakeCom<devhost::FormLine>();

    SetTextValue(*table, static_cast<IFormLine*>(line.Get()), "Земляные работы");

    EXPECT_THAT(table->setups, testing::ElementsAre(std::pair<std::wstring, int32_t>(L"Земляные работы", 0)));
}
