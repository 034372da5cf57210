// Parameter blocks as the engine reads them, and the reading of its answers.
#include "dataaccess/fbaccess/client_instance.h"
#include "dataaccess/fbaccess/param_block.h"
#include "dataaccess/fbaccess/result_buffer.h"
#include "tests/dataaccess/fbaccess/connection.h"

namespace {

using fbaccess_detail::DatabaseParamBlock;
using fbaccess_detail::IISPB;
using fbaccess_detail::RB;
using fbaccess_detail::TransactionParamBlock;

template <class Builder>
Bytes BytesOf(const Builder& block)
{
    return Bytes(block.Data(), block.Data() + block.Size());
}

TEST(ParamBlockTest, WritesTheVersionBeforeTheFirstItemOfEachBlock)
{
    DatabaseParamBlock block;
    block.AddString(isc_dpb_lc_ctype, "WIN1251");
    EXPECT_EQ(BytesOf(block), Block({1, 48, 7, "WIN1251"}));
    EXPECT_EQ(block.Capacity(), 128);

    block.Reset();
    block.AddShort(isc_dpb_sql_dialect, 0x1234);
    block.AddBool(isc_dpb_trusted_role, true);
    EXPECT_EQ(BytesOf(block), Block({1, 63, 2, 0x34, 0x12, 75, 1, 1}));

    TransactionParamBlock transaction;
    transaction.AddTag(isc_tpb_write);
    transaction.AddCountedString("RATES");
    EXPECT_EQ(BytesOf(transaction), Block({3, 9, 5, "RATES"}));
}

TEST(ParamBlockTest, WritesServiceItemsWithoutAVersion)
{
    const std::string path(300, 'p');
    IISPB block;
    block.AddTagPair(isc_spb_prp_write_mode, isc_spb_prp_wm_sync);
    block.AddInt(isc_spb_options, 0x01020304);
    block.InsertString(isc_spb_dbname, 2, path);
    block.InsertString(isc_spb_user_name, 1, "SYSDBA");
    EXPECT_EQ(BytesOf(block), Block({12, 38, 108, 4, 3, 2, 1, 106, 0x2C, 0x01, path, 28, 6, "SYSDBA"}));

    EXPECT_FAILURE(block.InsertString(7, 3, "x"), "IISPB::IISPB", "Invalid length parameter");
}

// A length byte holds no more than 255: a longer text would end early, and its rest be read as items.
TEST(ParamBlockTest, RefusesTextsLongerThanTheirLength)
{
    DatabaseParamBlock block;
    block.AddString(isc_dpb_user_name, "SYSDBA");
    const Bytes before = BytesOf(block);
    const std::string password(256, 'x');

    EXPECT_THROW(block.AddString(isc_dpb_password, password), FbAccess::LogicException);
    EXPECT_EQ(BytesOf(block), before);
    block.AddString(isc_dpb_password, std::string(255, 'x'));
    EXPECT_EQ(block.Size(), static_cast<int16_t>(before.size() + 2 + 255));

    TransactionParamBlock reservation;
    EXPECT_THROW(reservation.AddCountedString(password), FbAccess::LogicException);
    IISPB service;
    EXPECT_THROW(service.InsertString(isc_spb_user_name, 1, password), FbAccess::LogicException);
    EXPECT_THROW(service.InsertString(isc_spb_dbname, 2, std::string(32'768, 'p')), FbAccess::LogicException);
}

TEST(ParamBlockTest, RefusesABlockBeyondWhatItsSizeCanSay)
{
    IISPB block;
    const std::string part(30'000, 'p');
    block.InsertString(isc_spb_dbname, 2, part);
    EXPECT_THROW(block.InsertString(isc_spb_bkp_file, 2, part), FbAccess::LogicException);
    EXPECT_EQ(block.Size(), 30'003);
}

class ResultBufferTest : public testing::Test
{
protected:
    RB Answer(const Bytes& bytes)
    {
        RB answer(static_cast<int16_t>(bytes.size() + 4), *instance.Gds());
        std::copy(bytes.begin(), bytes.end(), answer.Data());
        return answer;
    }

    fbaccess_detail::ClientInstanceImpl instance{true};
};

TEST_F(ResultBufferTest, ReadsNumbersCountsAndTexts)
{
    const RB answer = Answer(Block({isc_info_page_size,
                                    2,
                                    0,
                                    0x00,
                                    0x20, //
                                    isc_info_forced_writes,
                                    0,
                                    0, //
                                    isc_info_insert_count,
                                    18,
                                    0, //
                                    1,
                                    0,
                                    5,
                                    0,
                                    0,
                                    0,
                                    2,
                                    0,
                                    7,
                                    0,
                                    0,
                                    0,
                                    3,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0, //
                                    isc_info_user_names,
                                    7,
                                    0,
                                    6,
                                    "SYSDBA", //
                                    isc_info_end}));
    EXPECT_EQ(answer.GetValue(isc_info_page_size), 8192);
    EXPECT_EQ(answer.GetValue(isc_info_forced_writes), 0);
    EXPECT_FALSE(answer.GetBool(isc_info_forced_writes));
    EXPECT_EQ(answer.GetCountValue(isc_info_insert_count), 12);
    std::string text;
    EXPECT_EQ(answer.GetString(isc_info_user_names, text), 7);
    EXPECT_EQ(text, "\x06SYSDBA");
}

TEST_F(ResultBufferTest, FindsNothingAfterTheEndOrBeyondACutCluster)
{
    const RB ended = Answer(Block({isc_info_end, isc_info_page_size, 2, 0, 0, 0x20}));
    EXPECT_FAILURE(ended.GetValue(isc_info_page_size), "RB::GetValue", "Token not found.");
    EXPECT_FAILURE(ended.GetValue(isc_info_page_size, 1), "RB::GetValue", "Token/Subtoken not found.");
    EXPECT_FAILURE(ended.GetCountValue(isc_info_page_size), "RB::GetCountValue", "Token not found.");

    // The claimed length runs past the buffer.
    const RB cut = Answer(Block({isc_info_page_size, 0xFF, 0x7F, 0, 0x20}));
    EXPECT_FALSE(cut.LocateToken(isc_info_page_size));
}

} // namespace
