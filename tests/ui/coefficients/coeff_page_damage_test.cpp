// Damaged coefficient files opened through the coefficients page of Corvant.dll: a template loaded by name
// and the user base that a coefficient is stored into. Whatever a file lost or holds in its place, the page
// says so once, keeps its list and leaves the file as it was.
#include "tests/support/message_boxes.h"
#include "tests/ui/coefficients/coeff_page_fixture.h"
#include "ui/coefficients/coefficient_files.h"

#include <gmock/gmock.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// What is done to one stream of a sound file of three coefficients.
struct Damage
{
    const char* what;
    const wchar_t* stream;
    enum Kind
    {
        Remove,
        Cut,    ///< to `at` bytes
        Int,    ///< `value` written at `at`
        Garble, ///< bytes drawn from `value` from `at` to the end
        /// Bytes drawn from `value` over all but the texts of every record: its size, type, flags,
        /// multipliers and marker.
        GarbleValues,
    } kind;
    size_t at = 0;
    int32_t value = 0;
};

constexpr size_t kRecord = sizeof(EXPENSE_FACTOR);

/// The damages after which no coefficient can be read.
const Damage kUnreadable[] = {
    {"without its version", L"VERSION", Damage::Remove},
    {"without its coefficients", L"FACTORS", Damage::Remove},
    {"with an empty version", L"VERSION", Damage::Cut, 0},
    {"with half a version", L"VERSION", Damage::Cut, 2},
    {"with an empty list", L"FACTORS", Damage::Cut, 0},
    {"with half a count", L"FACTORS", Damage::Cut, 3},
    {"with a record cut in two", L"FACTORS", Damage::Cut, 4 + kRecord + 400},
    {"with a record too few", L"FACTORS", Damage::Cut, 4 + 2 * kRecord},
    {"counting two thousand million", L"FACTORS", Damage::Int, 0, 0x7FFFFFFF},
    {"counting below zero", L"FACTORS", Damage::Int, 0, -1},
    {"with a garbled count", L"FACTORS", Damage::Garble, 0, 17},
};

class CoeffPageDamageTest : public CoeffPageFilesFixture
{
protected:
    CoeffPageDamageTest() : CoeffPageFilesFixture(L"corvant_page_damage_") {}

    /// A sound file of three coefficients, then damaged.
    void MakeDamaged(const std::string& path, const Damage& damage) const
    {
        ASSERT_EQ(WriteFactorFile(path, {Factor(SI_NONE, L"Первый", 1.1), Factor(SI_NONE, L"Второй", 1.2),
                                         Factor(SI_NONE, L"Третий", 1.3)}),
                  FactorFileStatus::Ok);
        ComPtr<IStorage> root;
        ASSERT_EQ(StgOpenStorage(ToWide(path).c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                 nullptr, 0, root.Put()),
                  S_OK);
        if (damage.kind == Damage::Remove) {
            ASSERT_EQ(root->DestroyElement(damage.stream), S_OK);
            return;
        }
        ComPtr<IStream> stream;
        ASSERT_EQ(
            root->OpenStream(damage.stream, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, stream.Put()),
            S_OK);
        STATSTG stat{};
        ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
        std::vector<char> bytes;
        switch (damage.kind) {
        case Damage::Cut:
            ASSERT_EQ(stream->SetSize({.QuadPart = damage.at}), S_OK);
            return;
        case Damage::Int:
            bytes.resize(sizeof damage.value);
            std::memcpy(bytes.data(), &damage.value, sizeof damage.value);
            break;
        case Damage::Garble:
            bytes.resize(stat.cbSize.QuadPart - damage.at);
            Draw(damage.value, bytes.begin(), bytes.end());
            break;
        case Damage::GarbleValues: {
            bytes.resize(stat.cbSize.QuadPart);
            ASSERT_EQ(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
            for (size_t record = 4; record + kRecord <= bytes.size(); record += kRecord) {
                const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(record);
                Draw(damage.value + static_cast<int32_t>(record), at, at + offsetof(EXPENSE_FACTOR, wcCode));
                Draw(damage.value - static_cast<int32_t>(record), at + offsetof(EXPENSE_FACTOR, dblMachLC),
                     at + kRecord);
            }
            break;
        }
        default:
            break;
        }
        ASSERT_EQ(stream->Seek({.QuadPart = static_cast<LONGLONG>(damage.at)}, STREAM_SEEK_SET, nullptr),
                  S_OK);
        ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
    }

    /// Bytes that depend on the seed alone.
    static void Draw(int32_t seed, std::vector<char>::iterator from, std::vector<char>::iterator to)
    {
        uint32_t state = static_cast<uint32_t>(seed) | 1;
        for (; from != to; ++from) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            *from = static_cast<char>(state);
        }
    }

