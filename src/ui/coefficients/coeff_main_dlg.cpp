#include "ui/coefficients/coeff_main_dlg.h"

#include "common/host_log.h"
#include "common/host_values.h"
#include "common/resource_proxy.h"
#include "common/text.h"
#include "platform/message_box.h"
#include "platform/resource_handle.h"
#include "platform/wait_cursor.h"
#include "ui/coefficients/coefficient_ids.h"

#include <commdlg.h>

#include <algorithm>

namespace {

constexpr char kCancelApplyMessage[] = "CANCEL_APPLY";
constexpr char kTitle[] = "Коэффициенты";
constexpr char kHelpFile[] = "Corvant.hlp";
constexpr int kPageLogCode = 145;
/// The master property that keeps the indexation of a changed job kind on the direct cost.
constexpr int kIndexingOnDirectCost = 311;
constexpr int kNameLength = 254;
constexpr int kReasonLength = 50;

constexpr ControlHelpTopic kPageHelp[] = {
    // No control of the page's template bears the id 1000; its pair is kept with the others.
    {1000, 0x8FFC03E8},
    {IDC_COEFF_LIST, 0x8FFC03EA},
    {IDC_COEFF_SAVE_TEMPLATE, 0x8FFC0003},
    {IDC_COEFF_LOAD_TEMPLATE, 0x8FFC0004},
    {IDC_COEFF_NAME, 0x8FFC048F},
    {IDC_COEFF_TYPE, 0x8FFC1065},
    {IDC_COEFF_REASON, 0x8FFC1061},
    {0, 0},
};

CoeffSelectionCommand& SelectionCommand()
{
    static CoeffSelectionCommand command;
    return command;
}

/// The kinds that the MTSN master fills in itself, which its pages do not let the user rename or delete.
bool IsMtsnOwnKind(const EXPENSE_FACTOR& factor)
{
    const int type = factor.iType;
    return type == SI_OVERHEAD || type == SI_PROFIT || type == SI_WINTER || type == SI_WINTER_MATERIAL ||
           type == SI_INDEXING || (type >= SI_MACH_SALARY_OVERHEAD && type <= SI_OTHERS) ||
           (type == SI_TECH_UNIT && TextOf(factor.wcName) == L"Поправочный коэффициент");
}

/// Runs the template dialog of the page: the file chosen, empty when the user cancelled. The process's
/// current directory is the template folder while it is open, and as it was afterwards.
std::string ChooseTemplateFile(HWND owner, const std::string& folder, bool save)
{
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    if (!folder.empty())
        SetCurrentDirectoryA(folder.c_str());
    char file[MAX_PATH] = "*.qvl";
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = "Коэффициенты локальной сметы (*.qvl)\0*.qvl\0";
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrDefExt = "qvl";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!save)
        dialog.Flags |= OFN_FILEMUSTEXIST;
    const BOOL chosen = save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
    SetCurrentDirectoryA(previous);
    return chosen ? std::string(file) : std::string();
}

void ShowInformation(const std::wstring& text)
{
    ShowMessageBox(text, MB_ICONINFORMATION);
}

} // namespace

void SetCoeffSelectionCommand(CoeffSelectionCommand command)
{
    SelectionCommand() = std::move(command);
}

