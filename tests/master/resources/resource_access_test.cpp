#include "host/resource_access.h"
#include "master/expense/master_object.h"
#include "master/zevu/expense_tabrelon.h"
#include "platform/class_factory.h"
#include "platform/com_error.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <new>
#include <string>
#include <vector>

namespace {

/// The registered table whose deletions of a rate's resources fail by throwing.
class ThrowingTable : public CExpenseTabrelon
{
public:
    std::vector<std::string> deletions;

    bool DeleteExpenseLabour(int32_t, int32_t, bool ask) override { Fail("labour", ask); }
    bool DeleteExpenseMachine(int32_t, int32_t, bool ask) override { Fail("machine", ask); }
    bool DeleteExpenseMaterial(int32_t, int32_t, bool ask) override
    {
        deletions.push_back(std::string("material") + (ask ? " asking" : ""));
        throw std::bad_alloc();
    }

private:
    [[noreturn]] void Fail(const char* kind, bool ask)
    {
        deletions.push_back(kind + std::string(ask ? " asking" : ""));
        throw ECOMError(E_UNEXPECTED);
    }
};

TEST_F(HostTest, AResourceDeletionThatThrowsAnswersFalseAndNoErrorLeavesTheInterface)
{
    ComPtr<IUnknown> object;
    ThrowIfFailed(CreateComInstance<CMasterObject<ThrowingTable>>(nullptr, IID_IUnknown, object.PutVoid()));
    CQVKMaster& added = form.AddMaster(object.Get());
    added.InitNew();
    auto& table = static_cast<ThrowingTable&>(static_cast<CStandardMaster&>(added));
    const auto access = QueryAs<IResourceAccess>(object);
    ASSERT_TRUE(access);

    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(access->DeleteExpenseResource(7, 1, kind), S_FALSE) << "kind " << kind;
    EXPECT_EQ(access->DeleteExpenseResource(7, 1, 3), S_OK) << "another kind deletes nothing";
    EXPECT_THAT(table.deletions, testing::ElementsAre("labour asking", "machine asking", "material asking"));
}

} // namespace
