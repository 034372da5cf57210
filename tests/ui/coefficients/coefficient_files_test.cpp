#include "ui/coefficients/coefficient_files.h"

#include "common/registry_key.h"
#include "common/text.h"
#include "devhost/settings_library.h"
#include "tests/support/compound_layout.h"
#include "tests/support/host_test.h"
#include "tests/ui/coefficients/factor_samples.h"

#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

EXPENSE_FACTOR Factor(int type, const wchar_t* name, double value)
{
    EXPENSE_FACTOR factor{};
    factor.cbSize = sizeof factor;
    factor.iType = type;
    factor.dwFlags = LF_DIRECT;
    CopyText(factor.wcName, WideView(name));
    CopyText(factor.wcCode, WideView(L"ТЧ-1"));
    factor.dblDir = factor.dblSal = factor.dblMach = factor.dblMat = value;
    factor.dblLC = factor.dblMachLC = factor.dblMachSal = factor.dblMat2 = 1.0;
    factor.fSingle = 1;
    return factor;
}

/// A coefficient file in a folder of its own, as the user's templates and bases lie on disk.
class CoefficientFilesTest : public HostTest
{
protected:
    CoefficientFilesTest() { std::filesystem::create_directories(m_folder); }
    ~CoefficientFilesTest() override { std::filesystem::remove_all(m_folder); }

    std::string Folder() const { return ToAnsi(m_folder.wstring()); }
    std::string Path(const char* name = "factors.qvl") const { return Folder() + "\\" + name; }

    /// A compound file with the given streams, each of the given bytes; a stream without bytes is left out.
    void Make(const std::string& path, std::optional<std::vector<char>> version,
              std::optional<std::vector<char>> records) const
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(StgCreateDocfile(ToWide(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                   0, root.Put()),
                  S_OK);
        const auto put = [&](const wchar_t* name, const std::vector<char>& bytes) {
            ComPtr<IStream> stream;
            ASSERT_EQ(root->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                         stream.Put()),
                      S_OK);
            ULONG written = 0;
            if (bytes.empty())
                return;
            ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
        };
        if (version)
            put(L"VERSION", *version);
        if (records)
            put(L"FACTORS", *records);
    }

    static std::vector<char> Int(int32_t value)
    {
        std::vector<char> bytes(sizeof value);
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    }

    static std::vector<char> Records(int32_t count, const std::vector<EXPENSE_FACTOR>& factors)
    {
        std::vector<char> bytes = Int(count);
        for (const EXPENSE_FACTOR& factor : factors) {
            const char* data = reinterpret_cast<const char*>(&factor);
            bytes.insert(bytes.end(), data, data + sizeof factor);
        }
        return bytes;
    }

    static std::string Bytes(const std::string& path)
    {
        std::ifstream stream{std::filesystem::path(ToWide(path)), std::ios::binary};
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }

    /// Points the host's settings at this test's folder.
    void SetTemplateFolder(const std::string& folder) const
    {
        CUniRegistryKey(kHostSettingsKey, KeyMode::Write).WriteString("TemplateFolder", folder);
    }

    const std::vector<EXPENSE_FACTOR> m_three{Factor(SI_TECH_UNIT, L"Стеснённость", 1.15),
                                              Factor(SI_NONE, L"Высота", 1.2), Factor(SI_PROFIT, L"СП", 0.9)};

private:
    std::filesystem::path m_folder = std::filesystem::temp_directory_path() /
                                     (L"corvant_coefficient_files_" + std::to_wstring(GetCurrentProcessId()));
};

TEST_F(CoefficientFilesTest, WhatIsWrittenReadsBackOnBothRoadsToTheFile)
{
    for (const bool library : {false, true}) {
        SCOPED_TRACE(library ? "through the system" : "through the host's storage service");
        std::optional<devhost::SettingsLibrary> settings;
        if (library)
            settings.emplace();
        const std::string path = Path(library ? "system.qvl" : "host.qvl");

        ASSERT_EQ(WriteFactorFile(path, m_three), FactorFileStatus::Ok);
        std::vector<EXPENSE_FACTOR> read;
        ASSERT_EQ(ReadFactorFile(path, read), FactorFileStatus::Ok);
        ASSERT_EQ(read.size(), 3u);
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(std::memcmp(&read[i], &m_three[i], sizeof(EXPENSE_FACTOR)), 0) << "record " << i;
    }
}