CCoeffMainNewDlg::CCoeffMainNewDlg(COEFF_PAGE_SETUP setup)
    : CCommonJobKind(kTitle, {PageCategory::Line, GUID_NULL, kTitle}, IDD_COEFF_PAGE, nullptr,
                     &setup.indexingJobKind, &setup.indirectJobKind),
      m_model(std::move(setup)), m_fake(&m_model.AppliedKinds(), &m_model.KindNames()),
      m_cancelApplyMessage(RegisterWindowMessageA(kCancelApplyMessage))
{
    SetCoeffPageInitialised(false);
    InitHelp(kHelpFile, kPageHelp, 0);
    // The rows of the list are drawn anew as they scroll; smooth scrolling would draw them half.
    SystemParametersInfoA(SPI_GETLISTBOXSMOOTHSCROLLING, 0, &m_smoothScrolling, 0);
    if (m_smoothScrolling)
        SystemParametersInfoA(SPI_SETLISTBOXSMOOTHSCROLLING, 0, nullptr, 0);

    HandleMessage(ListBoxNotice::SelectionChanged, [this](WPARAM, LPARAM) -> LRESULT {
        OnListSelChanged();
        return 0;
    });
    HandleMessage(ListBoxNotice::ItemAdded, [this](WPARAM index, LPARAM) -> LRESULT {
        OnListItemAdded(static_cast<int>(index));
        return 0;
    });
    HandleMessage(ListBoxNotice::Removing, [this](WPARAM index, LPARAM) -> LRESULT {
        OnListItemRemoving(static_cast<int>(index));
        return 0;
    });
    HandleMessage(ListBoxNotice::MovedUp, [this](WPARAM index, LPARAM) -> LRESULT {
        OnListItemMoved(static_cast<int>(index), static_cast<int>(index) + 1);
        return 0;
    });
    HandleMessage(ListBoxNotice::MovedDown, [this](WPARAM index, LPARAM) -> LRESULT {
        OnListItemMoved(static_cast<int>(index), static_cast<int>(index) - 1);
        return 0;
    });
    HandleNotify(IDC_COEFF_LIST, NM_DBLCLK, [this](NMHDR&) -> LRESULT {
        OnListDblClk();
        return 0;
    });
    HandleMessage(CoeffMessage::Changed, [this](WPARAM, LPARAM) -> LRESULT {
        OnEntryEdited();
        return 0;
    });
    HandleMessage(m_cancelApplyMessage, [this](WPARAM sender, LPARAM cancel) -> LRESULT {
        if (reinterpret_cast<HWND>(sender) != m_hWnd)
            m_model.SetCancelApply(cancel != 0);
        return 0;
    });
    // A choice counts once the user ends it in the list; browsing the open list, or leaving it with Esc,
    // chooses nothing.
    HandleControl(IDC_COEFF_TYPE, CBN_SELENDOK, [this] { OnFactorTypeChanged(); });
    HandleControl(IDC_COEFF_DIVIDE, CBN_SELENDOK, [this] { SaveEntry(); });
    HandleControl(IDC_COEFF_NAME, EN_KILLFOCUS, [this] { OnEntryEdited(); });
    HandleControl(IDC_COEFF_REASON, EN_KILLFOCUS, [this] { OnEntryEdited(); });
    HandleCommand(IDC_COEFF_SAVE_TEMPLATE, [this] { OnSaveTemplate(); });
    HandleCommand(IDC_COEFF_LOAD_TEMPLATE, [this] { OnLoadTemplate(); });
    HandleCommand(IDC_COEFF_TO_BASE, [this] { OnSaveFactorToBase(); });
    HandleCommand(IDC_COEFF_FROM_BASE, [this] { OnApplyToSelection(); });
}

CCoeffMainNewDlg::~CCoeffMainNewDlg()
{
    if (m_smoothScrolling)
        SystemParametersInfoA(SPI_SETLISTBOXSMOOTHSCROLLING, 0, reinterpret_cast<PVOID>(TRUE), 0);
}

CCoeffTypeBaseDlg* CCoeffMainNewDlg::SubDialog(int templateId) const
{
    for (CCoeffTypeBaseDlg* dialog : std::initializer_list<CCoeffTypeBaseDlg*>{
             const_cast<CCoeffNoneDlg*>(&m_none), const_cast<CCoeffIndexDlg*>(&m_index),
             const_cast<CCoeffProfitDlg*>(&m_profit), const_cast<CCoeffCorrectionDlg*>(&m_correction),
             const_cast<CCoeffTerDlg*>(&m_territorial), const_cast<CCoeffFakeDlg*>(&m_fake)})
        if (dialog->DialogTemplate() == templateId)
            return dialog;
    return nullptr;
}

void CCoeffMainNewDlg::DoDataExchange(CDataExchange& exchange)
{
    DDX_Control(exchange, IDC_COEFF_LIST, m_list);
    DDX_Control(exchange, IDC_COEFF_NAME, m_name);
    DDX_Control(exchange, IDC_COEFF_REASON, m_reason);
}

