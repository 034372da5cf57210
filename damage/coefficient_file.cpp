#include "damage/coefficient_file.h"

#include "common/host_objects.h"
#include "damage/estimate_session.h"
#include "damage/file_damage.h"
#include "common/compound_file_check.h"
#include "devhost/console_text.h"
#include "devhost/storage/compound_file.h"
#include "devhost/storage/memory_storage.h"
#include "devhost/ui/property_sheet.h"
#include "host/coefficient_interfaces.h"
#include "host/expense_factor.h"
#include "host/host_line.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/expense/master_object.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_line_types.h"
#include "ui/coefficients/coeff_page_launcher.h"
#include "ui/coefficients/coefficient_editor_ids.h"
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
/// The page's template buttons, the name of the coefficient shown, and the list box inside its list.
constexpr int kSaveTemplate = 3;
constexpr int kLoadTemplate = 4;
constexpr int kShownName = 1167;
constexpr int kInnerList = 1;
/// The file name field of the file dialogs.
constexpr int kFileNameField = 0x47C;
constexpr char kSettingsKey[] = "Software\\Harlenby\\Quorvex\\Settings";
constexpr wchar_t kQuestion[] = L"Сохранить коэффициент в базу?";
constexpr wchar_t kTemplateSaved[] = L"Сохранение успешно завершено.";
constexpr wchar_t kTemplateLoaded[] = L"Загрузка успешно завершена.";
constexpr wchar_t kNewerTemplate[] = L"Не могу загрузить шаблон боле новой версии.";
// The list editor's messages of a template.
constexpr wchar_t kEditorLoaded[] = L"Загрузка завершена.";
constexpr wchar_t kEditorNotLoaded[] = L"Ошибка при загрузке шаблона.";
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

/// What a reader that follows the file's layout makes of a coefficient file.
struct FileReading
{
    enum Outcome
    {
        Whole,
        /// Of a version above the one the module writes.
        Newer,
        /// A stream missing, short, or a count that is below zero or more than the records there.
        Unreadable,
    } outcome = Unreadable;
    /// The records of a whole file, and those that a template brings to the page: all but the page's own
    /// entry.
    size_t records = 0;
    size_t entries = 0;
};

FileReading ReadingOf(const std::string& version, const std::string& records)
{
    if (version.size() < sizeof(int32_t))
        return {};
    int32_t number = 0;
    std::memcpy(&number, version.data(), sizeof number);
    if (number > 1)
        return {.outcome = FileReading::Newer};
    int32_t count = 0;
    if (records.size() < sizeof count)
        return {};
    std::memcpy(&count, records.data(), sizeof count);
    if (count < 0 || static_cast<size_t>(count) > (records.size() - sizeof count) / kRecordSize)
        return {};
    FileReading reading{.outcome = FileReading::Whole, .records = static_cast<size_t>(count)};
    for (int32_t i = 0; i < count; ++i) {
        int32_t type = 0;
        std::memcpy(&type, records.data() + sizeof count + i * kRecordSize + offsetof(EXPENSE_FACTOR, iType),
                    sizeof type);
        reading.entries += type != SI_FAKE;
    }
    return reading;
}

