// Array slices of the embedded engine, written and read in each kind of caller's value.
#include "tests/dataaccess/fbaccess/connection.h"

#include <array>

namespace {

using FbAccess::ArrayRef;
using FbAccess::StatementRef;
using testing::ElementsAre;
using testing::ElementsAreArray;

class ArrayTest : public EmbeddedConnectionTest
{
protected:
    ArrayTest()
    {
        RunCommitted("CREATE TABLE ARR (ID INTEGER, INTS INTEGER[1:5], NUMS NUMERIC(9,2)[1:3], "
                     "WORDS VARCHAR(5)[1:3], CODES CHAR(5)[1:2])");
    }

    ArrayRef Described(const char* column)
    {
        ArrayRef array = FbAccess::ArrayFactory(database, transaction);
        array->Lookup("ARR", column);
        return array;
    }

    // Stores what the array holds as the column of a new row.
    void Store(int32_t id, const char* column, const ArrayRef& array)
    {
        const StatementRef insert =
            Statement(std::string("INSERT INTO ARR (ID, ") + column + ") VALUES (?, ?)");
        insert->Set(1, id);
        insert->Set(2, array);
        insert->Execute();
    }

    // An array described for the column and holding its value in the row.
    ArrayRef Stored(int32_t id, const char* column)
    {
        ArrayRef array = Described(column);
        const StatementRef select = Statement(std::string("SELECT ") + column + " FROM ARR WHERE ID = ?");
        select->Set(1, id);
        select->Execute();
        EXPECT_TRUE(select->Fetch());
        EXPECT_TRUE(select->Get(1, array));
        return array;
    }
};

TEST_F(ArrayTest, ReadsAWholeArrayAndANarrowedSlice)
{
    const ArrayRef written = Described("INTS");
    EXPECT_EQ(written->ElementType(), FbAccess::DataType::Int32);
    EXPECT_EQ(written->Dimensions(), 1);
    int32_t lower = 0, upper = 0;
    written->Bounds(0, &lower, &upper);
    EXPECT_EQ(upper - lower, 4);
    EXPECT_FAILURE(written->Bounds(1, &lower, &upper), "Array::Bounds", "Invalid dimension.");
    const std::array<int32_t, 5> values = {1, -2, 3, 40'000, 70'000};
    written->WriteFrom(FbAccess::adtInt32, values.data(), 5);
    Store(1, "INTS", written);

    const ArrayRef read = Stored(1, "INTS");
    std::array<int64_t, 5> wide = {};
    read->ReadTo(FbAccess::adtInt64, wide.data(), 5);
    EXPECT_THAT(wide, ElementsAre(1, -2, 3, 40'000, 70'000));

    read->SetBounds(0, 2, 4);
    std::array<int32_t, 3> slice = {};
    read->ReadTo(FbAccess::adtInt32, slice.data(), 3);
    EXPECT_THAT(slice, ElementsAre(-2, 3, 40'000));
    EXPECT_FAILURE(read->SetBounds(0, 1, 4), "Array::SetBounds",
                   "Invalid bounds. You can only narrow the bounds.");
    EXPECT_FAILURE(read->ReadTo(FbAccess::adtInt32, slice.data(), 2), "Array::ReadTo",
                   "Wrong count of array elements");

    // The elements before the one that does not fit are delivered.
    read->SetBounds(0, 2, 4);
    std::array<int16_t, 3> narrow = {};
    EXPECT_FAILURE(read->ReadTo(FbAccess::adtInt16, narrow.data(), 3), "Array::ReadTo",
                   "Out of range numeric conversion !");
    EXPECT_THAT(narrow, ElementsAre(-2, 3, 0));
}

TEST_F(ArrayTest, ScalesNumbersAndRoundsHalvesUpward)
{
    const ArrayRef written = Described("NUMS");
    const std::array<double, 3> values = {1.25, 2.5, -0.125};
    written->WriteFrom(FbAccess::adtDouble, values.data(), 3);
    Store(2, "NUMS", written);

    const ArrayRef read = Stored(2, "NUMS");
    std::array<double, 3> decimals = {};
    read->ReadTo(FbAccess::adtDouble, decimals.data(), 3);
    EXPECT_THAT(decimals, ElementsAre(1.25, 2.5, -0.12));
    std::array<int32_t, 3> units = {};
    read->ReadTo(FbAccess::adtInt32, units.data(), 3);
    EXPECT_THAT(units, ElementsAre(125, 250, -12));
}

TEST_F(ArrayTest, RefusesNumbersTooLargeForTheElements)
{
    const ArrayRef array = Described("INTS");
    const std::array<double, 5> values = {1, 2, 3, 4, 1e10};
    EXPECT_FAILURE(array->WriteFrom(FbAccess::adtDouble, values.data(), 5), "Array::WriteFrom",
                   "Out of range numeric conversion !");
    EXPECT_EQ(bridge.Calls("isc_array_put_slice"), 0);
}

TEST_F(ArrayTest, KeepsTextsAndFlagsOfVaryingAndFixedElements)
{
    const ArrayRef flags = Described("WORDS");
    const bool values[3] = {true, false, true};
    flags->WriteFrom(FbAccess::adtBool, values, 3);
    Store(3, "WORDS", flags);
    bool back[3] = {};
    Stored(3, "WORDS")->ReadTo(FbAccess::adtBool, back, 3);
    EXPECT_THAT(back, ElementsAreArray(values));

    // A text takes a slot of the element's length and its zero.
    const ArrayRef words = Described("WORDS");
    char texts[3][6] = {"one", "three", ""};
    words->WriteFrom(FbAccess::adtString, texts, 3);
    Store(4, "WORDS", words);
    char read[3][6] = {};
    Stored(4, "WORDS")->ReadTo(FbAccess::adtString, read, 3);
    EXPECT_THAT(read, ElementsAre(testing::StrEq("one"), testing::StrEq("three"), testing::StrEq("")));

    const ArrayRef codes = Described("CODES");
    char fixed[2][6] = {"AB", "yes"};
    codes->WriteFrom(FbAccess::adtString, fixed, 2);
    Store(5, "CODES", codes);
    const ArrayRef stored = Stored(5, "CODES");
    char padded[2][6] = {};
    stored->ReadTo(FbAccess::adtString, padded, 2);
    EXPECT_THAT(padded, ElementsAre(testing::StrEq("AB   "), testing::StrEq("yes  ")));
    bool initials[2] = {};
    stored->ReadTo(FbAccess::adtBool, initials, 2);
    EXPECT_THAT(initials, ElementsAre(false, true));
}

// In dialect 1 a NUMERIC(15,2) is a double with a scale.
TEST(DialectOneArrayTest, ReadsScaledDoublesAsWritten)
{
    const TemporaryFolder folder;
    UsePrivateFirebirdFolders();
    const FbAccess::ClientInstanceRef instance = FbAccess::CreateClientInstance(true);
    const FbAccess::DatabaseRef database =
        instance->DatabaseFactory("", folder.File("old.fdb"), "SYSDBA", "", "", "", "");
    database->Create(1);
    database->Connect();
    ASSERT_EQ(database->Dialect(), 1);
    const FbAccess::TransactionRef transaction = FbAccess::TransactionFactory(database);
    transaction->Start();
    FbAccess::StatementFactory(database, transaction)->Execute("CREATE TABLE P (PRICES NUMERIC(15,2)[1:3])");
    transaction->CommitRetain();

    ArrayRef written = FbAccess::ArrayFactory(database, transaction);
    written->Lookup("P", "PRICES");
    ASSERT_EQ(written->ElementType(), FbAccess::DataType::Double);
    ASSERT_EQ(written->ElementScale(), -2);
    const std::array<double, 3> values = {1.25, 2.125, -3.5};
    written->WriteFrom(FbAccess::adtDouble, values.data(), 3);
    const StatementRef insert = FbAccess::StatementFactory(database, transaction, "INSERT INTO P VALUES (?)");
    insert->Set(1, written);
    insert->Execute();

    ArrayRef read = FbAccess::ArrayFactory(database, transaction);
    read->Lookup("P", "PRICES");
    const StatementRef select = FbAccess::StatementFactory(database, transaction, "SELECT PRICES FROM P");
    select->Execute();
    ASSERT_TRUE(select->Fetch());
    ASSERT_TRUE(select->Get(1, read));
    std::array<double, 3> back = {};
    read->ReadTo(FbAccess::adtDouble, back.data(), 3);
    EXPECT_THAT(back, ElementsAre(1.25, 2.13, -3.5));
}

} // namespace