bool CCoeffMainNewDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (lParam != 0)
        return CCommonJobKind::OnCommand(wParam, lParam);
    // Enter and Esc without a control are the sheet's OK and Cancel.
    const int id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL)
        Parent().Send(WM_COMMAND, static_cast<WPARAM>(id), LPARAM{0});
    return true;
}

bool CCoeffMainNewDlg::OnInitDialog()
{
    CCommonJobKind::OnInitDialog();
    SetCoeffPageInitialised(true);
    m_name.Send(EM_LIMITTEXT, kNameLength);
    m_reason.Send(EM_LIMITTEXT, kReasonLength);
    const bool mtsn = m_model.IsMtsn();
    Item(IDC_COEFF_LINE_STATE)
        .Show(ShowsLineStateBox(m_model.Setup().mode, m_model.Setup().mtsnMaster != nullptr));
    FillTypes();
    CreateSubDialogs();
    Item(IDC_COEFF_LOAD_TEMPLATE).Enable(!mtsn && (m_model.Capabilities() & CoeffCapability::Add));
    Item(IDC_COEFF_SAVE_TEMPLATE).Enable(!mtsn);
    for (const char* item : {"умножать", "делить"})
        Item(IDC_COEFF_DIVIDE).Send(CB_ADDSTRING, 0, item);
    SetUpList();

    m_model.Initialize();
    const CWindowRef state = Item(IDC_COEFF_LINE_STATE);
    if (m_model.IsLineStateThreeWay()) {
        state.ModifyStyle(BS_TYPEMASK, BS_AUTO3STATE);
        state.Send(BM_SETCHECK, BST_INDETERMINATE);
    } else {
        state.Send(BM_SETCHECK, m_model.InitialLineState() == LineState::Set ? BST_CHECKED : BST_UNCHECKED);
    }
    m_initialised = true;
    RefreshList();
    UpdateButtons();

    if (m_model.Setup().quickApply == 0) {
        Show(false);
        OnApplyToSelection();
        Parent().Send(WM_COMMAND, WPARAM{IDOK}, LPARAM{0});
    }
    return true;
}

void CCoeffMainNewDlg::FillTypes()
{
    const CWindowRef combo = Item(IDC_COEFF_TYPE);
    for (const auto& [code, name] : m_model.KindNames()) {
        const LRESULT index = combo.Send(CB_ADDSTRING, 0, name.c_str());
        combo.Send(CB_SETITEMDATA, index, static_cast<LPARAM>(code));
    }
    FitComboDropWidth(combo);
}

