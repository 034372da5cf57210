#include "tests/refdb/facade_fixture.h"

#include "platform/task_memory.h"
#include "refdb/facade_results.h"
#include "tests/support/facade_stand_in.h"
#include "tests/support/message_boxes.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST_F(FacadeTest, EveryCallerReachesTheOneFacadeWithItsEmptyEntries)
{
    EXPECT_EQ(QVEXP::GetWrapper(), &facade);
    EXPECT_EQ(QVEXP::GetWrapper()->Reserved1(), 1);
    // The entries sit at their places; the empty ones are null.
    const auto* entries =
        reinterpret_cast<void* const*>(reinterpret_cast<const std::byte*>(&facade) + sizeof(void*));
    const auto entry = [&](int position) { return entries[position - 1]; };
    for (int position : {60, 61, 62, 63, 64, 74, 75, 76, 77, 82, 83, 107, 108, 109, 110, 122})
        EXPECT_EQ(entry(position), nullptr) << position;
    int filled = 0;
    for (int position = 1; position <= 124; ++position)
        filled += entry(position) != nullptr;
    EXPECT_EQ(filled, 108);
    EXPECT_EQ(entry(12), reinterpret_cast<void*>(facade.FreeExpense));
    EXPECT_EQ(entry(66), reinterpret_cast<void*>(facade.IsServiceAvailable));
    EXPECT_EQ(entry(124), reinterpret_cast<void*>(facade.GetCurrentRateBaseMode));
}

int NoBase(FACADE_REQUEST*)
{
    return 0;
}

// A test's stand-in serves in the facade's place while it lives, a stand-in of a stand-in too, and leaves the
// facade before as it was.
TEST_F(FacadeTest, AStandInServesOnlyWhileItLives)
{
    {
        FacadeStandIn outer;
        outer->GetBaseInfo = &NoBase;
        {
            FacadeStandIn inner;
            EXPECT_EQ(QVEXP::GetWrapper(), &*inner);
            EXPECT_EQ(inner->GetBaseInfo, &NoBase) << "it opens with the entries of the one it replaces";
            inner->GetBaseInfo = nullptr;
        }
        EXPECT_EQ(QVEXP::GetWrapper(), &*outer);
        EXPECT_EQ(QVEXP::GetWrapper()->GetBaseInfo, &NoBase);
    }
    EXPECT_EQ(QVEXP::GetWrapper(), &facade);
    CFacadeRequest request(devhost::sample::kRates2020);
    EXPECT_EQ(facade.GetBaseInfo(&request), 1);
}

TEST_F(FacadeTest, TheConstantEntriesAnswerWithoutAServer)
{
    server.Withdraw();
    EXPECT_EQ(facade.IsServiceAvailable(), 1);
    EXPECT_EQ(facade.CanAddMaterial(0), 1);
    EXPECT_EQ(facade.ReservedOne(0) + facade.ReservedOne1(0), 2);
    EXPECT_EQ(facade.ReservedZero0() + facade.ReservedZero1(0) + facade.ReservedZero2() +
                  facade.ReservedZero3(0),
              0);
    int value = -1;
    EXPECT_EQ(facade.CheckExpenseInBase(nullptr, &value), 1);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(server.Created(), 0);
}

TEST_F(FacadeTest, WithoutAServerEveryOperationAnswersItsFailure)
{
    for (bool missing : {true, false}) {
        if (missing)
            server.Withdraw();
        else
            server.FailCreation(E_ACCESSDENIED);
        CFacadeRequest request(devhost::sample::kRates2020);
        EXPECT_EQ(facade.GetBaseInfo(&request), 0);
        EXPECT_EQ(facade.GetServerVersion(), 0);
        EXPECT_EQ(facade.GetPositionBufferCount(), -1);
        EXPECT_EQ(facade.ClearPositionBuffer(-1, 0), -1);
        IEnumUnknown* positions = nullptr;
        EXPECT_EQ(facade.GetPositionBuffer(&positions, 0, 0), -1);
        EXPECT_EQ(positions, nullptr);
        BASE_MODEL_GROUP* groups = nullptr;
        EXPECT_EQ(facade.GetBaseModels(&groups, BaseModelType::Rates), 0);
        EXPECT_EQ(groups, nullptr);
        EXPECT_EQ(facade.SetCurrentRateBase(devhost::sample::kRates2024, 1), 0);
        EXPECT_EQ(facade.InvokeServerMethod7(), 0);
        EXPECT_THROW(facade.GetCurrentRateBaseMode(), ECOMError);
        BASE_CODE_ENTRY* first = nullptr;
        EXPECT_THROW(facade.GetBaseList(nullptr, nullptr, &first, nullptr), ECOMError);
    }
}

TEST_F(FacadeTest, AFailureThatLetsTheErrorPassCarriesTheServersText)
{
    Fail("GetCurrentBase", E_UNEXPECTED);
    try {
        facade.GetCurrentRateBaseMode();
        FAIL() << "no error";
    } catch (const ECOMError& error) {
        EXPECT_EQ(error.Code(), E_UNEXPECTED);
        EXPECT_EQ(error.Description(), devhost::ScriptedErrorText("GetCurrentBase"));
    }
    server.script.failures.clear();
    EXPECT_EQ(facade.GetCurrentRateBaseMode(), 0);
    Base(devhost::sample::kRates2020Id).flags = 1;
    EXPECT_EQ(facade.GetCurrentRateBaseMode(), 1);
}

TEST_F(FacadeTest, ThePassThroughEntriesForwardTheirArguments)
{
    EXPECT_EQ(facade.InvokeServerMethods4And3(7, nullptr, 1, 2, 3), 1);
    facade.InvokeServerMethod8Mode0();
    EXPECT_EQ(facade.InvokeServerMethod8Mode3(), 1);
    EXPECT_EQ(facade.InvokeServerMethod7(), 1);
    EXPECT_THAT(server.Calls(), ElementsAre("Method4(1|2|3)", "Method3(7)", "ShowSelection(0)",
                                            "ShowSelection(3)", "Method7"));
    EXPECT_EQ(facade.GetServerVersion(), 0x0312);
    // Every operation had a server of its own.
    EXPECT_EQ(server.Created(), 5);
}

} // namespace