TEST_F(CoefficientFilesTest, AFileDamagedInItsStructureIsRefusedOnBothRoadsAndNothingIsWritten)
{
    // The platform's storage never returns from a directory entry that names itself as its sibling.
    for (const bool library : {false, true}) {
        SCOPED_TRACE(library ? "through the system" : "through the host's storage service");
        std::optional<devhost::SettingsLibrary> settings;
        if (library)
            settings.emplace();
        SetTemplateFolder(Folder());
        const std::string path = Path("lc.qvv");
        std::filesystem::remove(ToWide(path));
        ASSERT_EQ(WriteFactorFile(path, m_three), FactorFileStatus::Ok);
        ASSERT_TRUE(compound_layout::LoopEntry(std::filesystem::path(ToWide(path)), L"FACTORS"));
        const std::string before = Bytes(path);

        std::vector<EXPENSE_FACTOR> read{m_three[0]};
        EXPECT_EQ(ReadFactorFile(path, read), FactorFileStatus::Failed);
        EXPECT_THAT(read, IsEmpty());
        EXPECT_EQ(WriteFactorFile(path, {m_three[1]}), FactorFileStatus::Failed);
        const USER_BASE base = ReadUserBase(false);
        EXPECT_FALSE(base.IsWritable());
        EXPECT_EQ(UserBaseMessage(base, false),
                  L"Файл пользовательской базы lc.qvv повреждён или занят. Он оставлен без изменений.");
        EXPECT_EQ(Bytes(path), before);
    }
}

TEST_F(CoefficientFilesTest, AShorterListWrittenOverALongerOneReadsAsTheShorter)
{
    const std::string path = Path();
    std::vector<EXPENSE_FACTOR> five = m_three;
    five.push_back(Factor(SI_INDEXING, L"Индекс", 5.1));
    five.push_back(Factor(SI_OVERHEAD, L"НР", 0.8));
    ASSERT_EQ(WriteFactorFile(path, five), FactorFileStatus::Ok);
    ASSERT_EQ(WriteFactorFile(path, {m_three[1], m_three[2]}), FactorFileStatus::Ok);

    std::vector<EXPENSE_FACTOR> read;
    ASSERT_EQ(ReadFactorFile(path, read), FactorFileStatus::Ok);
    EXPECT_THAT(Names(read), ElementsAre(L"Высота", L"СП"));
}