std::string TextOf(const devhost::Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

FileReading ReadingOf(const Streams& streams)
{
    const auto version = streams.find(L"VERSION");
    const auto records = streams.find(L"FACTORS");
    return ReadingOf(version == streams.end() ? std::string() : TextOf(version->second),
                     records == streams.end() ? std::string() : TextOf(records->second));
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
    return streamBytes(L"VERSION", version) && streamBytes(L"FACTORS", records) &&
           ReadingOf(version, records).outcome == FileReading::Whole;
}

/// Plays the user at the message boxes of the case: yes to the question whether to store, OK to anything
/// else, noting what each said; and at a file dialog, where it types `file` and presses OK. A box may be
/// activated more than once while it is open, on a busy machine above all: each is answered and noted once.
/// Only the windows of this thread are the case's: when one of them goes, the system may activate a window
/// of another program that runs beside this one on the same desktop, and that one is left alone.
class BoxAnswers
{
public:
    explicit BoxAnswers(std::string file = {})
        : m_file(std::move(file)), m_hook(SetWindowsHookExW(WH_CBT, &OnEvent, nullptr, GetCurrentThreadId()))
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
    int FileDialogs() const { return m_fileDialogs; }

private:
    static LRESULT CALLBACK OnEvent(int code, WPARAM wParam, LPARAM lParam)
    {
        constexpr int kMessageTextControl = 0xFFFF;
        const HWND window = reinterpret_cast<HWND>(wParam);
        wchar_t name[16] = {};
        if (code == HCBT_DESTROYWND && s_current)
            s_current->m_open.erase(window);
        if (code != HCBT_ACTIVATE || !s_current ||
            GetWindowThreadProcessId(window, nullptr) != s_current->m_thread ||
            !GetClassNameW(window, name, std::size(name)) || std::wstring_view(name) != L"#32770")
            return CallNextHookEx(nullptr, code, wParam, lParam);
        if (GetDlgItem(window, kMessageTextControl) && s_current->m_open.insert(window).second) {
            wchar_t text[1024] = {};
            GetDlgItemTextW(window, kMessageTextControl, text, std::size(text));
            s_current->m_shown.emplace_back(text);
            PostMessageW(window, WM_COMMAND, std::wstring_view(text) == kQuestion ? IDYES : IDOK, 0);
        } else if (!s_current->m_file.empty() && GetDlgItem(window, kFileNameField) &&
                   s_current->m_open.insert(window).second) {
            ++s_current->m_fileDialogs;
            SetDlgItemTextA(window, kFileNameField, s_current->m_file.c_str());
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline BoxAnswers* s_current = nullptr;
    std::string m_file;
    DWORD m_thread = GetCurrentThreadId();
    int m_fileDialogs = 0;
    HHOOK m_hook;
    std::vector<std::wstring> m_shown;
    std::set<HWND> m_open;
};

/// The host's sheet of the line's coefficients, as the table's coefficient toolbar opens it with `value`,
/// showing its page "Коэффициенты".
ComPtr<devhost::PropertySheet> OpenCoefficientsSheet(CQVKMaster& table, IFormLine* line, int value)
{
    const auto sheet = MakeCom<devhost::PropertySheet>();
    int id = line->GetLineID();
    ThrowIfFailed(QueryAs<IQVCoeffToolbarData>(&table)->EditLineFactors(sheet.Get(), 1, &id, value));
    sheet->Open();
    if (!sheet->Select("Коэффициенты"))
        throw ECOMError(E_FAIL, L"the coefficients page cannot be shown");
    return sheet;
}

/// A rate with its coefficients, one unless others are given, whose coefficients page is open in the host's
/// sheet.
class OpenPage
{
public:
    explicit OpenPage(std::vector<EXPENSE_FACTOR> factors = {
                          SampleFactor(SI_TECH_UNIT, L"Работы в стеснённых условиях", 1.15)})
    {
        CQVKMaster& table = m_session.NewTable();
        m_rate = m_session.Form().InsertLine(table, -1, {kLineTypeBase + LT_EXPENSE, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = 4;
        std::wcsncpy(data.Expense.wcCode, L"01-01-001-01", std::size(data.Expense.wcCode) - 1);
        m_rate->SetData(&data);
        for (const EXPENSE_FACTOR& factor : factors)
            QueryAs<ICoefficient>(m_rate.Get())->AddFactor(&factor);
        m_sheet = OpenCoefficientsSheet(table, m_rate.Get(), 1);
    }
    ~OpenPage() { m_sheet->Destroy(); }

    CWindowRef Page() const { return m_sheet->CurrentPage(); }
    IFormLine* Rate() const { return m_rate.Get(); }

    /// Presses the button of the page.
    void Click(int button) const
    {
        Page().Send(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                    reinterpret_cast<LPARAM>(Page().Item(button).Handle()));
    }

    /// What the page's list shows: the name of each entry as the page shows it when the entry is chosen.
    std::vector<std::wstring> Entries() const
    {
        const CWindowRef list = Page().Item(kCoefficientList);
        const CWindowRef inner = list.Item(kInnerList);
        std::vector<std::wstring> names;
        const LRESULT rows = inner.Send(LB_GETCOUNT);
        for (LRESULT row = 0; row < rows; ++row) {
            inner.Send(LB_SETCURSEL, static_cast<WPARAM>(row));
            list.Send(WM_COMMAND, MAKEWPARAM(kInnerList, LBN_SELCHANGE), inner.Handle());
            wchar_t name[512] = {};
            GetWindowTextW(Page().Item(kShownName).Handle(), name, std::size(name));
            names.emplace_back(name);
        }
        return names;
    }

private:
    EstimateSession m_session;
    ComPtr<IFormLine> m_rate;
    ComPtr<devhost::PropertySheet> m_sheet;
};

/// An MTSN table of one line of coefficients, which holds, besides the coefficient that the line's designer
/// proposed, one of its own, saved by the host. No registered class makes that table, so its master is made
/// from the module's objects linked into this program, and the program's own coefficient dialogs serve it.
const SavedTable& ListEditorTable()
{
    static const SavedTable saved = [] {
        InstallCoefficientDialogs();
        EstimateSession session(kMtsnLineTypeBase);
        CQVKMaster& table = session.Form().AddMaster(MakeCom<CMasterObject<CExpenseMasterMTSNNew>>().Get());
        table.InitNew();
        const ComPtr<IFormLine> line =
            session.Form().InsertLine(table, -1, {kMtsnLineTypeBase + LT_FACTOR, 0, 0});
        const EXPENSE_FACTOR own = SampleFactor(SI_NONE, L"Работы в стеснённых условиях", 1.15);
        QueryAs<ICoefficient>(line.Get())->AddFactor(&own);
        return SaveTable(session);
    }();
    return saved;
}

/// The line of coefficients of that table, opened as the host opens a saved table, whose list editor the
/// table's coefficient toolbar has opened in the host's sheet: the editor's general variant, which loads
/// templates. A table opened so asks no designer of its line, which only a new line opens.
class OpenListEditor
{
public:
    OpenListEditor()
    {
        const SavedTable& saved = ListEditorTable();
        const devhost::CompoundFile own = CompoundFileOf(saved.own);
        const devhost::CompoundFile storedTable = CompoundFileOf(saved.table);
        if (!m_session.Form().OpenMaster(MakeCom<CMasterObject<CExpenseMasterMTSNNew>>().Get(), own.Get(),
                                         storedTable.Get()))
            throw ECOMError(E_FAIL, L"the list editor's table does not open");
        CQVKMaster& table = m_session.Table();
        for (const int32_t id : m_session.LineIds()) {
            ComPtr<IFormLine> line;
            ThrowIfFailed(table.GetLine(id, line.Put()));
            if (GetLineType(line.Get()) == kMtsnLineTypeBase + LT_FACTOR)
                m_line = line;
        }
        if (!m_line)
            throw ECOMError(E_FAIL, L"the list editor's table has no line of coefficients");
        m_sheet = OpenCoefficientsSheet(table, m_line.Get(), 0);
    }
    ~OpenListEditor() { m_sheet->Destroy(); }
    OpenListEditor(const OpenListEditor&) = delete;
    OpenListEditor& operator=(const OpenListEditor&) = delete;

    CWindowRef Page() const { return m_sheet->CurrentPage(); }
    IFormLine* Line() const { return m_line.Get(); }

    /// The names of the applied coefficients, as the editor's list shows them.
    std::vector<std::wstring> Applied() const
    {
        const CWindowRef list = Page().Item(IDC_FACTOR_APPLIED_LIST);
        std::vector<std::wstring> names;
        const LRESULT rows = list.Send(LVM_GETITEMCOUNT);
        for (LRESULT row = 0; row < rows; ++row) {
            wchar_t name[512] = {};
            LVITEMW item{};
            item.iSubItem = 1;
            item.pszText = name;
            item.cchTextMax = std::size(name);
            list.Send(LVM_GETITEMTEXTW, static_cast<WPARAM>(row), &item);
            names.emplace_back(name);
        }
        return names;
    }

private:
    EstimateSession m_session{kMtsnLineTypeBase};
    ComPtr<IFormLine> m_line;
    ComPtr<devhost::PropertySheet> m_sheet;
};

/// What the module may make of the file at the path: nothing when its structure does not hold together, and
/// else what the platform reads there; none when the platform did not return from it, a fault of the case.
std::optional<FileReading> ExpectedReading(const std::filesystem::path& path, const Streams& sound,
                                           std::vector<std::string>& faults)
{
    if (!CompoundFileIsSound(path.wstring()))
        return FileReading{};
    const std::optional<PlatformReading> read = ReadThroughPlatform(path, sound);
    if (!read) {
        faults.push_back("the platform's storage did not return from the file within " +
                         std::to_string(kOpenLimit.count()) + " s");
        return std::nullopt;
    }
    return FAILED(read->code) ? FileReading{} : ReadingOf(read->streams);
}

/// Makes the folder of a case's files the one that the host's settings name for templates and the user base.
std::filesystem::path MakeCaseFolder()
{
    const std::filesystem::path folder = CaseFolder();
    std::filesystem::create_directories(folder);
    const std::string ansiFolder = folder.string();
    RegSetKeyValueA(HKEY_CURRENT_USER, kSettingsKey, "TemplateFolder", REG_SZ, ansiFolder.c_str(),
                    static_cast<DWORD>(ansiFolder.size() + 1));
    return folder;
}

/// The coefficients of the rate whose page saves the sample template: one of each weight that the page
/// orders by, and the territorial one.
std::vector<EXPENSE_FACTOR> TemplateFactors()
{
    return {
        SampleFactor(SI_NONE, L"Высота помещения более 4 м", 1.05),
        SampleFactor(SI_TECH_UNIT, L"Производство работ в охранной зоне", 1.2),
        SampleFactor(kExternalPartFactorType, L"Территориальный", 0.98),
    };
}

/// The streams of the sample template, as the page saves it through "Сохранить шаблон...".
Streams SaveSampleTemplate()
{
    const std::filesystem::path folder = MakeCaseFolder();
    const std::filesystem::path path = folder / L"template.qvl";
    std::vector<std::wstring> told;
    {
        const OpenPage page(TemplateFactors());
        const BoxAnswers answers(path.string());
        page.Click(kSaveTemplate);
        told = answers.Shown();
    }
    const std::string image = ReadBytes(path);
    std::filesystem::remove_all(folder);
    if (told.size() != 1 || told.front() != kTemplateSaved || image.empty())
        throw ECOMError(E_FAIL, L"the page does not save the sample template");
    const devhost::CompoundFile file(devhost::Bytes(image.begin(), image.end()));
    return devhost::MemoryStorage::CopyOf(file.Get()).Streams();
}

std::string Quoted(const std::vector<std::wstring>& texts)
{
    std::string all;
    for (const std::wstring& text : texts)
        all += (all.empty() ? "\"" : ", \"") + ToUtf8(text) + "\"";
    return all.empty() ? "nothing" : all;
}

std::vector<EXPENSE_FACTOR> RecordsOf(IFormLine* line)
{
    const ComPtr<ICoefficient> list = QueryAs<ICoefficient>(line);
    std::vector<EXPENSE_FACTOR> records(static_cast<size_t>(std::max(list->GetCount(), 0)));
    for (size_t i = 0; i < records.size(); ++i)
        list->GetFactor(static_cast<int32_t>(i), &records[i]);
    return records;
}

bool SameRecords(const std::vector<EXPENSE_FACTOR>& one, const std::vector<EXPENSE_FACTOR>& other)
{
    return one.size() == other.size() && std::equal(one.begin(), one.end(), other.begin(),
                                                    [](const EXPENSE_FACTOR& a, const EXPENSE_FACTOR& b) {
                                                        return std::memcmp(&a, &b, sizeof a) == 0;
                                                    });
}

/// What a dialog did when the user loaded a template in it.
struct TemplateLoad
{
    std::vector<std::wstring> told;
    /// What its list showed before and after.
    std::vector<std::wstring> before;
    std::vector<std::wstring> after;
    int fileDialogs = 0;
    /// Whether the coefficients of the line changed, before any OK.
    bool lineChanged = false;
};

/// Presses the dialog's button of loading a template, and answers its file dialog with the path.
template <class Dialog>
TemplateLoad LoadTemplate(const Dialog& dialog, int button, const std::filesystem::path& path,
                          std::vector<std::wstring> (Dialog::*shown)() const, IFormLine* line)
{
    TemplateLoad load;
    const std::vector<EXPENSE_FACTOR> own = RecordsOf(line);
    load.before = (dialog.*shown)();
    {
        const BoxAnswers answers(path.string());
        dialog.Page().Send(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                           reinterpret_cast<LPARAM>(dialog.Page().Item(button).Handle()));
        load.told = answers.Shown();
        load.fileDialogs = answers.FileDialogs();
    }
    load.after = (dialog.*shown)();
    load.lineChanged = !SameRecords(RecordsOf(line), own);
    return load;
}

/// The faults of a load: what the dialog said (`told`; none: one thing, other than a load's or a refused
/// version's), its list (`entries` of a whole template, else as it was), the line.
void CheckTemplateLoad(const std::string& dialog, const TemplateLoad& load, bool whole,
                       const std::optional<std::vector<std::wstring>>& told, size_t entries, bool verbose,
                       std::vector<std::string>& faults)
{
    if (verbose) {
        std::printf("  the %s said: %s\n", dialog.c_str(), Quoted(load.told).c_str());
        std::printf("  its list showed %s and then %s\n", Quoted(load.before).c_str(),
                    Quoted(load.after).c_str());
    }
    if (load.fileDialogs != 1)
        faults.push_back("the " + dialog + " opened its file dialog " + std::to_string(load.fileDialogs) +
                         " times");
    if (told ? load.told != *told
             : load.told.size() != 1 || load.told.front() == kTemplateLoaded ||
                   load.told.front() == kNewerTemplate)
        faults.push_back("the " + dialog + " said " + Quoted(load.told) + " of a template " +
                         (whole ? "that it can read" : "that it cannot"));
    if (whole && load.after.size() != entries)
        faults.push_back("the " + dialog + " shows " + std::to_string(load.after.size()) +
                         " coefficients of a template of " + std::to_string(entries));
    if (!whole && load.after != load.before)
        faults.push_back("the " + dialog + "'s list changed from " + Quoted(load.before) + " to " +
                         Quoted(load.after));
    if (load.lineChanged)
        faults.push_back("loading the template in the " + dialog +
                         " changed the line's coefficients before OK");
}

} // namespace

const Streams& SampleTemplate()
{
    static const Streams saved = SaveSampleTemplate();
    return saved;
}

const devhost::Bytes& SampleTemplateImage()
{
    static const devhost::Bytes image = ImageOf(SampleTemplate());
    return image;
}

void RunTemplateCase(const devhost::Bytes& image, bool verbose, std::vector<std::string>& faults)
{
    const std::filesystem::path folder = MakeCaseFolder();
    const std::filesystem::path path = folder / L"template.qvl";
    WriteBytes(path, image);
    const std::string before = ReadBytes(path);
    const std::optional<FileReading> reading = ExpectedReading(path, SampleTemplate(), faults);
    if (!reading)
        return;
    const FileReading& expected = *reading;
    {
        const OpenPage page;
        const TemplateLoad load = LoadTemplate(page, kLoadTemplate, path, &OpenPage::Entries, page.Rate());
        // What the page says of a template that it cannot read is its own; it must say one thing.
        std::optional<std::vector<std::wstring>> told;
        if (expected.outcome == FileReading::Whole)
            told = {kTemplateLoaded};
        else if (expected.outcome == FileReading::Newer)
            told = {kNewerTemplate};
        CheckTemplateLoad("page", load, expected.outcome == FileReading::Whole, told, expected.entries,
                          verbose, faults);
    }
    {
        // The editor's file dialog opens in the process's current directory, which is here the folder of the
        // case, as for a user who works in it; the dialog leaves the chosen file's folder as the current
        // directory, and the folder of the case cannot be removed while it is.
        char current[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, current);
        SetCurrentDirectoryW(folder.c_str());
        const OpenListEditor editor;
        const TemplateLoad load =
            LoadTemplate(editor, IDC_FACTOR_LOAD_TEMPLATE, path, &OpenListEditor::Applied, editor.Line());
        std::vector<std::wstring> told = {kEditorNotLoaded};
        if (expected.outcome == FileReading::Whole)
            told = {kEditorLoaded};
        else if (expected.outcome == FileReading::Newer)
            told = {kNewerTemplate, kEditorNotLoaded};
        // A template of no records loads as one fresh coefficient.
        CheckTemplateLoad("list editor", load, expected.outcome == FileReading::Whole, told,
                          std::max<size_t>(expected.records, 1), verbose, faults);
        SetCurrentDirectoryA(current);
    }
    if (ReadBytes(path) != before)
        faults.push_back("loading the template changed its file");
    if (std::distance(std::filesystem::directory_iterator(folder), {}) != 1)
        faults.push_back("loading the template wrote another file beside it");
    std::filesystem::remove_all(folder);
}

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

const devhost::Bytes& SampleCoefficientImage()
{
    static const devhost::Bytes image = ImageOf(SampleCoefficientFile());
    return image;
}

void RunCoefficientFileCase(const devhost::Bytes& image, bool verbose, std::vector<std::string>& faults)
{
    const std::filesystem::path folder = MakeCaseFolder();
    const std::filesystem::path path = folder / L"lc.qvv";
    WriteBytes(path, image);
    const std::string folderText = ToUtf8(folder.wstring());
    const std::string before = ReadBytes(path);
    // A base that the platform would not return from must not reach the module at all.
    if (!ExpectedReading(path, SampleCoefficientFile(), faults))
        return;
    const bool damaged = !CompoundFileIsSound(path.wstring());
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
    if (!unchanged && damaged)
        faults.push_back("the page wrote over a base whose structure is damaged");
    if (!unchanged && !IsWholeCoefficientFile(path))
        faults.push_back("the page left a base that cannot be read whole in " + folderText);
    std::filesystem::remove_all(folder);
}

} // namespace damage
