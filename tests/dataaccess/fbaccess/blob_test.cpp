// Blobs of the embedded engine written and read segment by segment.
#include "tests/dataaccess/fbaccess/connection.h"

namespace {

using FbAccess::BlobRef;
using FbAccess::StatementRef;
using testing::ElementsAre;

class BlobTest : public EmbeddedConnectionTest
{
protected:
    BlobTest() { RunCommitted("CREATE TABLE B (ID INTEGER, DATA BLOB SUB_TYPE BINARY)"); }

    BlobRef NewBlob() { return FbAccess::BlobFactory(database, transaction); }

    // A blob of these segments, stored in a new row and opened for reading from it.
    BlobRef Stored(int32_t id, const std::vector<std::string>& segments)
    {
        const BlobRef written = NewBlob();
        written->Create();
        for (const std::string& segment : segments)
            written->Write(segment.data(), static_cast<int32_t>(segment.size()));
        written->Close();
        const StatementRef insert = Statement("INSERT INTO B VALUES (?, ?)");
        insert->Set(1, id);
        insert->Set(2, written);
        insert->Execute();

        const StatementRef select = Statement("SELECT DATA FROM B WHERE ID = ?");
        select->Set(1, id);
        select->Execute();
        EXPECT_TRUE(select->Fetch());
        BlobRef read = NewBlob();
        EXPECT_TRUE(select->Get(1, read));
        read->Open();
        return read;
    }
};

TEST_F(BlobTest, ReadsALongSegmentInPiecesAndThenTheEnd)
{
    const BlobRef read = Stored(1, {std::string(10, 'a'), std::string(20, 'b'), std::string(5, 'c')});
    int32_t size = 0, largest = 0, segments = 0;
    read->Info(&size, &largest, &segments);
    EXPECT_EQ(size, 35);
    EXPECT_EQ(largest, 20);
    EXPECT_EQ(segments, 3);

    char buffer[8];
    std::vector<int32_t> pieces;
    while (const int32_t got = read->Read(buffer, sizeof buffer))
        pieces.push_back(got);
    EXPECT_THAT(pieces, ElementsAre(8, 2, 8, 8, 4, 5));
    EXPECT_EQ(read->Read(buffer, sizeof buffer), 0);
}

TEST_F(BlobTest, RefusesWhatItsStateDoesNotAllow)
{
    const BlobRef read = Stored(2, {"x"});
    char buffer[4];
    EXPECT_FAILURE(read->Read(buffer, 0), "Blob::Read", "Invalid segment size (max 64Kb-1)");
    EXPECT_FAILURE(read->Read(buffer, 65'536), "Blob::Read", "Invalid segment size (max 64Kb-1)");
    EXPECT_FAILURE(read->Write(buffer, 1), "Blob::Write", "Can't write to Blob opened for read");
    EXPECT_FAILURE(read->Cancel(), "Blob::Cancel", "Can't cancel a Blob opened for read");
    EXPECT_FAILURE(read->Open(), "Blob::Open", "Blob already opened.");
    read->Close();
    read->Close();
    read->Cancel();

    // Only a blob that this object wrote has an id to give to a parameter.
    const StatementRef insert = Statement("INSERT INTO B VALUES (3, ?)");
    EXPECT_FAILURE(insert->Set(1, read), "BlobImpl::GetId", "Can only get Id of a newly created Blob.");
    EXPECT_FAILURE(NewBlob()->Open(), "Blob::Open", "Blob Id is not assigned.");
}

TEST_F(BlobTest, ReleasingABlobBeingWrittenCancelsIt)
{
    BlobRef written = NewBlob();
    written->Create();
    written->Write("draft", 5);
    bridge.Reset();

    written.Clear();
    EXPECT_EQ(bridge.Calls("isc_cancel_blob"), 1);
    EXPECT_EQ(bridge.Calls("isc_close_blob"), 0);
    EXPECT_EQ(database->BlobCount(), 0);
}

} // namespace
