// Transactions of the embedded engine: the blocks of their options and reservations, and when they start
// and end.
#include "tests/dataaccess/fbaccess/connection.h"

namespace {

using FbAccess::AccessMode;
using FbAccess::Isolation;
using FbAccess::LockResolution;
using FbAccess::Reservation;
using FbAccess::TransactionRef;
using testing::ElementsAre;
using testing::Property;
using testing::StrEq;

// An engine code that no real failure of these tests gives.
constexpr ISC_STATUS kChosenFailure = isc_bad_trans_handle;

// An engine failure of a transaction says where, and nothing more.
auto FailedIn(const char* origin)
{
    return testing::Throws<FbAccess::SQLException>(
        testing::AllOf(Property(&FbAccess::Exception::Origin, StrEq(origin)),
                       Property(&FbAccess::SQLException::EngineCode, kChosenFailure),
                       Property(&FbAccess::Exception::what, testing::Not(testing::HasSubstr("Message: ")))));
}

class TransactionTest : public EmbeddedConnectionTest
{
protected:
    TransactionTest() { RunCommitted("CREATE TABLE T (N INTEGER)"); }

    // The block that the engine was given when the transaction started.
    Bytes StartedBlock(const TransactionRef& started)
    {
        bridge.Reset();
        started->Start();
        return bridge.Block("isc_start_multiple").value_or(Bytes());
    }
};

TEST_F(TransactionTest, SendsTheItemsOfItsOptions)
{
    const struct
    {
        AccessMode access;
        Isolation isolation;
        LockResolution lock;
        int32_t flags;
        Bytes block;
    } cases[] = {
        {AccessMode::Write, Isolation::Concurrency, LockResolution::Wait, 0, {3, 9, 2, 6}},
        {AccessMode::Read,
         Isolation::ReadCommittedRecordVersion,
         LockResolution::NoWait,
         7,
         {3, 8, 15, 17, 7, 14, 16, 20}},
        {AccessMode::Write,
         Isolation::ReadCommittedNoRecordVersion,
         LockResolution::Wait,
         0,
         {3, 9, 15, 18, 6}},
        {AccessMode::Write, Isolation::Consistency, LockResolution::Wait, 0, {3, 9, 1, 6}},
        // Unknown codes take the last choice of each, and unknown flags are left out.
        {static_cast<AccessMode>(5),
         static_cast<Isolation>(5),
         static_cast<LockResolution>(5),
         0x18,
         {3, 9, 2, 6}},
    };
    for (const auto& [access, isolation, lock, flags, block] : cases) {
        const TransactionRef started = FbAccess::TransactionFactory(database, access, isolation, lock, flags);
        EXPECT_EQ(StartedBlock(started), block);
        EXPECT_TRUE(started->Started());
        started->Commit();
    }
}

TEST_F(TransactionTest, ReservesTablesOfItsOwnDatabasesBeforeItStarts)
{
    // Without waiting, so that a conflict could not hang the test.
    const TransactionRef reserving = FbAccess::TransactionFactory(
        database, AccessMode::Write, Isolation::Concurrency, LockResolution::NoWait);
    reserving->AddReservation(database, "T", Reservation::ProtectedWrite);
    EXPECT_FAILURE(reserving->AddReservation(database, "T", static_cast<Reservation>(4)),
                   "Transaction::AddReservation", "Illegal TTR value detected.");
    EXPECT_FAILURE(reserving->AddReservation(database, std::string(256, 'T'), Reservation::SharedRead),
                   "TransactionParamBlock", "Text is too long for a parameter block");

    const FbAccess::DatabaseRef other =
        instance->DatabaseFactory("", file.Path(), EmbeddedDatabase::kUser, "", "", "", "");
    EXPECT_FAILURE(reserving->AddReservation(other, "T", Reservation::SharedRead),
                   "Transaction::AddReservation",
                   "The database connection you specified is not attached to this transaction.");

    // The refused reservations left nothing behind.
    EXPECT_EQ(StartedBlock(reserving), Block({3, 9, 2, 7, 11, 1, "T", 4}));
    EXPECT_FAILURE(reserving->AddReservation(database, "T", Reservation::SharedRead),
                   "Transaction::AddReservation", "Can't add table reservation if Transaction started.");
    reserving->Rollback();
}

TEST_F(TransactionTest, StartsOnEveryAttachedDatabaseAtOnce)
{
    const EmbeddedDatabase secondFile;
    const FbAccess::DatabaseRef second =
        instance->DatabaseFactory("", secondFile.Path(), EmbeddedDatabase::kUser, "", "", "", "");
    const TransactionRef both = FbAccess::TransactionFactory(database);
    both->AttachDatabase(second, AccessMode::Read);
    bridge.Reset();

    EXPECT_FAILURE(both->Start(), "Transaction::Start", "All attached Database should have been connected.");
    EXPECT_FALSE(both->Started());
    EXPECT_EQ(bridge.Calls("isc_start_multiple"), 0);

    second->Connect();
    both->Start();
    EXPECT_THAT(bridge.Blocks("isc_start_multiple"), ElementsAre(Bytes{3, 9, 2, 6}, Bytes{3, 8, 2, 6}));
    EXPECT_EQ(bridge.Calls("isc_start_multiple"), 1);
    EXPECT_FAILURE(both->DetachDatabase(second), "Transaction::DetachDatabase",
                   "Can't detach a Database if Transaction started.");
    both->Commit();

    both->DetachDatabase(second);
    EXPECT_EQ(second->TransactionCount(), 0);
    EXPECT_EQ(database->TransactionCount(), 2);
}

TEST_F(TransactionTest, EndsOnlyWhenTheEngineAgrees)
{
    const TransactionRef idle = FbAccess::TransactionFactory(database);
    idle->Rollback();
    EXPECT_FAILURE(idle->Commit(), "Transaction::Commit", "Transaction is not started.");
    EXPECT_FAILURE(idle->CommitRetain(), "Transaction::CommitRetain", "Transaction is not started.");

    bridge.Fail("isc_commit_transaction", kChosenFailure);
    EXPECT_THAT([&] { transaction->Commit(); }, FailedIn("Transaction::Commit"));
    EXPECT_TRUE(transaction->Started());
    transaction->CommitRetain();
    EXPECT_TRUE(transaction->Started());
    transaction->Rollback();
    EXPECT_FALSE(transaction->Started());

    bridge.Fail("isc_start_multiple", kChosenFailure);
    EXPECT_THAT([&] { transaction->Start(); }, FailedIn("Transaction::Start"));
    EXPECT_FALSE(transaction->Started());
}

TEST_F(TransactionTest, ReleasingAStartedOneRollsItBackAndUnbindsItsObjects)
{
    TransactionRef doomed = FbAccess::TransactionFactory(database);
    doomed->Start();
    const FbAccess::StatementRef insert =
        FbAccess::StatementFactory(database, doomed, "INSERT INTO T VALUES (1)");
    insert->Execute();
    const FbAccess::BlobRef blob = FbAccess::BlobFactory(database, doomed);
    bridge.Reset();

    doomed.Clear();
    EXPECT_EQ(bridge.Calls("isc_rollback_transaction"), 1);
    EXPECT_FALSE(insert->TransactionPtr());
    EXPECT_FAILURE(insert->Execute("INSERT INTO T VALUES (2)"), "Statement::Prepare",
                   "An ITransaction must be attached.");
    EXPECT_FAILURE(blob->TransactionPtr(), "Blob::TransactionPtr", "No Transaction is attached.");
    EXPECT_EQ(database->TransactionCount(), 1);
    EXPECT_EQ(Single("SELECT CAST(COUNT(*) AS VARCHAR(5)) FROM T"), "0");
}

} // namespace
