#include "ui/coefficients/factor_list_editor.h"

#include "common/host_objects.h"
#include "common/registry_key.h"
#include "common/resource_proxy.h"
#include "common/text.h"
#include "platform/message_box.h"
#include "platform/resource_handle.h"
#include "platform/wait_cursor.h"
#include "ui/coefficients/coefficient_editor_ids.h"
#include "ui/coefficients/report_list.h"
#include "ui/coefficients/factor_list_sources.h"

#include <commctrl.h>
#include <commdlg.h>

namespace {

constexpr char kPageCaption[] = "Коэффициенты";
constexpr char kSaveToBaseQuestion[] = "Сохранить коэффициент в базу?";
constexpr char kDeleteFromBaseQuestion[] = "Удалить коэффициент из базы?";
constexpr char kTemplateSaved[] = "Сохранение завершено.";
constexpr char kTemplateNotSaved[] = "Ошибка при сохранении шаблона.";
constexpr char kTemplateLoaded[] = "Загрузка завершена.";
// The templates' message has always spelt it so.
constexpr char kNewerTemplate[] = "Не могу загрузить шаблон боле новой версии.";
constexpr char kTemplateNotLoaded[] = "Ошибка при загрузке шаблона.";
constexpr char kTemplateFilter[] = "Коэффициенты локальной сметы (*.qvl)\0*.qvl\0";
constexpr char kFindIndexesValue[] = "FindIndexesForExpenses";
constexpr COLORREF kTipBackground = 0xDCFFFF;
constexpr int kNameLength = 254;
constexpr int kReasonLength = 49;

/// The picture buttons: control, bitmap and tip, in the order of m_buttons.
struct PictureButton
{
    int id;
    UINT bitmap;
    const char* tip;
};
constexpr PictureButton kPictureButtons[] = {
    {IDC_FACTOR_UP, IDB_FACTOR_UP, "Вверх"},
    {IDC_FACTOR_DOWN, IDB_FACTOR_DOWN, "Вниз"},
    {IDC_FACTOR_APPLY, IDB_FACTOR_APPLY, "Применить(перенести)"},
    {IDC_FACTOR_DELETE, IDB_FACTOR_DELETE, "Удалить"},
    {IDC_FACTOR_TO_BASE, IDB_FACTOR_TO_BASE, "Сохранить коэффициент в базу"},
    {IDC_FACTOR_FROM_BASE, IDB_FACTOR_FROM_BASE, "Удалить коэффициент из базы"},
};

/// The component edits, as the value mode enables them.
constexpr int kComponentEdits[] = {IDC_FACTOR_KZP,  IDC_FACTOR_KMAT,  IDC_FACTOR_KEMM,
                                   IDC_FACTOR_KZPM, IDC_FACTOR_KTZTM, IDC_FACTOR_KTZT};

const CCategoryIdentifier kPageCategory{PageCategory::Cell, GUID{}, kUntitledPage};

void PrepareList(CWindowRef list, const char* first, int firstWidth, int secondWidth)
{
    list.Send(LVM_DELETEALLITEMS);
    AddReportColumn(list, 0, first, firstWidth);
    AddReportColumn(list, 1, "Наименование", secondWidth);
    constexpr DWORD style = LVS_EX_FULLROWSELECT | LVS_EX_FLATSB;
    list.Send(LVM_SETEXTENDEDLISTVIEWSTYLE, style, style);
    // The names take what room the list has; a name longer still shows whole in the list's tip.
    list.Send(LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER);
}

void SelectRow(CWindowRef list, int row)
{
    ListView_SetItemState(list.Handle(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row < 0)
        return;
    ListView_SetItemState(list.Handle(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetSelectionMark(list.Handle(), row);
    ListView_EnsureVisible(list.Handle(), row, FALSE);
}

LPARAM RowData(CWindowRef list, int row)
{
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    return list.Send(LVM_GETITEMA, 0, &item) ? item.lParam : -1;
}

HINSTANCE ResourceLibrary()
{
    return GetResourceProxy().GetResourceHandle();
}

} // namespace

CCoefDropDownEx::CCoefDropDownEx(std::vector<ComPtr<ICoefficient>> lists, IUnknown* document,
                                 std::string normCode, int month, int year)
    : CDlgPropBaseTamsorel(kPageCaption, kPageCategory, IDD_FACTOR_LIST), m_model(false),
      m_lstCoefficients(std::move(lists)), m_pDocument(document), m_strNormCode(std::move(normCode)),
      m_nPriceMonth(month), m_nPriceYear(year), m_userBaseFile(ListEditorBasePath(m_strFolder))
{
    RegisterHandlers();
    const CWaitCursor wait;
    if (!m_lstCoefficients.empty())
        m_pFirstCoefficient = m_lstCoefficients.front();
    ICoefficient* first = m_pFirstCoefficient.Get();
    m_model.SetApplied(ReadFactorList(first));
    const bool findIndexes =
        CUniRegistryKey(MakeRegSectionPath("Settings")).GetDword(kFindIndexesValue, 0) != 0;
    if (first && QueryExpenseLine(first)) {
        if (AllowsFactorLookup(m_pDocument.Get()))
            for (const EXPENSE_FACTOR& factor : FindRateFactors(first))
                m_model.AppendDatabase(factor);
        if (findIndexes)
            for (const EXPENSE_FACTOR& factor :
                 FindRateIndexingFactors(first, m_strNormCode, m_nPriceMonth, m_nPriceYear))
                m_model.AppendDatabase(factor);
    }
    LoadUserBase();
}

CCoefDropDownEx::CCoefDropDownEx(IExpenseMasterMTSN* master, IFormLine* line,
                                 const std::vector<EXPENSE_FACTOR>* records, IUnknown* document)
    : CDlgPropBaseTamsorel(kPageCaption, kPageCategory, IDD_FACTOR_LIST), m_model(true), m_pMaster1(master),
      m_pLine(line), m_pDocument(document), m_userBaseFile(ListEditorBasePath(m_strFolder))
{
    RegisterHandlers();
    if (records)
        m_model.SetApplied(*records);
    if (m_pLine && AllowsFactorLookup(m_pDocument.Get()))
        for (const EXPENSE_FACTOR& factor : FindRateFactors(m_pLine.Get()))
            m_model.AppendDatabase(factor);
}

CCoefDropDownEx::~CCoefDropDownEx() = default;

void CCoefDropDownEx::RegisterHandlers()
{
    HandleCommand(IDC_FACTOR_APPLY, [this] { OnApplyFactor(); });
    HandleCommand(IDC_FACTOR_DELETE, [this] { OnDeleteFactor(); });
    HandleCommand(IDC_FACTOR_UP, [this] { OnMoveUp(); });
    HandleCommand(IDC_FACTOR_DOWN, [this] { OnMoveDown(); });
    HandleCommand(IDC_FACTOR_TO_BASE, [this] { OnSaveFactorToBase(); });
    HandleCommand(IDC_FACTOR_FROM_BASE, [this] { OnDeleteFactorFromBase(); });
    HandleCommand(IDC_FACTOR_SAVE_TEMPLATE, [this] { IsMasterMode() ? OnOK() : OnSaveTemplate(); });
    HandleCommand(IDC_FACTOR_LOAD_TEMPLATE, [this] { IsMasterMode() ? OnCancel() : OnLoadTemplate(); });
    HandleCommand(IDC_FACTOR_SINGLE, [this] { OnValueModeChanged(); });
    HandleControl(IDC_FACTOR_NAME, EN_CHANGE, [this] { OnValueChange(); });
    HandleControl(IDC_FACTOR_KIND, CBN_SELCHANGE, [this] {
        if (!m_filling)
            m_kindPicked = true;
    });
    HandleNotify(IDC_FACTOR_APPLIED_LIST, LVN_ITEMCHANGED, [this](NMHDR& header) {
        OnAppliedItemChanged(reinterpret_cast<const NMLISTVIEW&>(header));
        return 0;
    });
    HandleNotify(IDC_FACTOR_BASE_LIST, LVN_ITEMCHANGED, [this](NMHDR& header) {
        OnBaseItemChanged(reinterpret_cast<const NMLISTVIEW&>(header));
        return 0;
    });
    HandleNotify(IDC_FACTOR_BASE_LIST, NM_DBLCLK, [this](NMHDR&) {
        OnApplyFactor();
        if (IsMasterMode())
            ApplyMasterLock();
        return 0;
    });
    HandleNotify(IDC_FACTOR_APPLIED_LIST, NM_DBLCLK, [this](NMHDR&) {
        if (!IsMasterMode())
            OnDeleteFactor();
        return 0;
    });
}

void CCoefDropDownEx::LoadUserBase()
{
    m_model.SetUserBase(m_userBaseFile.Load());
}

void CCoefDropDownEx::SaveUserBase()
{
    // A base that could not be read whole keeps what it holds; the user's saves to it are then lost, not its
    // records.
    m_userBaseFile.Save(m_model.UserBase());
}

void CCoefDropDownEx::DoDataExchange(CDataExchange& exchange)
{
    const CResourceHandleSwitch resources(ResourceLibrary());
    for (size_t i = 0; i < std::size(kPictureButtons); ++i)
        DDX_Control(exchange, kPictureButtons[i].id, m_buttons[i]);
    DDX_Control(exchange, IDC_FACTOR_APPLIED_LIST, m_appliedList);
    DDX_Control(exchange, IDC_FACTOR_BASE_LIST, m_baseList);
}

bool CCoefDropDownEx::OnInitDialog()
{
    const CResourceHandleSwitch resources(ResourceLibrary());
    CDlgPropBaseTamsorel::OnInitDialog();
    for (size_t i = 0; i < std::size(kPictureButtons); ++i)
        m_buttons[i].LoadImages(kPictureButtons[i].bitmap, 1, 0xFFFFFF);
    Item(IDC_FACTOR_NAME).Send(EM_LIMITTEXT, kNameLength);
    Item(IDC_FACTOR_REASON).Send(EM_LIMITTEXT, kReasonLength);
    m_toolTip.AttachToWindow(*this);
    for (const PictureButton& button : kPictureButtons)
        m_toolTip.AddControlTip(button.id, {button.tip}, kTipBackground, 0);
    PrepareList(m_appliedList, "№ п/п", 50, 125);
    PrepareList(m_baseList, "Тип", 34, 175);

    FillBaseList();
    FillAppliedList();
    if (!IsMasterMode())
        FillKindCombo();
    ShowCurrentFactor();
    const bool hasApplied = !m_model.Applied().empty();
    Item(IDC_FACTOR_APPLY).Enable(!m_model.BaseRows().empty());
    Item(IDC_FACTOR_DELETE).Enable(hasApplied);
    if (!IsMasterMode()) {
        Item(IDC_FACTOR_UP).Enable(false);
        Item(IDC_FACTOR_DOWN).Enable(m_model.Applied().size() > 1);
        Item(IDC_FACTOR_TO_BASE).Enable(hasApplied);
        Item(IDC_FACTOR_FROM_BASE).Enable(!m_model.UserBase().empty());
    } else {
        ApplyMasterLock();
        for (const int id : {IDC_FACTOR_SAVE_TEMPLATE, IDC_FACTOR_LOAD_TEMPLATE})
            if (const CWindowRef button = Item(id); button.Handle())
                button.Enable(false);
    }
    return true;
}

bool CCoefDropDownEx::PreTranslateMessage(MSG& message)
{
    if (message.message == WM_MOUSEMOVE && m_hWnd) {
        POINT point = message.pt;
        ScreenToClient(m_hWnd, &point);
        m_toolTip.TrackMouse(point);
    }
    return CDlgPropBaseTamsorel::PreTranslateMessage(message);
}

// The edit area.

FACTOR_EDIT_AREA CCoefDropDownEx::ReadEditArea() const
{
    FACTOR_EDIT_AREA area;
    area.name = Item(IDC_FACTOR_NAME).Text().substr(0, kNameLength);
    area.reason = Item(IDC_FACTOR_REASON).Text().substr(0, kReasonLength + 1);
    const CWindowRef kinds = Item(IDC_FACTOR_KIND);
    const LRESULT selected = kinds.Send(CB_GETCURSEL);
    area.kind = selected == CB_ERR ? SI_NONE : static_cast<int>(kinds.Send(CB_GETITEMDATA, selected));
    area.kindPicked = m_kindPicked;
    area.single = Item(IDC_FACTOR_SINGLE).IsChecked();
    area.general = Item(IDC_FACTOR_K).Text();
    area.wages = Item(IDC_FACTOR_KZP).Text();
    area.machines = Item(IDC_FACTOR_KEMM).Text();
    area.machinistWages = Item(IDC_FACTOR_KZPM).Text();
    area.materials = Item(IDC_FACTOR_KMAT).Text();
    area.labour = Item(IDC_FACTOR_KTZT).Text();
    area.machinistLabour = Item(IDC_FACTOR_KTZTM).Text();
    area.perComponent = Item(IDC_FACTOR_PER_COMPONENT).IsChecked();
    return area;
}

void CCoefDropDownEx::StoreCurrentFactor()
{
    if (m_hWnd)
        m_model.StoreCurrent(ReadEditArea());
}

void CCoefDropDownEx::ShowCurrentFactor()
{
    const std::optional<FACTOR_EDIT_AREA> area = m_model.ShowCurrent();
    if (!area || !m_hWnd)
        return;
    m_filling = true;
    Item(IDC_FACTOR_NAME).SetText(area->name);
    SelectKind(area->kind);
    Item(IDC_FACTOR_REASON).SetText(area->reason);
    Item(IDC_FACTOR_SINGLE).SetCheck(area->single);
    ApplyValueMode(area->single);
    Item(IDC_FACTOR_K).SetText(area->general);
    Item(IDC_FACTOR_KZP).SetText(area->wages);
    Item(IDC_FACTOR_KEMM).SetText(area->machines);
    Item(IDC_FACTOR_KMAT).SetText(area->materials);
    Item(IDC_FACTOR_KZPM).SetText(area->machinistWages);
    Item(IDC_FACTOR_KTZT).SetText(area->labour);
    Item(IDC_FACTOR_KTZTM).SetText(area->machinistLabour);
    Item(IDC_FACTOR_PER_COMPONENT).SetCheck(area->perComponent);
    Item(IDC_FACTOR_ON_DIRECT).SetCheck(!area->perComponent);
    SelectAppliedRow(m_model.Current());
    m_kindPicked = false;
    m_filling = false;
}

void CCoefDropDownEx::ApplyValueMode(bool single)
{
    Item(IDC_FACTOR_K).Enable(single);
    for (const int id : kComponentEdits)
        Item(id).Enable(!single);
    for (const int id : {IDC_FACTOR_KIND, IDC_FACTOR_PER_COMPONENT, IDC_FACTOR_ON_DIRECT})
        Item(id).Enable(!single);
    Item(IDC_FACTOR_PER_COMPONENT).SetCheck(!single);
    Item(IDC_FACTOR_ON_DIRECT).SetCheck(single);
    if (single)
        SelectKind(SI_NONE);
}

void CCoefDropDownEx::OnValueModeChanged()
{
    const bool single = Item(IDC_FACTOR_SINGLE).IsChecked();
    ApplyValueMode(single);
    // One value has no kind: ticking the box chooses "<Нет>".
    if (single && !m_filling)
        m_kindPicked = true;
}

void CCoefDropDownEx::SelectKind(int code)
{
    const CWindowRef kinds = Item(IDC_FACTOR_KIND);
    const int count = static_cast<int>(kinds.Send(CB_GETCOUNT));
    int found = 0;
    for (int i = 0; i < count; ++i)
        if (static_cast<int>(kinds.Send(CB_GETITEMDATA, i)) == code) {
            found = i;
            break;
        }
    kinds.Send(CB_SETCURSEL, count > 0 ? found : -1);
}

void CCoefDropDownEx::FillKindCombo()
{
    const CWindowRef kinds = Item(IDC_FACTOR_KIND);
    kinds.Send(CB_RESETCONTENT);
    for (const FACTOR_KIND_CHOICE& kind : kEditorFactorKinds) {
        const LRESULT index = kinds.Send(CB_ADDSTRING, 0, kind.text);
        if (index >= 0)
            kinds.Send(CB_SETITEMDATA, index, kind.code);
    }
    kinds.Send(CB_SETCURSEL, 0);
}

void CCoefDropDownEx::OnValueChange()
{
    if (m_filling)
        return;
    StoreCurrentFactor();
    RefreshAppliedRows(m_model.Current(), false);
}

// The lists.

void CCoefDropDownEx::FillAppliedList()
{
    const bool filling = std::exchange(m_filling, true);
    const int wanted = static_cast<int>(m_model.Applied().size());
    while (m_appliedList.Send(LVM_GETITEMCOUNT) < wanted)
        m_appliedList.InsertItem(static_cast<int>(m_appliedList.Send(LVM_GETITEMCOUNT)), L"№ п/п");
    while (m_appliedList.Send(LVM_GETITEMCOUNT) > wanted)
        m_appliedList.Send(LVM_DELETEITEM, m_appliedList.Send(LVM_GETITEMCOUNT) - 1);
    RefreshAppliedRows(0, true);
    m_filling = filling;
    SelectAppliedRow(m_model.Current());
}

void CCoefDropDownEx::RefreshAppliedRows(int from, bool all)
{
    const int rows = static_cast<int>(m_appliedList.Send(LVM_GETITEMCOUNT));
    const int count = static_cast<int>(m_model.Applied().size());
    if (from < 0 || from >= rows || from >= count)
        return;
    const int last = all ? std::min(rows, count) - 1 : from;
    for (int row = from; row <= last; ++row) {
        m_appliedList.SetItemText(row, 0, ToWide(StrFormat("%d", row + 1)));
        m_appliedList.SetItemText(row, 1, std::wstring(TextOf(m_model.Applied()[row].wcName)));
    }
}

void CCoefDropDownEx::FillBaseList()
{
    const bool filling = std::exchange(m_filling, true);
    m_baseList.Send(LVM_DELETEALLITEMS);
    const std::vector<FACTOR_BASE_ROW> rows = m_model.BaseRows();
    for (size_t row = 0; row < rows.size(); ++row) {
        const int index = m_baseList.InsertItem(static_cast<int>(row), rows[row].fromDatabase ? L"Б" : L"П",
                                                rows[row].fromDatabase ? 1 : 0);
        const EXPENSE_FACTOR* record = m_model.BaseRecord(static_cast<int>(row));
        m_baseList.SetItemText(index, 1, std::wstring(TextOf(record->wcName)));
    }
    SelectRow(m_baseList, rows.empty() ? -1 : 0);
    m_filling = filling;
    Item(IDC_FACTOR_APPLY).Enable(!rows.empty());
}

void CCoefDropDownEx::SelectAppliedRow(int row)
{
    const bool filling = std::exchange(m_filling, true);
    SelectRow(m_appliedList, row);
    if (row >= 0)
        m_appliedList.Focus();
    m_filling = filling;
}

int CCoefDropDownEx::AppliedSelectionMark() const
{
    return static_cast<int>(m_appliedList.Send(LVM_GETSELECTIONMARK));
}

int CCoefDropDownEx::FirstSelectedAppliedRow() const
{
    return static_cast<int>(m_appliedList.Send(LVM_GETNEXTITEM, -1, LVNI_SELECTED));
}

void CCoefDropDownEx::ApplyMasterLock()
{
    for (const int id : {IDC_FACTOR_TO_BASE, IDC_FACTOR_FROM_BASE, IDC_FACTOR_ON_DIRECT, IDC_FACTOR_SINGLE,
                         IDC_FACTOR_KIND, IDC_FACTOR_NAME})
        Item(id).Enable(false);
    Item(IDC_FACTOR_PER_COMPONENT).SetCheck(true);
}

void CCoefDropDownEx::UpdateMoveButtons()
{
    const int current = m_model.Current();
    const int last = static_cast<int>(m_model.Applied().size()) - 1;
    Item(IDC_FACTOR_UP).Enable(current > 0);
    Item(IDC_FACTOR_DOWN).Enable(current >= 0 && current < last);
}

void CCoefDropDownEx::OnAppliedItemChanged(const NMLISTVIEW& change)
{
    if (!m_filling && (change.uChanged & LVIF_STATE) && change.iItem != -1 &&
        change.iItem != m_model.Current() && (change.uNewState & LVIS_SELECTED)) {
        StoreCurrentFactor();
        RefreshAppliedRows(m_model.Current(), false);
        m_model.SetCurrent(change.iItem);
        ShowCurrentFactor();
        UpdateMoveButtons();
    }
    if (IsMasterMode())
        ApplyMasterLock();
}

void CCoefDropDownEx::OnBaseItemChanged(const NMLISTVIEW& change)
{
    if ((change.uChanged & LVIF_STATE) && change.iItem != -1 && (change.uNewState & LVIS_SELECTED)) {
        Item(IDC_FACTOR_FROM_BASE).Enable(!IsMasterMode() && RowData(m_baseList, change.iItem) == 0);
        if (IsMasterMode())
            ApplyMasterLock();
    }
}

// The commands.

void CCoefDropDownEx::OnApplyFactor()
{
    const int row = static_cast<int>(m_baseList.Send(LVM_GETSELECTIONMARK));
    if (!m_model.BaseRecord(row))
        return;
    StoreCurrentFactor();
    if (!m_model.Apply(row, AppliedSelectionMark()))
        return;
    FillAppliedList();
    ShowCurrentFactor();
    Item(IDC_FACTOR_DOWN).Enable(m_model.Applied().size() > 1);
}

void CCoefDropDownEx::OnDeleteFactor()
{
    // The edits in the edit area go with the record; the area then shows the one that takes its place.
    if (!m_model.Delete(AppliedSelectionMark()))
        return;
    FillAppliedList();
    ShowCurrentFactor();
    Item(IDC_FACTOR_UP).Enable(m_model.Applied().size() > 1);
}

void CCoefDropDownEx::OnMoveUp()
{
    const int row = FirstSelectedAppliedRow();
    if (m_model.Applied().size() < 2 || row <= 0)
        return;
    StoreCurrentFactor();
    if (!m_model.MoveUp(row))
        return;
    RefreshAppliedRows(row - 1, true);
    ShowCurrentFactor();
}

void CCoefDropDownEx::OnMoveDown()
{
    const int row = FirstSelectedAppliedRow();
    if (m_model.Applied().size() < 2 || row < 0 || row + 1 >= static_cast<int>(m_model.Applied().size()))
        return;
    StoreCurrentFactor();
    if (!m_model.MoveDown(row))
        return;
    RefreshAppliedRows(row, true);
    ShowCurrentFactor();
}

void CCoefDropDownEx::OnSaveFactorToBase()
{
    const int row = AppliedSelectionMark();
    if (row < 0 || row >= static_cast<int>(m_model.Applied().size()))
        return;
    if (ShowMessageBox(kSaveToBaseQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    StoreCurrentFactor();
    m_model.SaveToUserBase(row);
    FillBaseList();
    Item(IDC_FACTOR_FROM_BASE).Enable(RowData(m_baseList, 0) == 0 && !m_model.UserBase().empty());
}

void CCoefDropDownEx::OnDeleteFactorFromBase()
{
    const int row = static_cast<int>(m_baseList.Send(LVM_GETSELECTIONMARK));
    if (row < 0 || RowData(m_baseList, row) != 0 || !m_model.IsUserBaseRow(row))
        return;
    if (ShowMessageBox(kDeleteFromBaseQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_model.DeleteFromUserBase(row);
    FillBaseList();
    Item(IDC_FACTOR_FROM_BASE).Enable(!m_model.UserBase().empty() && RowData(m_baseList, 0) == 0);
}

void CCoefDropDownEx::OnSaveTemplate()
{
    if (m_appliedList.Send(LVM_GETITEMCOUNT) == 0)
        return;
    StoreCurrentFactor();
    const std::optional<std::string> path = ChooseTemplateFile(true);
    if (!path)
        return;
    FactorFileStatus status = FactorFileStatus::Failed;
    {
        const CWaitCursor wait;
        status = WriteFactorFile(*path, m_model.Applied());
    }
    ShowMessageBox(status == FactorFileStatus::Ok ? kTemplateSaved : kTemplateNotSaved, MB_ICONINFORMATION);
}

void CCoefDropDownEx::OnLoadTemplate()
{
    const std::optional<std::string> path = ChooseTemplateFile(false);
    if (!path)
        return;
    std::vector<EXPENSE_FACTOR> records;
    FactorFileStatus status = FactorFileStatus::Failed;
    {
        const CWaitCursor wait;
        status = ReadFactorFile(*path, records);
    }
    if (status != FactorFileStatus::Ok) {
        if (status == FactorFileStatus::NewerVersion)
            ShowMessageBox(kNewerTemplate, MB_ICONINFORMATION);
        ShowMessageBox(kTemplateNotLoaded, MB_ICONINFORMATION);
        return;
    }
    // What the edit area held goes: the template's records take the list's place.
    m_appliedList.Send(LVM_DELETEALLITEMS);
    m_model.LoadTemplate(std::move(records));
    FillAppliedList();
    ShowCurrentFactor();
    ShowMessageBox(kTemplateLoaded, MB_ICONINFORMATION);
}

std::optional<std::string> CCoefDropDownEx::ChooseTemplateFile(bool save)
{
    char path[MAX_PATH] = "*.qvl";
    OPENFILENAMEA choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = m_hWnd;
    choice.lpstrFilter = kTemplateFilter;
    choice.lpstrFile = path;
    choice.nMaxFile = MAX_PATH;
    choice.lpstrDefExt = "qvl";
    choice.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER;
    const bool chosen = save ? GetSaveFileNameA(&choice) : GetOpenFileNameA(&choice);
    if (!chosen)
        return std::nullopt;
    return std::string(path);
}

void CCoefDropDownEx::OnOK()
{
    StoreCurrentFactor();
    if (IsMasterMode()) {
        if (m_pMaster1)
            m_pMaster1->ApplyLineFactors(&m_model.Applied(), m_pLine.Get());
        return;
    }
    WriteFactorLists(m_lstCoefficients, m_model.Applied());
    SaveUserBase();
}

void CCoefDropDownEx::OnCancel()
{
    // Inside the host's sheet a page does not close itself; only the general variant has a base to keep.
    if (!IsMasterMode())
        SaveUserBase();
}
