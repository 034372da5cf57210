#include "common/record_forms.h"
#include "host/resource_entry.h"

#include "common/stream_reader.h"
#include "common/stream_writer.h"

#include <gmock/gmock.h>

#include <cstring>
#include <vector>

namespace {

constexpr GUID kRateIdentity = MakeGuid("6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F");

ComPtr<IStream> MemoryStream(const std::vector<std::byte>& bytes = {})
{
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    if (!bytes.empty()) {
        EXPECT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
    }
    stream->Seek({}, STREAM_SEEK_SET, nullptr);
    return stream;
}

std::vector<std::byte> StreamBytes(IStream* stream)
{
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::vector<std::byte> bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
    stream->Seek({}, STREAM_SEEK_SET, nullptr);
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    return bytes;
}

template <class T>
void Put(std::vector<std::byte>& image, std::size_t offset, const T& value)
{
    std::memcpy(image.data() + offset, &value, sizeof(value));
}

// The size of a rate in the "SE" stream, as the format gives it.
constexpr std::size_t kStoredRateSize = 1724;

// The "SE" stream of a rate as a document holds it, offsets as the format gives them.
std::vector<std::byte> StoredRate(std::uint32_t pointerWord)
{
    std::vector<std::byte> image(kStoredRateSize);
    Put(image, 0, L"01-01-001");
    Put(image, 1380, L"м3");
    Put(image, 1488, 1520.75); // direct cost per unit
    Put(image, 1528, 2001);    // year
    Put(image, 1602, std::uint16_t{0xABCD});
    Put(image, 1604, kRateIdentity);
    Put(image, 1628, 2); // materials
    Put(image, 1632, pointerWord);
    Put(image, 1636, 0); // machines
    Put(image, 1640, pointerWord);
    Put(image, 1644, 1); // labour
    Put(image, 1648, pointerWord);
    Put(image, 1652, 3.0);   // quantity
    Put(image, 1716, 0.125); // machinists' labour hours total
    return image;
}

// The rate that StoredRate holds, its lists pointing at `resources`.
SINGLE_EXPENSE SampleRate(_EXTENDED_DATA* resources)
{
    SINGLE_EXPENSE rate{};
    std::memcpy(rate.wcCode, L"01-01-001", sizeof(L"01-01-001"));
    std::memcpy(rate.wcUnit, L"м3", sizeof(L"м3"));
    rate.dblDirectCost = 1520.75;
    rate.iYear = 2001;
    rate.wcIDFlag = IdentityMarker::First;
    rate.guidID = kRateIdentity;
    rate.iMaterialCount = 2;
    rate.pMaterials = resources;
    rate.iLabourCount = 1;
    rate.pLabourCosts = resources;
    rate.dblQuantity = 3.0;
    rate.dblMachLabourCostTotal = 0.125;
    return rate;
}

TEST(RecordFormsTest, ARateIsWrittenInItsStoredFormWithoutItsPointers)
{
    _EXTENDED_DATA resources[2]{};
    const SINGLE_EXPENSE rate = SampleRate(resources);

    const ComPtr<IStream> stream = MemoryStream();
    CStreamWriter(stream).Write(rate);

    EXPECT_EQ(StreamBytes(stream.Get()), StoredRate(0));
}

TEST(RecordFormsTest, AListIsWrittenAsItsCountAndEachRecordInItsStoredForm)
{
    // Rates are stored without their pointers, record by record; hidden resources as they lie in memory.
    _EXTENDED_DATA resources[2]{};
    const SINGLE_EXPENSE rate = SampleRate(resources);
    RESOURCE_ENTRY entries[2]{};
    entries[0].iID = 4;
    entries[1].iID = 9;
    std::memcpy(entries[1].wcCode, L"101-0001", sizeof(L"101-0001"));

    const ComPtr<IStream> stream = MemoryStream();
    {
        CStreamWriter out(stream);
        out.WriteCounted(std::vector<SINGLE_EXPENSE>{rate, rate});
        out.WriteCounted(std::vector<RESOURCE_ENTRY>(std::begin(entries), std::end(entries)));
    }

    std::vector<std::byte> expected(sizeof(int32_t));
    Put(expected, 0, 2);
    for (int i = 0; i < 2; ++i) {
        const std::vector<std::byte> stored = StoredRate(0);
        expected.insert(expected.end(), stored.begin(), stored.end());
    }
    expected.resize(expected.size() + sizeof(int32_t) + sizeof entries);
    Put(expected, sizeof(int32_t) + 2 * kStoredRateSize, 2);
    Put(expected, expected.size() - sizeof entries, entries);
    EXPECT_EQ(StreamBytes(stream.Get()), expected);
}

TEST(RecordFormsTest, AStoredRateComesBackWithEmptyListsWhateverItsPointersSay)
{
    CStreamReader in(MemoryStream(StoredRate(0xDEADBEEF)));

    const auto rate = in.Read<SINGLE_EXPENSE>();

    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(std::wstring_view(rate.wcCode), L"01-01-001");
    EXPECT_EQ(std::wstring_view(rate.wcUnit), L"м3");
    EXPECT_EQ(rate.dblDirectCost, 1520.75);
    EXPECT_EQ(rate.iYear, 2001);
    EXPECT_EQ(rate.wcIDFlag, IdentityMarker::First);
    EXPECT_TRUE(IsEqualGUID(rate.guidID, kRateIdentity));
    EXPECT_EQ(rate.dblQuantity, 3.0);
    EXPECT_EQ(rate.dblMachLabourCostTotal, 0.125);
    EXPECT_EQ(rate.iMaterialCount, 0);
    EXPECT_EQ(rate.pMaterials, nullptr);
    EXPECT_EQ(rate.iLabourCount, 0);
    EXPECT_EQ(rate.pLabourCosts, nullptr);
}

TEST(RecordFormsTest, StoredTextsComeBackTerminated)
{
    std::vector<std::byte> image = StoredRate(0);
    for (std::size_t offset = 1380; offset < 1480; offset += 2)
        Put(image, offset, L'ж'); // a unit without its terminator
    EXPECT_EQ(CStreamReader(MemoryStream(image)).Read<SINGLE_EXPENSE>().wcUnit[49], L'\0');

    std::vector<std::byte> factor(sizeof(EXPENSE_FACTOR), std::byte{0x41});
    const auto read = CStreamReader(MemoryStream(factor)).Read<EXPENSE_FACTOR>();
    EXPECT_EQ(std::wstring_view(read.wcCode).size(), 49u);
    EXPECT_EQ(std::wstring_view(read.wcName).size(), 254u);
    EXPECT_EQ(std::wstring_view(read.wcReason).size(), 50u);
}

TEST(RecordFormsTest, ARateCutShortIsNotRead)
{
    std::vector<std::byte> image = StoredRate(0);
    image.pop_back();
    CStreamReader in(MemoryStream(image));
    SINGLE_EXPENSE rate{};
    EXPECT_FALSE(in.TryRead(rate));
    EXPECT_EQ(rate.wcCode[0], L'\0');
}

} // namespace
