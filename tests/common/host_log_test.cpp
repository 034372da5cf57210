#include "common/error_texts.h"
#include "common/host_log.h"
#include "common/registry_key.h"
#include "common/storage.h"
#include "devhost/host/host.h"
#include "devhost/storage/memory_storage.h"
#include "tests/support/message_boxes.h"

#include <gmock/gmock.h>

namespace {

using devhost::LogEntry;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;

template <class Body>
void Swallow(Body body)
{
    try {
        body();
    } catch (const ECOMError&) {
    }
}

class HostLogTest : public testing::Test
{
protected:
    devhost::Host host;
};

TEST_F(HostLogTest, PostingsReachTheHostsLog)
{
    ReportToHostLog(L"Сбой #5 при сохранении ExpenseMaster", LogKind::Failure);
    ReportToHostLogA("Вложенный Recalc в ZID", LogKind::Note);
    ReportToHostLogEx(L"Внимание", 8);
    SendHostLogCode(3);

    ASSERT_EQ(host.Log().size(), 3u);
    EXPECT_EQ(host.Log()[0].text, L"Сбой #5 при сохранении ExpenseMaster");
    EXPECT_EQ(host.Log()[0].kind, LogKind::Failure);
    EXPECT_EQ(host.Log()[1].text, L"Вложенный Recalc в ZID");
    EXPECT_TRUE(host.Log()[2].extended);
    EXPECT_THAT(host.PostedCodes(), ElementsAre(3));

    int codes[] = {7};
    const CodeList list{1, codes};
    SendRandomHostLogCode(&list);
    SendHostLogCodeEither(9, 9);
    EXPECT_THAT(host.PostedCodes(), ElementsAre(3, 7, 9));
}

TEST_F(HostLogTest, AFailingStorageHelperPostsOneLineNamingWhatFailed)
{
    devhost::MemoryStorage storage;
    Swallow([&] { OpenSubStream(storage.Get(), L"VERSION"); });
    ASSERT_EQ(host.Log().size(), 1u);
    const LogEntry& entry = host.Log()[0];
    EXPECT_EQ(entry.kind, 0x10000);
    EXPECT_THAT(entry.text, HasSubstr(L"Can not open child stream VERSION for parent storage Root. Error: "));
    EXPECT_TRUE(entry.text.ends_with(L"(0x80030002)\n"));

    storage.Put(L"Ten", devhost::Bytes(10));
    const ComPtr<IStream> stream = OpenSubStream(storage.Get(), L"Ten");
    char buffer[16];
    Swallow([&] { ReadStreamExact(stream.Get(), buffer, sizeof buffer); });
    EXPECT_THAT(host.Log().back().text, HasSubstr(L"Can not read 16 bytes from stream Ten. Error: "));

    host.ClearLog();
    Swallow([&] { ReadStreamExact(nullptr, buffer, 1); });
    EXPECT_TRUE(host.Log().empty()) << "a null stream posts nothing";
}

TEST_F(HostLogTest, WithoutTheHostsLogPostingsAreDropped)
{
    host.Withdraw(CLSID_MessageLog);
    devhost::MemoryStorage storage;
    EXPECT_THROW(OpenSubStream(storage.Get(), L"VERSION"), ECOMError);
    ReportToHostLog(L"никуда", 0);
    EXPECT_TRUE(host.Log().empty());
}

TEST_F(HostLogTest, ClassesAreNamedByTheHostsCatalogue)
{
    constexpr CLSID kCalculator = MakeGuid("5384391A-5AE0-426F-90D3-725E4517E085");
    host.ListClass(kCalculator, L"Калькулятор ТСН");
    EXPECT_EQ(GetClassDisplayName(kCalculator), "Калькулятор ТСН");
    EXPECT_EQ(GetClassDisplayName(GUID{}), "");
}

TEST(ErrorMessageBoxTest, ErrorsAndInformationGetTheirCaptionsAndIcons)
{
    MessageBoxUser user({IDOK, IDOK, IDOK});
    ShowErrorMessageBox(ERROR_FILE_NOT_FOUND, nullptr);
    ShowErrorMessageBox(0, nullptr);
    ShowErrorMessageBox(ERROR_FILE_NOT_FOUND, L"Справочник");
    EXPECT_THAT(user.Shown(), ElementsAre(Field(&ShownMessageBox::caption, L"Ошибка!"),
                                          Field(&ShownMessageBox::caption, L"Информация"),
                                          Field(&ShownMessageBox::caption, L"Справочник")));
    EXPECT_EQ(user.Shown()[0].text, ToWide(GetErrorMessage(ERROR_FILE_NOT_FOUND)));
}

} // namespace
