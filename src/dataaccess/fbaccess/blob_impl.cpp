#include "dataaccess/fbaccess/blob_impl.h"

#include "dataaccess/fbaccess/result_buffer.h"

namespace fbaccess_detail {
namespace {

constexpr int32_t kWholeBlobSegmentSize = INT16_MAX;
constexpr int16_t kNoParameters = 0;

void RequireSegmentSize(int32_t size, const char* origin)
{
    Require(size >= 1 && size <= UINT16_MAX, origin, "Invalid segment size (max 64Kb-1)");
}

} // namespace

BlobImpl::BlobImpl(DatabaseImpl* database, TransactionImpl* transaction)
{
    AttachDatabase(database);
    if (transaction)
        AttachTransaction(transaction);
}

BlobImpl::~BlobImpl()
{
    Quietly([this] { m_writeMode ? Cancel() : Close(); });
}

void BlobImpl::AttachDatabase(DatabaseImpl* database)
{
    Require(database, "Blob::AttachDatabase", "Can't attach a NULL Database object.");
    m_database.Bind(*database);
}

void BlobImpl::AttachTransaction(TransactionImpl* transaction)
{
    Require(transaction, "Blob::AttachTransaction", "Can't attach a NULL Transaction object.");
    m_transaction.Bind(*transaction);
}

DatabaseRef BlobImpl::DatabasePtr() const
{
    Require(m_database, "Blob::DatabasePtr", kNoDatabase);
    return m_database.Get();
}

TransactionRef BlobImpl::TransactionPtr() const
{
    Require(m_transaction, "Blob::TransactionPtr", kNoTransaction);
    return m_transaction.Get();
}

void BlobImpl::GetId(ISC_QUAD* id) const
{
    constexpr char kOrigin[] = "BlobImpl::GetId";
    Require(!IsOpen(), kOrigin, "Can't get Id on an opened BlobImpl.");
    Require(m_writeMode, kOrigin, "Can only get Id of a newly created Blob.");
    Require(id, kOrigin, "Null Id reference detected.");
    *id = m_id;
}

void BlobImpl::SetId(const ISC_QUAD* id)
{
    constexpr char kOrigin[] = "BlobImpl::SetId";
    Require(!IsOpen(), kOrigin, "Can't set Id on an opened BlobImpl.");
    Require(id, kOrigin, "Null Id reference detected.");
    m_id = *id;
    m_idAssigned = true;
}

GDS& BlobImpl::RequireGds(const char* origin) const
{
    Require(m_database, origin, kNoDatabase);
    return m_database->RequireGds(origin, "Instance is not assigned.");
}

GDS& BlobImpl::RequireOpen(const char* origin) const
{
    Require(IsOpen(), origin, "The Blob is not opened");
    return RequireGds(origin);
}

void BlobImpl::RequireClosedAndBound(const char* origin) const
{
    Require(!IsOpen(), origin, "Blob already opened.");
    Require(m_database, origin, kNoDatabase);
    Require(m_transaction, origin, kNoTransaction);
}

void BlobImpl::CreateFor(const char* origin)
{
    RequireClosedAndBound(origin);
    CallEngine(RequireGds(origin), &GDS::isc_create_blob2, &m_database->GetHandle(),
               &m_transaction->GetHandle(), &m_handle, &m_id, kNoParameters, nullptr)
        .Check(origin, "isc_create_blob failed.");
    m_idAssigned = true;
    m_writeMode = true;
}

void BlobImpl::OpenFor(const char* origin)
{
    RequireClosedAndBound(origin);
    Require(m_idAssigned, origin, "Blob Id is not assigned.");
    CallEngine(RequireGds(origin), &GDS::isc_open_blob2, &m_database->GetHandle(),
               &m_transaction->GetHandle(), &m_handle, &m_id, kNoParameters, nullptr)
        .Check(origin, "isc_open_blob2 failed.");
    m_writeMode = false;
}

void BlobImpl::CloseFor(const char* origin)
{
    if (!IsOpen())
        return;
    CallEngine(RequireGds(origin), &GDS::isc_close_blob, &m_handle).Check(origin, "isc_close_blob failed.");
    m_handle = 0;
}

void BlobImpl::Cancel()
{
    constexpr char kOrigin[] = "Blob::Cancel";
    if (!IsOpen())
        return;
    GDS& gds = RequireGds(kOrigin);
    Require(m_writeMode, kOrigin, "Can't cancel a Blob opened for read");
    CallEngine(gds, &GDS::isc_cancel_blob, &m_handle).Check(kOrigin, "isc_cancel_blob failed.");
    m_handle = 0;
    m_idAssigned = false;
}

std::optional<int32_t> BlobImpl::GetSegment(const char* origin, void* buffer, int32_t size)
{
    GDS& gds = RequireGds(origin);
    EngineStatus status(gds);
    unsigned short count = 0;
    const ISC_STATUS result = gds.Call().isc_get_segment(
        status.Words(), &m_handle, &count, static_cast<unsigned short>(size), static_cast<char*>(buffer));
    if (result == isc_segstr_eof)
        return std::nullopt;
    // isc_segment only says that the rest of the segment comes with the next call.
    if (result != isc_segment)
        status.Check(origin, "isc_get_segment failed.");
    return count;
}

void BlobImpl::PutSegment(const char* origin, const void* buffer, int32_t size)
{
    CallEngine(RequireGds(origin), &GDS::isc_put_segment, &m_handle, static_cast<unsigned short>(size),
               static_cast<const char*>(buffer))
        .Check(origin, "isc_put_segment failed.");
}

int32_t BlobImpl::Read(void* buffer, int32_t size)
{
    constexpr char kOrigin[] = "Blob::Read";
    RequireOpen(kOrigin);
    Require(!m_writeMode, kOrigin, "Can't read from Blob opened for write");
    RequireSegmentSize(size, kOrigin);
    return GetSegment(kOrigin, buffer, size).value_or(0);
}

void BlobImpl::Write(const void* buffer, int32_t size)
{
    constexpr char kOrigin[] = "Blob::Write";
    RequireOpen(kOrigin);
    Require(m_writeMode, kOrigin, "Can't write to Blob opened for read");
    RequireSegmentSize(size, kOrigin);
    PutSegment(kOrigin, buffer, size);
}

void BlobImpl::Info(int32_t* size, int32_t* largestSegment, int32_t* segments)
{
    constexpr char kItems[] = {isc_info_blob_total_length, isc_info_blob_max_segment,
                               isc_info_blob_num_segments};
    constexpr int16_t kAnswerSize = 100;
    GDS& gds = RequireOpen("Blob::Info");
    RB answer(kAnswerSize, gds);
    CallEngine(gds, &GDS::isc_blob_info, &m_handle, short{sizeof kItems}, kItems, answer.Size(),
               answer.Data())
        .Check("Blob::GetInfo", "isc_blob_info failed.");
    answer.StoreValue(size, isc_info_blob_total_length);
    answer.StoreValue(largestSegment, isc_info_blob_max_segment);
    answer.StoreValue(segments, isc_info_blob_num_segments);
}

void BlobImpl::Save(const std::string& data)
{
    constexpr char kOrigin[] = "Blob::Save";
    CreateFor(kOrigin);
    for (size_t at = 0; at < data.size(); at += kWholeBlobSegmentSize) {
        const size_t size = std::min<size_t>(data.size() - at, kWholeBlobSegmentSize);
        PutSegment(kOrigin, data.data() + at, static_cast<int32_t>(size));
    }
    CloseFor(kOrigin);
}

void BlobImpl::Load(std::string& data)
{
    constexpr char kOrigin[] = "Blob::Load";
    OpenFor(kOrigin);
    size_t total = 0;
    data.resize(kWholeBlobSegmentSize);
    while (const std::optional<int32_t> count = GetSegment(kOrigin, &data[total], kWholeBlobSegmentSize)) {
        total += *count;
        data.resize(total + kWholeBlobSegmentSize);
    }
    data.resize(total);
    CloseFor(kOrigin);
}

} // namespace fbaccess_detail