void CCoeffMainNewDlg::CreateSubDialogs()
{
    const CWindowRef place = Item(IDC_COEFF_PLACE);
    if (!place.Handle())
        return;
    const RECT at = place.Bounds();
    HWND after = Item(IDC_COEFF_NAME).Handle();
    const auto create = [&](CCoeffTypeBaseDlg& dialog, const RECT& where) {
        if (!dialog.Create(dialog.DialogTemplate(), m_hWnd))
            return;
        dialog.SetPageMode(static_cast<int>(m_model.Setup().mode));
        dialog.SetCapabilities(m_model.Capabilities());
        SetWindowPos(dialog.Handle(), after, where.left, where.top, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        after = dialog.Handle();
    };
    for (CCoeffTypeBaseDlg* dialog : std::initializer_list<CCoeffTypeBaseDlg*>{&m_index, &m_none, &m_profit,
                                                                               &m_correction, &m_territorial})
        create(*dialog, at);
    place.Show(false);
    create(m_fake, Item(IDC_COEFF_TYPE_LABEL).Bounds());
}

void CCoeffMainNewDlg::SetUpList()
{
    const bool withSelection = static_cast<bool>(SelectionCommand());
    if (withSelection)
        m_list.AddButton(IDB_COEFF_FROM_BASE, "Добавить из базы", 0, 0, IDC_COEFF_FROM_BASE);
    m_list.AddButton(IDB_COEFF_TO_BASE, "Сохранить коэффициент в базу", 0, 0, IDC_COEFF_TO_BASE);
    m_list.SetStandardButtons(1 | 2 | 4 | 8);
    for (const int button : {AFX_VSLISTBOX_BTN_NEW_ID, AFX_VSLISTBOX_BTN_DELETE_ID, AFX_VSLISTBOX_BTN_UP_ID,
                             AFX_VSLISTBOX_BTN_DOWN_ID})
        m_list.EnableButton(button, false);
    m_list.SetText("Примененные коэффициенты");
}

int CCoeffMainNewDlg::IndexOf(const EXPENSE_FACTOR* factor) const
{
    for (int index = 0; factor && index < m_model.Count(); ++index)
        if (m_model.Entry(index) == factor)
            return index;
    return -1;
}

void CCoeffMainNewDlg::RefreshList()
{
    ++m_selecting;
    m_list.RemoveAll();
    for (int index = 0; index < m_model.Count(); ++index)
        m_list.AddItem(BuildEntryText(*m_model.Entry(index)), reinterpret_cast<LPARAM>(m_model.Entry(index)));
    --m_selecting;
    if (IndexOf(m_shown) < 0)
        m_shown = nullptr;
    SelectRow(m_model.Selected());
}

void CCoeffMainNewDlg::SelectRow(int index)
{
    m_model.Select(index);
    ++m_selecting;
    m_list.SelectItem(m_model.Selected());
    --m_selecting;
    OnListSelChanged();
}

void CCoeffMainNewDlg::SaveEntry()
{
    if (!m_initialised || IndexOf(m_shown) < 0)
        return;
    SaveEntryFromControls(*m_shown, 1.0);
    m_list.SetItemText(IndexOf(m_shown), BuildEntryText(*m_shown));
}

void CCoeffMainNewDlg::SaveEntryFromControls(EXPENSE_FACTOR& factor, double value)
{
    CopyText(factor.wcName, WideView(m_name.WideText()).substr(0, kNameLength));
    CopyText(factor.wcReason, WideView(m_reason.WideText()).substr(0, kReasonLength));
    if (m_current)
        m_current->Send(CoeffMessage::SaveRecord, reinterpret_cast<WPARAM>(&value), &factor);
    const LRESULT divide = Item(IDC_COEFF_DIVIDE).Send(CB_GETCURSEL);
    factor.dwFlags = divide > 0 ? factor.dwFlags | LF_DIVIDE : factor.dwFlags & ~LF_DIVIDE;
}

void CCoeffMainNewDlg::ShowEntry(EXPENSE_FACTOR* factor)
{
    m_shown = factor;
    const CWindowRef type = Item(IDC_COEFF_TYPE);
    if (factor) {
        m_name.SetWideText(std::wstring(TextOf(factor->wcName)));
        m_reason.SetWideText(std::wstring(TextOf(factor->wcReason)));
        int kind = 0;
        if (factor->iType != SI_FAKE) {
            const auto& names = m_model.KindNames();
            const auto found = names.find(factor->iType);
            kind = found != names.end() ? found->first : names.begin()->first;
            type.Send(CB_SETCURSEL, std::distance(names.begin(), names.find(kind)));
        }
        ShowSubDialog(*factor, kind);
        Item(IDC_COEFF_DIVIDE).Send(CB_SETCURSEL, (factor->dwFlags & LF_DIVIDE) ? 1 : 0);
    } else {
        m_name.SetWideText(std::wstring());
        m_reason.SetWideText(std::wstring());
        type.Send(CB_SETCURSEL, static_cast<WPARAM>(-1));
        if (m_current)
            m_current->Show(false);
        m_current = nullptr;
    }
    UpdateEditControls(factor);
}

void CCoeffMainNewDlg::ShowSubDialog(EXPENSE_FACTOR& factor, int kind)
{
    if (CCoeffTypeBaseDlg* chosen = SubDialog(SubDialogTemplateOf(factor.iType));
        chosen && chosen->Handle()) {
        if (m_current && m_current != chosen)
            m_current->Show(false);
        m_current = chosen;
        m_current->Show(true);
    }
    if (m_current)
        m_current->Send(CoeffMessage::LoadRecord, static_cast<WPARAM>(kind), &factor);
}

bool CCoeffMainNewDlg::IsLocked(const EXPENSE_FACTOR& factor) const
{
    const COEFF_PAGE_SETUP& setup = m_model.Setup();
    if (setup.mtsnMaster)
        return IsMtsnOwnKind(factor);
    return setup.mtsnSecondMaster != nullptr;
}

void CCoeffMainNewDlg::UpdateEditControls(const EXPENSE_FACTOR* factor)
{
    const bool entry = factor && factor->iType != SI_FAKE;
    const COEFF_PAGE_SETUP& setup = m_model.Setup();
    const bool resources = setup.mode == CoeffPageMode::Resources;
    Item(IDC_COEFF_REASON).Enable(entry && !resources);
    Item(IDC_COEFF_NAME).Enable(entry && !resources && !IsLocked(*factor));
    Item(IDC_COEFF_TYPE)
        .Enable(entry && (m_model.Capabilities() & CoeffCapability::ChangeType) && !m_model.IsMtsn());
    // With no entry, or the one of the applied coefficients, there is nothing to name or type.
    for (const int id : {IDC_COEFF_NAME, IDC_COEFF_REASON, IDC_COEFF_TYPE, IDC_COEFF_NAME_LABEL,
                         IDC_COEFF_REASON_LABEL, IDC_COEFF_TYPE_LABEL})
        Item(id).Show(entry);
    const bool divide = entry && setup.mtsnMaster && setup.mode == CoeffPageMode::Rates &&
                        (factor->iType == SI_NONE || factor->iType == SI_TIGHTNESS ||
                         factor->iType == SI_USER_DEFINED || factor->iType == SI_TECH_UNIT);
    Item(IDC_COEFF_DIVIDE_LABEL).Show(divide);
    Item(IDC_COEFF_DIVIDE).Show(divide);
}

void CCoeffMainNewDlg::UpdateButtons()
{
    const int capabilities = m_model.Capabilities();
    m_list.EnableButton(AFX_VSLISTBOX_BTN_NEW_ID, (capabilities & CoeffCapability::Add) != 0);
    m_list.EnableButton(IDC_COEFF_FROM_BASE, (capabilities & CoeffCapability::Add) != 0);
    const int selected = m_list.GetSelItem();
    const EXPENSE_FACTOR* factor = m_model.Entry(selected);
    if (!factor) {
        for (const int button : {AFX_VSLISTBOX_BTN_DELETE_ID, AFX_VSLISTBOX_BTN_UP_ID,
                                 AFX_VSLISTBOX_BTN_DOWN_ID, IDC_COEFF_TO_BASE})
            m_list.EnableButton(button, false);
        UpdateEditControls(nullptr);
        return;
    }
    const int weight = FactorKindWeight(factor->iType);
    m_list.EnableButton(AFX_VSLISTBOX_BTN_DELETE_ID,
                        (capabilities & CoeffCapability::Delete) && !IsLocked(*factor));
    if (const EXPENSE_FACTOR* next = m_model.Entry(selected + 1))
        m_list.EnableButton(AFX_VSLISTBOX_BTN_DOWN_ID, FactorKindWeight(next->iType) == weight);
    if (const EXPENSE_FACTOR* previous = m_model.Entry(selected - 1))
        m_list.EnableButton(AFX_VSLISTBOX_BTN_UP_ID, FactorKindWeight(previous->iType) == weight);
    m_list.EnableButton(IDC_COEFF_TO_BASE, factor->iType != SI_FAKE);
    UpdateEditControls(factor);
}

void CCoeffMainNewDlg::OnListSelChanged()
{
    if (!m_initialised || m_selecting)
        return;
    ++m_selecting;
    const int selected = m_list.GetSelItem();
    m_model.Select(selected);
    EXPENSE_FACTOR* factor = m_model.Entry(selected);
    if (factor != m_shown || !factor || m_reloadOnSelection) {
        if (!m_reloadOnSelection)
            SaveEntry();
        m_reloadOnSelection = false;
        ShowEntry(factor);
    }
    UpdateButtons();
    --m_selecting;
}

void CCoeffMainNewDlg::OnListDblClk()
{
    if (m_list.GetSelItem() >= 0)
        m_reloadOnSelection = true;
    UpdateButtons();
}

void CCoeffMainNewDlg::OnListItemAdded(int index)
{
    if (index < 0)
        return;
    if (const LPARAM data = m_list.GetItemData(index); data != 0 && data != -1)
        return;
    SaveEntry();
    m_model.Select(IndexOf(m_shown));
    m_model.AddNewEntry(index);
    RefreshList();
}

void CCoeffMainNewDlg::OnListItemRemoving(int index)
{
    std::vector<EXPENSE_FACTOR>& takenOut = m_model.TakenOut();
    if (!takenOut.empty()) {
        SaveEntry();
        m_model.RemoveTakenOut(takenOut);
        takenOut.clear();
        RefreshList();
        UpdateButtons();
        return;
    }
    if (index < 0 || !m_model.Entry(index))
        return;
    if (m_model.Entry(index) == m_shown) {
        m_shown = nullptr;
        ShowEntry(nullptr);
    }
    m_model.RemoveEntry(index);
    // The list takes the row away once this returns.
    PostMessageA(m_hWnd, ListBoxNotice::SelectionChanged, 0, 0);
}

void CCoeffMainNewDlg::OnListItemMoved(int index, int from)
{
    if (index < 0)
        return;
    m_model.MoveEntry(from, index);
    m_model.Select(index);
    UpdateButtons();
}

void CCoeffMainNewDlg::OnFactorTypeChanged()
{
    const CWindowRef combo = Item(IDC_COEFF_TYPE);
    const LRESULT chosen = combo.Send(CB_GETCURSEL);
    EXPENSE_FACTOR* factor = m_shown;
    if (chosen >= 0 && factor) {
        const int type = static_cast<int>(combo.Send(CB_GETITEMDATA, chosen));
        m_model.Select(IndexOf(factor));
        if (m_model.CanUseType(type)) {
            SaveEntry();
            m_model.ChangeType(type);
            RefreshList();
        }
    }
    ShowEntry(factor);
    UpdateButtons();
}

void CCoeffMainNewDlg::OnEntryEdited()
{
    if (!m_initialised)
        return;
    SaveEntry();
    ShowEntry(m_shown);
}

void CCoeffMainNewDlg::OnSaveFactorToBase()
{
    if (!m_model.Entry(m_list.GetSelItem()))
        return;
    if (ShowMessageBox(L"Сохранить коэффициент в базу?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    SaveEntry();
    m_model.Select(m_list.GetSelItem());
    if (m_model.UserBasePath().empty()) {
        ShowInformation(kNoTemplateFolderMessage);
    } else if (const FactorFileStatus status = m_model.SaveToUserBase(); status != FactorFileStatus::Ok) {
        const USER_BASE refused{m_model.UserBasePath(), status, {}};
        ShowInformation(UserBaseMessage(refused, m_model.IsMtsn()));
    }
    UpdateButtons();
}

void CCoeffMainNewDlg::OnSaveTemplate()
{
    SaveEntry();
    const std::vector<EXPENSE_FACTOR> records = m_model.TemplateRecords();
    const std::string path = ChooseTemplateFile(m_hWnd, m_model.Setup().templateFolder, /*save=*/true);
    if (path.empty())
        return;
    if (WriteFactorFile(path, records) == FactorFileStatus::Ok)
        ShowInformation(kTemplateSavedMessage);
    else
        ShowMessageBox(kTemplateNotSavedMessage, MB_ICONEXCLAMATION);
}

void CCoeffMainNewDlg::OnLoadTemplate()
{
    const std::string path = ChooseTemplateFile(m_hWnd, m_model.Setup().templateFolder, /*save=*/false);
    if (!path.empty()) {
        std::vector<EXPENSE_FACTOR> records;
        FactorFileStatus status = FactorFileStatus::Failed;
        {
            const CWaitCursor wait;
            status = ReadFactorFile(path, records);
        }
        switch (status) {
        case FactorFileStatus::Ok:
            m_shown = nullptr;
            m_model.LoadTemplate(records);
            RefreshList();
            ShowInformation(kTemplateLoadedMessage);
            break;
        case FactorFileStatus::NewerVersion:
            ShowInformation(kNewerTemplateMessage);
            return;
        default:
            // A template that cannot be read whole changes nothing, and the user learns why nothing came.
            ShowMessageBox(L"Шаблон не загружен: файл повреждён, занят или не является файлом коэффициентов.",
                           MB_ICONEXCLAMATION);
            return;
        }
    }
    SelectRow(m_model.Count() > 0 ? 0 : -1);
    UpdateButtons();
}

void CCoeffMainNewDlg::OnApplyToSelection()
{
    const CoeffSelectionCommand& command = SelectionCommand();
    if (!command)
        return;
    SaveEntry();
    if (m_model.IsMtsn() && m_model.Setup().mtsnMaster)
        SetMtsnFactorComparison();
    command(*this);
    UpdateButtons();
}

void CCoeffMainNewDlg::AddChosenEntry(const EXPENSE_FACTOR& factor)
{
    m_model.Select(IndexOf(m_shown));
    m_model.AddEntry(0, factor, /*append=*/false, /*select=*/true);
    RefreshList();
}

bool CCoeffMainNewDlg::TakeSharedJobKinds(bool keepIndexingVariant)
{
    JOBKIND_RECORD indexing{};
    JOBKIND_RECORD indirect{};
    int indexingVariant = 0;
    BYTE indirectVariant = 0;
    BYTE indexingChanged = 0;
    BYTE indirectChanged = 0;
    if (!GetSharedJobKinds(&indexing, &indexingVariant, &indirect, &indirectVariant, &indexingChanged,
                           &indirectChanged))
        return false;
    SaveEntry();
    m_shown = nullptr;
    m_model.ApplyJobKinds(indexing, keepIndexingVariant && indexingVariant != 0, indirect,
                          indirectVariant != 0, indexingChanged != 0, indirectChanged != 0);
    RefreshList();
    return true;
}

bool CCoeffMainNewDlg::OnActivatePage()
{
    SendHostLogCode(kPageLogCode);
    const COEFF_PAGE_SETUP& setup = m_model.Setup();
    CQVKMaster* master = nullptr;
    ComPtr<CQVKMaster> asked;
    for (IUnknown* source :
         {static_cast<IUnknown*>(setup.mtsnSecondMaster.Get()),
          static_cast<IUnknown*>(setup.mtsnMaster.Get()), static_cast<IUnknown*>(setup.baseSource.Get())})
        if (source && (asked = QueryAs<CQVKMaster>(source))) {
            master = asked.Get();
            break;
        }
    const bool onDirectCost = master && GetMasterPropertyInt(master, kIndexingOnDirectCost) != 0;
    TakeSharedJobKinds(!onDirectCost);
    UpdateButtons();
    return true;
}

void CCoeffMainNewDlg::OnOK()
{
    if (m_model.LineCount() == 0)
        return;
    if (m_model.WillRemoveApplied())
        ShowMessageBox(L"Были удалены применённые ранее коэффициенты.", MB_ICONEXCLAMATION);
    // The edit being typed in is left first, as the user leaves it, so that what it reacts to on leaving
    // is done before the entry is read.
    const CWindowRef sheetOk = Parent().Item(IDOK);
    if (const CWindowRef ok = sheetOk.Handle() ? sheetOk : Item(IDOK); ok.Handle())
        ok.Focus();
    SaveEntry();
    TakeSharedJobKinds(/*keepIndexingVariant=*/true);
    const LRESULT checked = Item(IDC_COEFF_LINE_STATE).Send(BM_GETCHECK);
    const LineState state = checked == BST_INDETERMINATE ? LineState::Mixed
                            : checked == BST_CHECKED     ? LineState::Set
                                                         : LineState::Clear;
    m_model.Apply(state);
}
