#include "damage/coefficient_file.h"

#include "damage/estimate_session.h"
#include "devhost/console_text.h"
#include "devhost/storage/compound_file.h"
#include "devhost/storage/memory_storage.h"
#include "devhost/ui/property_sheet.h"
#include "host/coefficient_interfaces.h"
#include "host/expense_factor.h"
#include "host/host_line.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "platform/com_object.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace damage {

namespace {

constexpr int kStoreInBase = 1010;
constexpr int kCoefficientList = 1002;
constexpr char kSettingsKey[] = "Software\\Harlenby\\Quorvex\\Settings";
constexpr wchar_t kQuestion[] = L"Сохранить коэффициент в базу?";
constexpr size_t kRecordSize = sizeof(EXPENSE_FACTOR);

EXPENSE_FACTOR SampleFactor(int type, const wchar_t* name, double value)
{
    EXPENSE_FACTOR factor{};
    factor.cbSize = sizeof factor;
    factor.iType = type;
    factor.dwFlags = LF_DIRECT;
    std::wcsncpy(factor.wcName, name, std::size(factor.wcName) - 1);
    std::wcsncpy(factor.wcCode, L"ТЧ-1.2", std::size(factor.wcCode) - 1);
    for (double* multiplier : {&factor.dblMachLC, &factor.dblDir, &factor.dblSal, &factor.dblMach,
                               &factor.dblMat, &factor.dblLC, &factor.dblMachSal, &factor.dblMat2})
        *multiplier = 1.0;
    factor.dblDir = value;
    factor.fSingle = 1;
    return factor;
}

devhost::Bytes BytesOf(const void* data, size_t size)
{
    const auto* begin = static_cast<const uint8_t*>(data);
    return devhost::Bytes(begin, begin + size);
}

std::filesystem::path CaseFolder()
{
    return std::filesystem::temp_directory_path() /
           (L"corvant_damage_coefficients_" + std::to_wstring(GetCurrentProcessId()));
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream stream{path, std::ios::binary};
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

void WriteBytes(const std::filesystem::path& path, const devhost::Bytes& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// Whether the file is one that the module may read whole: both streams, a version it knows and as many
/// records as it counts.
bool IsWholeCoefficientFile(const std::filesystem::path& path)
{
    ComPtr<IStorage> root;
    if (FAILED(
            StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.Put())))
        return false;
    const auto streamBytes = [&](const wchar_t* name, std::string& bytes) {
        ComPtr<IStream> stream;
        if (FAILED(root->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Put())))
            return false;
        char buffer[4096];
        ULONG read = 0;
        while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0)
            bytes.append(buffer, read);
        return true;
    };
    std::string version;
    std::string records;
    if (!streamBytes(L"VERSION", version) || !streamBytes(L"FACTORS", records) || version.size() < 4 ||
        records.size() < 4)
        return false;
    int32_t number = 0;
    int32_t count = 0;
    std::memcpy(&number, version.data(), sizeof number);
    std::memcpy(&count, records.data(), sizeof count);
    return number <= 1 && count >= 0 && static_cast<size_t>(count) <= (records.size() - 4) / kRecordSize;
}

/// Plays the user at the message boxes of the case: yes to the question whether to store, OK to anything
/// else, noting what each said. A box may be activated more than once while it is open, on a busy machine
/// above all: each is answered and noted once.
class BoxAnswers
{
public:
    BoxAnswers() : m_hook(SetWindowsHookExW(WH_CBT, &OnEvent, nullptr, GetCurrentThreadId()))
    {
        s_current = this;
    }
    ~BoxAnswers()
    {
        UnhookWindowsHookEx(m_hook);
        s_current = nullptr;
    }
    BoxAnswers(const BoxAnswers&) = delete;
    BoxAnswers& operator=(const BoxAnswers&) = delete;

