#include "example/replaced_files.h"

#include "platform/com_error.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace example {
namespace {

class ReplaceTogetherTest : public testing::Test
{
protected:
    ReplaceTogetherTest()
    {
        std::filesystem::create_directory(m_folder);
        Write(Table(), "old table");
        Write(Export(), "old export");
        Write(NewTable(), "new table");
        Write(NewExport(), "new export");
    }
    ~ReplaceTogetherTest() override { std::filesystem::remove_all(m_folder); }

    std::wstring File(const wchar_t* name) const { return (m_folder / name).wstring(); }
    std::wstring Table() const { return File(L"estimate.stg"); }
    std::wstring Export() const { return File(L"estimate.xml"); }
    std::wstring NewTable() const { return File(L"estimate.stg.new"); }
    std::wstring NewExport() const { return File(L"estimate.xml.new"); }

    void Replace() const { ReplaceTogether({{NewTable(), Table()}, {NewExport(), Export()}}); }

    static void Write(const std::wstring& file, const std::string& text)
    {
        std::ofstream(std::filesystem::path(file), std::ios::binary | std::ios::trunc) << text;
    }

    static std::string Text(const std::wstring& file)
    {
        std::ifstream stream{std::filesystem::path(file), std::ios::binary};
        return stream ? std::string(std::istreambuf_iterator<char>(stream), {}) : "<none>";
    }

    /// The names in the folder, in order.
    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().wstring());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_folder = std::filesystem::temp_directory_path() /
                                     (L"corvant_replaced_" + std::to_wstring(GetCurrentProcessId()));
};

/// Keeps a file open as another program may, so that it can be neither moved nor removed.
class HeldOpen
{
public:
    explicit HeldOpen(const std::wstring& file)
        : m_handle(
              CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr))
    {
        EXPECT_NE(m_handle, INVALID_HANDLE_VALUE);
    }
    ~HeldOpen() { CloseHandle(m_handle); }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

private:
    HANDLE m_handle;
};

TEST_F(ReplaceTogetherTest, PutsEveryNewFileInPlaceAndKeepsNoOldOne)
{
    Replace();
    EXPECT_EQ(Text(Table()), "new table");
    EXPECT_EQ(Text(Export()), "new export");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"estimate.stg", L"estimate.xml"}));

    // The first run has nothing to replace.
    std::filesystem::remove(Export());
    Write(NewExport(), "first export");
    ReplaceTogether({{NewExport(), Export()}});
    EXPECT_EQ(Text(Export()), "first export");
}

// The table is replaced first: should the export not follow, the table goes back too.
TEST_F(ReplaceTogetherTest, AFailedMoveLeavesEveryEarlierFileAsItWas)
{
    for (const bool holdTarget : {true, false}) {
        SCOPED_TRACE(holdTarget ? "the earlier export is held" : "the new export is held");
        {
            const HeldOpen held(holdTarget ? Export() : NewExport());
            EXPECT_THROW(Replace(), ECOMError);
        }
        EXPECT_EQ(Text(Table()), "old table");
        EXPECT_EQ(Text(Export()), "old export");
        EXPECT_EQ(Text(NewTable()), "new table");
        EXPECT_EQ(Text(NewExport()), "new export");
        EXPECT_EQ(Names().size(), 4u);
    }

    // A folder of the export's name is no earlier export, and stays where it is.
    std::filesystem::remove(Export());
    std::filesystem::create_directory(Export());
    EXPECT_THROW(Replace(), ECOMError);
    EXPECT_EQ(Text(Table()), "old table");
    EXPECT_TRUE(std::filesystem::is_directory(Export()));
    EXPECT_EQ(Names().size(), 4u);
}

} // namespace
} // namespace example