TEST_F(CoefficientFilesTest, AFileThatIsNotWholeIsRefusedAndStaysAsItWas)
{
    EXPENSE_FACTOR unterminated = m_three[0];
    std::fill(std::begin(unterminated.wcName), std::end(unterminated.wcName), L'Я');
    std::fill(std::begin(unterminated.wcReason), std::end(unterminated.wcReason), L'Ю');
    std::vector<char> cut = Records(2, m_three);
    cut.resize(cut.size() - 801 - 400);

    struct Case
    {
        const char* what;
        std::optional<std::vector<char>> version, records;
        FactorFileStatus status;
        size_t count;
    };
    const Case cases[] = {
        {"whole", Int(1), Records(3, m_three), FactorFileStatus::Ok, 3},
        {"of version 0", Int(0), Records(1, m_three), FactorFileStatus::Ok, 1},
        {"of no coefficients", Int(1), Records(0, {}), FactorFileStatus::Ok, 0},
        {"of a newer version", Int(2), Records(3, m_three), FactorFileStatus::NewerVersion, 0},
        {"without its version", std::nullopt, Records(3, m_three), FactorFileStatus::Failed, 0},
        {"without its coefficients", Int(1), std::nullopt, FactorFileStatus::Failed, 0},
        {"with an empty version", std::vector<char>{}, Records(3, m_three), FactorFileStatus::Failed, 0},
        {"with a cut version", std::vector<char>{1, 0}, Records(3, m_three), FactorFileStatus::Failed, 0},
        {"with an empty list", Int(1), std::vector<char>{}, FactorFileStatus::Failed, 0},
        {"counting more than it holds", Int(1), Records(4, m_three), FactorFileStatus::Failed, 0},
        {"counting a billion", Int(1), Records(1'000'000'000, m_three), FactorFileStatus::Failed, 0},
        {"counting below zero", Int(1), Records(-1, m_three), FactorFileStatus::Failed, 0},
        {"with its last record cut", Int(1), cut, FactorFileStatus::Failed, 0},
        {"with texts that never end", Int(1), Records(1, {unterminated}), FactorFileStatus::Ok, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Path();
        Make(path, c.version, c.records);
        const std::string before = Bytes(path);

        std::vector<EXPENSE_FACTOR> read{m_three[0]};
        EXPECT_EQ(ReadFactorFile(path, read), c.status);
        EXPECT_EQ(read.size(), c.count) << "nothing of a refused file is kept";
        for (const EXPENSE_FACTOR& factor : read) {
            EXPECT_EQ(factor.wcName[254], 0);
            EXPECT_EQ(factor.wcReason[50], 0);
            EXPECT_EQ(factor.wcCode[49], 0);
        }
        EXPECT_EQ(Bytes(path), before);
    }
}

TEST_F(CoefficientFilesTest, AMissingFileIsMissingAndNoReadCreatesIt)
{
    std::vector<EXPENSE_FACTOR> read = m_three;
    EXPECT_EQ(ReadFactorFile(Path("none.qvl"), read), FactorFileStatus::Missing);
    EXPECT_THAT(read, IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(ToWide(Path("none.qvl"))));

    std::ofstream(std::filesystem::path(ToWide(Path("text.qvl")))) << "no compound file";
    EXPECT_EQ(ReadFactorFile(Path("text.qvl"), read), FactorFileStatus::Failed);
}

TEST_F(CoefficientFilesTest, TheUserBaseIsReadFromTheFolderOfTheSettings)
{
    SetTemplateFolder("");
    EXPECT_EQ(UserBaseMessage(ReadUserBase(false), false), L"Не задан путь к шаблонам");

    SetTemplateFolder(Folder());
    USER_BASE missing = ReadUserBase(false);
    EXPECT_EQ(missing.status, FactorFileStatus::Missing);
    EXPECT_TRUE(missing.IsWritable()) << "a missing base is created";
    EXPECT_EQ(UserBaseMessage(missing, false), L"");

    ASSERT_EQ(WriteFactorFile(Path("lc.qvv"), m_three), FactorFileStatus::Ok);
    ASSERT_EQ(WriteFactorFile(Path("lc_mtsn.qvv"), {m_three[2]}), FactorFileStatus::Ok);
    const USER_BASE base = ReadUserBase(false);
    EXPECT_EQ(base.path, Path("lc.qvv"));
    EXPECT_THAT(Names(base.factors), ElementsAre(L"Стеснённость", L"Высота", L"СП"));
    EXPECT_THAT(Names(ReadUserBase(true).factors), ElementsAre(L"СП"));

    Make(Path("lc.qvv"), Int(2), Records(0, {}));
    const USER_BASE newer = ReadUserBase(false);
    EXPECT_FALSE(newer.IsWritable());
    EXPECT_EQ(UserBaseMessage(newer, false), L"Не могу загрузить шаблон более новой версии.");

    Make(Path("lc.qvv"), Int(1), Records(7, m_three));
    const USER_BASE damaged = ReadUserBase(false);
    EXPECT_FALSE(damaged.IsWritable());
    EXPECT_THAT(UserBaseMessage(damaged, false), testing::HasSubstr(L"lc.qvv"));
}

TEST_F(CoefficientFilesTest, AFileThatAnotherHoldsIsNeitherReadNorWritten)
{
    const std::string path = Path();
    ASSERT_EQ(WriteFactorFile(path, m_three), FactorFileStatus::Ok);
    ComPtr<IStorage> held;
    ASSERT_EQ(StgOpenStorage(ToWide(path).c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                             held.Put()),
              S_OK);

    std::vector<EXPENSE_FACTOR> read;
    EXPECT_EQ(ReadFactorFile(path, read), FactorFileStatus::Failed);
    EXPECT_EQ(WriteFactorFile(path, {m_three[0]}), FactorFileStatus::Failed);
    held = nullptr;
    ASSERT_EQ(ReadFactorFile(path, read), FactorFileStatus::Ok);
    EXPECT_EQ(read.size(), 3u);
}

} // namespace