    const std::vector<std::wstring>& Shown() const { return m_shown; }

private:
    static LRESULT CALLBACK OnEvent(int code, WPARAM wParam, LPARAM lParam)
    {
        constexpr int kMessageTextControl = 0xFFFF;
        const HWND window = reinterpret_cast<HWND>(wParam);
        wchar_t name[16] = {};
        if (code == HCBT_DESTROYWND && s_current)
            s_current->m_open.erase(window);
        if (code == HCBT_ACTIVATE && s_current && GetClassNameW(window, name, std::size(name)) &&
            std::wstring_view(name) == L"#32770" && GetDlgItem(window, kMessageTextControl) &&
            s_current->m_open.insert(window).second) {
            wchar_t text[1024] = {};
            GetDlgItemTextW(window, kMessageTextControl, text, std::size(text));
            s_current->m_shown.emplace_back(text);
            PostMessageW(window, WM_COMMAND, std::wstring_view(text) == kQuestion ? IDYES : IDOK, 0);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline BoxAnswers* s_current = nullptr;
    HHOOK m_hook;
    std::vector<std::wstring> m_shown;
    std::set<HWND> m_open;
};

/// A rate with one coefficient, whose coefficients page is open in the host's sheet.
class OpenPage
{
public:
    OpenPage()
    {
        CQVKMaster& table = m_session.NewTable();
        m_rate = m_session.Form().InsertLine(table, -1, {kLineTypeBase + LT_EXPENSE, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = 4;
        std::wcsncpy(data.Expense.wcCode, L"01-01-001-01", std::size(data.Expense.wcCode) - 1);
        m_rate->SetData(&data);
        const EXPENSE_FACTOR own = SampleFactor(SI_TECH_UNIT, L"Работы в стеснённых условиях", 1.15);
        QueryAs<ICoefficient>(m_rate.Get())->AddFactor(&own);
        int id = m_rate->GetLineID();
        ThrowIfFailed(QueryAs<IQVCoeffToolbarData>(&table)->EditLineFactors(m_sheet.Get(), 1, &id, 1));
        m_sheet->Open();
        if (!m_sheet->Select("Коэффициенты"))
            throw ECOMError(E_FAIL, L"the coefficients page cannot be shown");
    }
    ~OpenPage() { m_sheet->Destroy(); }

    CWindowRef Page() const { return m_sheet->CurrentPage(); }

private:
    EstimateSession m_session;
    ComPtr<IFormLine> m_rate;
    ComPtr<devhost::PropertySheet> m_sheet = MakeCom<devhost::PropertySheet>();
};

} // namespace

Streams SampleCoefficientFile()
{
    const EXPENSE_FACTOR factors[] = {
        SampleFactor(SI_TECH_UNIT, L"Производство работ в охранной зоне", 1.2),
        SampleFactor(SI_NONE, L"Высота помещения более 4 м", 1.05),
        SampleFactor(kExternalPartFactorType, L"Территориальный", 0.98),
    };
    const int32_t version = 1;
    const int32_t count = static_cast<int32_t>(std::size(factors));
    devhost::Bytes records = BytesOf(&count, sizeof count);
    const devhost::Bytes body = BytesOf(factors, sizeof factors);
    records.insert(records.end(), body.begin(), body.end());
    return {{L"VERSION", BytesOf(&version, sizeof version)}, {L"FACTORS", records}};
}

void RunCoefficientFileCase(const DamageCase& damage, bool verbose, devhost::Host&,
                            std::vector<std::string>& faults)
{
    const std::filesystem::path folder = CaseFolder();
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / L"lc.qvv";
    devhost::MemoryStorage storage;
    for (const auto& [name, bytes] : Damaged(SampleCoefficientFile(), damage))
        storage.Put(name, bytes);
    WriteBytes(path, devhost::CompoundFile::CopyOf(storage.Get()).Image());
    const std::string folderText = ToUtf8(folder.wstring());
    const std::string ansiFolder = folder.string();
    RegSetKeyValueA(HKEY_CURRENT_USER, kSettingsKey, "TemplateFolder", REG_SZ, ansiFolder.c_str(),
                    static_cast<DWORD>(ansiFolder.size() + 1));
    const std::string before = ReadBytes(path);
    std::vector<std::wstring> told;
    {
        const OpenPage page;
        const BoxAnswers answers;
        page.Page().Send(WM_COMMAND, MAKEWPARAM(kStoreInBase, BN_CLICKED),
                         reinterpret_cast<LPARAM>(page.Page().Item(kCoefficientList).Handle()));
        told = answers.Shown();
    }
    if (told.empty() || told.front() != kQuestion)
        faults.push_back("the page did not ask whether to store the coefficient");
    else
        told.erase(told.begin());
    const bool unchanged = ReadBytes(path) == before;
    if (verbose)
        for (const std::wstring& text : told)
            std::printf("  the page said: %s\n", ToUtf8(text).c_str());
    if (unchanged && told.size() != 1)
        faults.push_back("the page left the base as it was and said so " + std::to_string(told.size()) +
                         " times");
    if (!unchanged && !told.empty())
        faults.push_back("the page changed the base and said: " + ToUtf8(told.front()));
    if (!unchanged && !IsWholeCoefficientFile(path))
        faults.push_back("the page left a base that cannot be read whole in " + folderText);
    std::filesystem::remove_all(folder);
}

} // namespace damage