    /// The page of a rate with one coefficient.
    DialogDriver OpenPage()
    {
        return CoeffPageFixture::OpenPage(AddRate({Factor(SI_NONE, L"Высота", 1.1)}).Get());
    }

    /// Loads the template through the page's file dialog, as the user who types its path; the texts of the
    /// messages that the page showed.
    static std::vector<std::wstring> LoadTemplate(const DialogDriver& page, const std::string& path)
    {
        ModalUser user(ChooseFile(path));
        MessageBoxUser boxes({IDOK});
        page.Click(IDC_COEFF_LOAD_TEMPLATE);
        return boxes.Texts();
    }
};

TEST_F(CoeffPageDamageTest, ADamagedTemplateIsRefusedOnceAndLeftAsItWas)
{
    const DialogDriver page = OpenPage();
    for (const Damage& damage : kUnreadable) {
        SCOPED_TRACE(damage.what);
        const std::string path = Path("шаблон.qvl");
        MakeDamaged(path, damage);
        const std::string before = Bytes(path);

        const std::vector<std::wstring> texts = LoadTemplate(page, path);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_THAT(texts[0], HasSubstr(L"Шаблон не загружен"));
        EXPECT_EQ(Rows(page), 1) << "the list stays as it was";
        EXPECT_EQ(Bytes(path), before);
    }
}

TEST_F(CoeffPageDamageTest, ATemplateOfAnyVersionOrRecordsIsReadAsItSaysOrRefused)
{
    const DialogDriver page = OpenPage();
    struct Case
    {
        Damage damage;
        const wchar_t* message;
        LRESULT entries;
    };
    const Case cases[] = {
        {{"of a newer version", L"VERSION", Damage::Int, 0, 2},
         L"Не могу загрузить шаблон боле новой версии.",
         1},
        {{"of the largest version", L"VERSION", Damage::Int, 0, 0x7FFFFFFF},
         L"Не могу загрузить шаблон боле новой версии.",
         1},
        {{"of a version below zero", L"VERSION", Damage::Int, 0, -7}, L"Загрузка успешно завершена.", 3},
        // Each record holds what chance put there in place of its type, flags, multipliers and marker.
        {{"of garbled records", L"FACTORS", Damage::GarbleValues, 0, 5}, L"Загрузка успешно завершена.", 3},
        {{"of other garbled records", L"FACTORS", Damage::GarbleValues, 0, 99},
         L"Загрузка успешно завершена.",
         3},
        {{"of yet other garbled records", L"FACTORS", Damage::GarbleValues, 0, 1234},
         L"Загрузка успешно завершена.",
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage.what);
        const std::string path = Path("шаблон.qvl");
        MakeDamaged(path, c.damage);
        const std::string before = Bytes(path);

        EXPECT_THAT(LoadTemplate(page, path), ElementsAre(c.message));
        EXPECT_EQ(Rows(page), c.entries);
        EXPECT_EQ(Bytes(path), before);
        // Every entry can be shown.
        const CWindowRef list = page.Item(IDC_COEFF_LIST);
        for (LRESULT row = 0; row < Rows(page); ++row) {
            list.Item(kInnerList).Send(LB_SETCURSEL, row);
            list.Send(WM_COMMAND, MAKEWPARAM(kInnerList, LBN_SELCHANGE), list.Item(kInnerList).Handle());
        }
    }
}

TEST_F(CoeffPageDamageTest, ADamagedUserBaseGetsNoCoefficientAndStaysAsItWas)
{
    const DialogDriver page = OpenPage();
    for (const Damage& damage : kUnreadable) {
        SCOPED_TRACE(damage.what);
        const std::string path = Path("lc.qvv");
        MakeDamaged(path, damage);
        const std::string before = Bytes(path);

        MessageBoxUser boxes({IDYES, IDOK});
        Press(page, "Сохранить коэффициент в базу");

        ASSERT_EQ(boxes.Texts().size(), 2u);
        EXPECT_EQ(boxes.Texts()[0], L"Сохранить коэффициент в базу?");
        EXPECT_THAT(boxes.Texts()[1], HasSubstr(L"lc.qvv"));
        EXPECT_EQ(Bytes(path), before);
    }
}

} // namespace
