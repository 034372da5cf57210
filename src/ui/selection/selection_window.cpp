#include "ui/selection/selection_window.h"

#include "common/resource_proxy.h"
#include "platform/message_box.h"
#include "ui/coefficients/coeff_main_dlg.h"
#include "ui/coefficients/coefficient_files.h"
#include "ui/controls/multi_line_list_box.h"
#include "ui/selection/add_from_base.h"
#include "ui/selection/selection_ids.h"

namespace {

constexpr char kJobKindBar[] = "JobkindAndTechpartsJKTechLeft";
constexpr char kMiddleBar[] = "JobkindAndTechpartsMiddleTechTop";
constexpr char kCategoriesBar[] = "JobkindAndTechpartsCatTechLeft";
constexpr UINT kCountLabelId = 0xFFFF;
constexpr SIZE kMinimumSize = {740, 570};

bool Exists(CWindowRef window)
{
    return window.Handle() && IsWindow(window.Handle());
}

RECT WorkArea()
{
    RECT area{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

/// Moves the bar back, its size kept, so that `room` pixels stay between its far edge and `limit`: across for
/// a vertical bar, down for a horizontal one. True when it had to move.
bool KeepRoomBeyond(RECT& bar, LONG limit, LONG room, bool vertical)
{
    LONG& nearEdge = vertical ? bar.left : bar.top;
    LONG& farEdge = vertical ? bar.right : bar.bottom;
    if (limit >= farEdge + room)
        return false;
    const LONG size = farEdge - nearEdge;
    farEdge = limit - room;
    nearEdge = farEdge - size;
    return true;
}

AskUser MessageBoxes()
{
    return [](const std::string& text, unsigned style) { return ShowMessageBox(text, style); };
}

} // namespace

CJobkindAndTechpartsSelectDialog::CJobkindAndTechpartsSelectDialog(SELECTION_REQUEST& request,
                                                                   const SelectionLaunch& launch)
    : CMFCDialog(IDD_SELECTION_WINDOW, launch.parent), m_pRequest(&request), m_launch(launch),
      m_pCoeffPage(launch.page), m_techparts(m_state, MessageBoxes()), m_catalogue(m_state, &m_techparts),
      m_dlgTechparts(m_techparts), m_dlgCategories(m_catalogue)
{
    m_state.m_dwMode = launch.mtsnMode ? std::uint32_t{SelectionMode::Mtsn} : 0;
    m_state.m_setOfferedKinds = launch.offeredKinds;
    if (const SELECTION_CONTEXT* context = launch.context) {
        if (context->pRateFactors)
            m_vecRateFactors = *context->pRateFactors;
        m_state.m_pRemovedFactors = context->pRemovedFactors;
        m_state.m_pJobKindIndexing = context->pJobKindIndexing;
        m_state.m_pJobKindIndirect = context->pJobKindIndirect;
        m_state.m_pJobKindCorrection = context->pJobKindCorrection;
        m_state.m_pJobKindWinter = context->pJobKindWinter;
        m_state.m_pTypesPresent = context->pTypesPresent;
        if (context->pOfferedKinds)
            m_state.m_setOfferedKinds = *context->pOfferedKinds;
        m_state.m_nCategoryOption = context->iCategoryOption;
        m_state.m_pRemoveMarks = context->pRemoveMarks;
        m_state.m_pApplyMarks = context->pApplyMarks;
        m_state.m_pUserBase = context->pUserBase;
        m_state.m_pDeletedUserFactors = context->pDeletedUserFactors;
        m_state.m_dwMode |= context->dwMode;
    }
    m_state.m_pPositionFactors = static_cast<const std::vector<SELECTION_POSITION>*>(launch.positions);
    m_techparts.SetFromPage(m_pCoeffPage != nullptr);
    m_techparts.SetRateFactors(m_vecRateFactors);
    // The page answers its list's notice of a row's removal by taking out the records marked for removal
    // first, when there are any.
    if (m_pCoeffPage)
        m_techparts.SetPageNotice(
            [page = m_pCoeffPage] { SendMessageA(page, ListBoxNotice::Removing, 0, 0); });
    SetUserBaseReader([this](std::vector<EXPENSE_FACTOR>& records, bool mtsn) {
        USER_BASE base = ReadUserBase(mtsn);
        m_userBasePath = base.path;
        m_userBaseWritable = base.IsWritable();
        if (const std::wstring message = UserBaseMessage(base, mtsn); !message.empty())
            ShowMessageBox(message, MB_OK | MB_ICONINFORMATION);
        if (base.status != FactorFileStatus::Ok)
            return false;
        records = std::move(base.factors);
        return true;
    });
    HandleMessage(WM_SIZE, [this](WPARAM type, LPARAM) -> LRESULT {
        if (type == SIZE_RESTORED && m_nSizeType == SIZE_MAXIMIZED) {
            const RECT rect = StoredWindowRect(kDefaultSelectionRect, WorkArea(), false);
            MoveWindow(Handle(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
        }
        m_nSizeType = static_cast<int>(type);
        LayoutPanes();
        return 0;
    });
    HandleMessage(WM_GETMINMAXINFO, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        DefaultProc(WM_GETMINMAXINFO, wParam, lParam);
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {kMinimumSize.cx, kMinimumSize.cy};
        return 0;
    });
}

CJobkindAndTechpartsSelectDialog::~CJobkindAndTechpartsSelectDialog() = default;

void CJobkindAndTechpartsSelectDialog::SetUserBaseReader(CCategoryCatalogue::UserBaseReader reader)
{
    m_catalogue.SetUserBaseReader(std::move(reader));
}

void CJobkindAndTechpartsSelectDialog::CreatePane(CMFCDialog& pane, UINT templateId, int placeholder)
{
    const CWindowRef place = Item(placeholder);
    const RECT bounds = place.Bounds();
    DestroyWindow(place.Handle());
    if (!pane.Create(templateId, Handle()))
        return;
    pane.SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    pane.Show(true);
    SetWindowLongPtrA(pane.Handle(), GWLP_ID,
                      placeholder == IDC_SELECTION_COUNT ? kCountLabelId : placeholder);
}

bool CJobkindAndTechpartsSelectDialog::OnInitDialog()
{
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    CMFCDialog::OnInitDialog();
    m_nSizeType = SIZE_RESTORED;
    const bool maximized = StoredMaximized();
    if (!maximized) {
        const RECT rect = StoredWindowRect(kDefaultSelectionRect, WorkArea(), true);
        MoveWindow(Handle(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    } else {
        m_nSizeType = SIZE_MAXIMIZED;
    }

    std::string description = m_pRequest->szCode ? m_pRequest->szCode : "";
    const auto add = [&](const char* separator, const char* text) {
        if (!text || !*text)
            return;
        if (!description.empty())
            description += separator;
        description += text;
    };
    add(" ", m_pRequest->szName);
    add("\r\nИсходный вид работ Индексации: ", m_pRequest->szIndexingJobKind);
    add("\r\nИсходный вид работ КЗ: ", m_pRequest->szIndirectJobKind);
    m_editDescription = Item(IDC_SELECTION_DESCRIPTION);
    m_editDescription.SetText(description);

    bool anyPane = false;
    const auto jobKindPane = [&](CJobkindSelectDialog& pane, IUnknown* base, int current, int placeholder) {
        if (!base) {
            DestroyWindow(Item(placeholder).Handle());
            return;
        }
        pane.SetInputs(base, current, m_pRequest->szCode, m_pRequest);
        CreatePane(pane, IDD_JOBKIND_PANE, placeholder);
        anyPane = true;
    };
    jobKindPane(m_dlgIndexingJobKind, m_pRequest->pIndexingJobKindBase, m_pRequest->iIndexingJobKindId,
                IDC_SELECTION_INDEXING_PANE);
    jobKindPane(m_dlgIndirectJobKind, m_pRequest->pIndirectJobKindBase, m_pRequest->iIndirectJobKindId,
                IDC_SELECTION_INDIRECT_PANE);

    const bool coefficients =
        m_pRequest->pRateBase || (m_state.m_pPositionFactors && !m_state.m_pPositionFactors->empty());
    if (coefficients) {
        CreatePane(m_dlgTechparts, IDD_TECHPART_PANE, IDC_SELECTION_TECHPART_PANE);
        const CWindowRef place = Item(IDC_SELECTION_COUNT);
        const RECT bounds = place.Bounds();
        DestroyWindow(place.Handle());
        m_wndSelectedCount =
            CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, bounds.left, bounds.top,
                            bounds.right - bounds.left, bounds.bottom - bounds.top, Handle(),
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kCountLabelId)), nullptr, nullptr);
        m_wndSelectedCount.Send(WM_SETFONT, Send(WM_GETFONT), TRUE);
        m_dlgTechparts.SetCountShown([this](const std::string& text) { ShowCount(text); });
        ShowCount(m_techparts.SelectedCountText());
        m_catalogue.SetRateBase(m_pRequest->pRateBase);
        if (m_pRequest->szCode && !m_state.m_pPositionFactors)
            m_catalogue.SetRateCode(m_pRequest->szCode);
        m_catalogue.SetRefresh([this] {
            m_dlgTechparts.SetGridTitle(m_catalogue.GridTitle());
            m_dlgTechparts.OnResetGrid();
        });
        CreatePane(m_dlgCategories, IDD_CATEGORIES_PANE, IDC_SELECTION_CATEGORIES_PANE);
        try {
            m_catalogue.Initialise();
        } catch (const ECOMError& error) {
            // Without its bases the window has nothing to offer; the user hears why.
            ShowMessageBox(error.Description(), MB_OK | MB_ICONEXCLAMATION);
            EndDialog(IDCANCEL);
            return true;
        }
        m_dlgCategories.ShowRows();
        anyPane = true;
    } else {
        for (const int placeholder :
             {IDC_SELECTION_TECHPART_PANE, IDC_SELECTION_CATEGORIES_PANE, IDC_SELECTION_COUNT})
            DestroyWindow(Item(placeholder).Handle());
    }
    SetUpBars();
    if (!anyPane) {
        OnCancel();
        return true;
    }
    if (Exists(m_dlgTechparts))
        m_dlgTechparts.RestoreColumnState();
    if (maximized)
        ShowWindow(Handle(), SW_MAXIMIZE);
    else
        LayoutPanes();
    return true;
}

void CJobkindAndTechpartsSelectDialog::SetUpBars()
{
    const bool indexing = Exists(m_dlgIndexingJobKind);
    const bool indirect = Exists(m_dlgIndirectJobKind);
    const bool techparts = Exists(m_dlgTechparts);
    const auto moveTo = [this](CSplitterBar& bar, int itemId, const char* name, bool vertical) {
        const RECT bounds = Item(itemId).Bounds();
        const int position = StoredBarPosition(name, vertical ? bounds.left : bounds.top);
        bar.Attach(*this, itemId);
        bar.SetBounds(vertical ? position : bounds.left, vertical ? bounds.top : position,
                      bounds.right - bounds.left, bounds.bottom - bounds.top);
    };
    if (indexing && indirect) {
        moveTo(m_wndSplitterJobKinds, IDC_SELECTION_JOBKIND_BAR, kJobKindBar, true);
        m_wndSplitterJobKinds.AddLeftControl(IDC_SELECTION_INDEXING_PANE);
        m_wndSplitterJobKinds.AddRightControl(IDC_SELECTION_INDIRECT_PANE);
        m_wndSplitterJobKinds.SetMinSizes(355, 355);
        m_wndSplitterJobKinds.RecalcLayout(true);
    } else {
        DestroyWindow(Item(IDC_SELECTION_JOBKIND_BAR).Handle());
    }
    const auto setUpCategoriesBar = [&] {
        moveTo(m_wndSplitterCatTech, IDC_SELECTION_CATEGORIES_BAR, kCategoriesBar, true);
        m_wndSplitterCatTech.AddLeftControl(IDC_SELECTION_CATEGORIES_PANE);
        m_wndSplitterCatTech.AddRightControl(IDC_SELECTION_TECHPART_PANE);
        m_wndSplitterCatTech.SetMinSizes(100, 330);
        m_wndSplitterCatTech.RecalcLayout(true);
    };
    if (techparts && (indexing || indirect)) {
        moveTo(m_wndSplitterMiddle, IDC_SELECTION_MIDDLE_BAR, kMiddleBar, false);
        for (const int below :
             {IDC_SELECTION_CATEGORIES_PANE, IDC_SELECTION_TECHPART_PANE, IDC_SELECTION_CATEGORIES_BAR})
            m_wndSplitterMiddle.AddBottomControl(below);
        for (const int above :
             {IDC_SELECTION_JOBKIND_BAR, IDC_SELECTION_INDEXING_PANE, IDC_SELECTION_INDIRECT_PANE})
            if (Exists(Item(above)))
                m_wndSplitterMiddle.AddTopControl(above);
        m_wndSplitterMiddle.SetMinSizes(150, 150);
        m_wndSplitterMiddle.RecalcLayout(true);
        setUpCategoriesBar();
    } else {
        DestroyWindow(Item(IDC_SELECTION_MIDDLE_BAR).Handle());
        if (techparts)
            setUpCategoriesBar();
        else
            DestroyWindow(Item(IDC_SELECTION_CATEGORIES_BAR).Handle());
    }
}

void CJobkindAndTechpartsSelectDialog::LayoutPanes()
{
    const CResourceHandleSwitch resources(GetResourceProxy().GetResourceHandle());
    const SIZE size = ClientSize();
    const RECT client = {0, 0, size.cx, size.cy};
    const auto bounds = [](CWindowRef window) { return window.Bounds(); };
    const auto put = [](CWindowRef window, const RECT& rect) {
        window.SetBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    };
    const CWindowRef middle = Item(IDC_SELECTION_MIDDLE_BAR);
    if (Exists(middle)) {
        RECT bar = bounds(middle);
        bar.right = client.right - 1;
        const bool moved = KeepRoomBeyond(bar, client.bottom, 150, false);
        put(middle, bar);
        if (moved)
            m_wndSplitterMiddle.RecalcLayout(true);
    }
    if (Exists(m_wndSelectedCount)) {
        RECT label = bounds(m_wndSelectedCount);
        const LONG height = label.bottom - label.top;
        label = {client.left + 13, client.bottom - 1 - height, client.left + 13 + (label.right - label.left),
                 client.bottom - 1};
        put(m_wndSelectedCount, label);
    }
    LONG paneBottom = client.bottom - 1;
    const CWindowRef cancel = Item(IDCANCEL);
    const CWindowRef ok = Item(IDOK);
    if (Exists(cancel)) {
        RECT button = bounds(cancel);
        const SIZE extent = {button.right - button.left, button.bottom - button.top};
        button = {client.right - 4 - extent.cx, client.bottom - 1 - extent.cy, client.right - 4,
                  client.bottom - 1};
        put(cancel, button);
        if (Exists(ok)) {
            RECT other = bounds(ok);
            const SIZE okExtent = {other.right - other.left, other.bottom - other.top};
            other = {button.left - 4 - okExtent.cx, client.bottom - 1 - okExtent.cy, button.left - 4,
                     client.bottom - 1};
            put(ok, other);
            paneBottom = other.top - 2;
        }
    }
    LONG paneTop = client.top + 1;
    const CWindowRef description = Item(IDC_SELECTION_DESCRIPTION);
    if (Exists(description)) {
        RECT edit = bounds(description);
        edit.left = client.left + 1;
        edit.right = client.right - 1;
        put(description, edit);
        paneTop = edit.bottom + 2;
    }
    const bool indexing = Exists(m_dlgIndexingJobKind);
    const bool indirect = Exists(m_dlgIndirectJobKind);
    const bool techparts = Exists(m_dlgTechparts);
    const bool jobKinds = indexing || indirect;
    if (indirect) {
        RECT pane = bounds(m_dlgIndirectJobKind);
        pane.right = client.right - 1;
        if (!indexing)
            pane.left = client.left + 1;
        if (!techparts)
            pane.bottom = paneBottom;
        put(m_dlgIndirectJobKind, pane);
    }
    if (indexing) {
        RECT pane = bounds(m_dlgIndexingJobKind);
        if (!indirect)
            pane.right = client.right - 1;
        if (!techparts)
            pane.bottom = paneBottom;
        put(m_dlgIndexingJobKind, pane);
    }
    if (techparts) {
        RECT pane = bounds(m_dlgTechparts);
        pane.right = client.right - 1;
        pane.bottom = paneBottom;
        if (!jobKinds)
            pane.top = paneTop;
        put(m_dlgTechparts, pane);
    }
    if (Exists(m_dlgCategories)) {
        RECT pane = bounds(m_dlgCategories);
        pane.bottom = paneBottom;
        if (!jobKinds)
            pane.top = paneTop;
        put(m_dlgCategories, pane);
    }
    const CWindowRef jobKindBar = Item(IDC_SELECTION_JOBKIND_BAR);
    if (Exists(jobKindBar)) {
        RECT bar = bounds(jobKindBar);
        if (!Exists(middle))
            bar.bottom = paneBottom;
        put(jobKindBar, bar);
        if (indexing && KeepRoomBeyond(bar, client.right, 357, true)) {
            const LONG height = bar.bottom - bar.top;
            bar.top = bounds(m_dlgIndexingJobKind).top;
            bar.bottom = bar.top + height;
            put(jobKindBar, bar);
            m_wndSplitterJobKinds.RecalcLayout(true);
        }
    }
    const CWindowRef categoriesBar = Item(IDC_SELECTION_CATEGORIES_BAR);
    if (techparts && Exists(categoriesBar)) {
        RECT bar = bounds(categoriesBar);
        bar.top = jobKinds ? bounds(m_dlgTechparts).top : paneTop;
        bar.bottom = paneBottom;
        const bool moved = KeepRoomBeyond(bar, client.right, 340, true);
        put(categoriesBar, bar);
        if (moved)
            m_wndSplitterCatTech.RecalcLayout(true);
    }
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CJobkindAndTechpartsSelectDialog::ShowCount(const std::string& text)
{
    if (!Exists(m_wndSelectedCount))
        return;
    m_wndSelectedCount.SetText(text);
    const HDC dc = GetDC(m_wndSelectedCount.Handle());
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(m_wndSelectedCount.Send(WM_GETFONT)));
    SIZE extent{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(m_wndSelectedCount.Handle(), dc);
    const RECT bounds = m_wndSelectedCount.Bounds();
    m_wndSelectedCount.SetBounds(bounds.left, bounds.top, extent.cx + 15, bounds.bottom - bounds.top);
    InvalidateRect(m_wndSelectedCount.Handle(), nullptr, TRUE);
}

void CJobkindAndTechpartsSelectDialog::OnOK()
{
    if (m_pRequest->ppIndexingJobKind && Exists(m_dlgIndexingJobKind)) {
        *m_pRequest->ppIndexingJobKind = m_dlgIndexingJobKind.ApplySelection().Detach();
        m_pRequest->fIndexingOption = m_dlgIndexingJobKind.SecondOption() ? 1 : 0;
        m_dlgIndexingJobKind.SaveSearchHistory();
    }
    if (m_pRequest->ppIndirectJobKind && Exists(m_dlgIndirectJobKind)) {
        *m_pRequest->ppIndirectJobKind = m_dlgIndirectJobKind.ApplySelection().Detach();
        m_pRequest->fIndirectOption = m_dlgIndirectJobKind.SecondOption() ? 1 : 0;
        m_dlgIndirectJobKind.SaveSearchHistory();
    }
    if (m_pRequest->ppCoefficients && Exists(m_dlgTechparts)) {
        m_techparts.ApplySelection();
        *m_pRequest->ppCoefficients = ComPtr<IEnumUnknown>(m_techparts.ResultEnum()).Detach();
        m_dlgTechparts.SaveSearchHistory();
    }
    if (!IsMaximized()) {
        RECT rect{};
        GetWindowRect(Handle(), &rect);
        StoreWindowRect(rect);
        for (const auto& [id, name, vertical] :
             {std::tuple{IDC_SELECTION_CATEGORIES_BAR, kCategoriesBar, true},
              std::tuple{IDC_SELECTION_JOBKIND_BAR, kJobKindBar, true},
              std::tuple{IDC_SELECTION_MIDDLE_BAR, kMiddleBar, false}}) {
            const CWindowRef bar = Item(id);
            if (Exists(bar))
                StoreBarPosition(name, vertical ? bar.Bounds().left : bar.Bounds().top);
        }
    }
    if (Exists(m_dlgTechparts))
        SaveGridState(m_dlgTechparts.ColumnState());
    StoreMaximized(IsMaximized());
    WriteBackUserBase();
    EndDialog(IDOK);
}

void CJobkindAndTechpartsSelectDialog::OnCancel()
{
    if (m_pRequest->ppIndexingJobKind && Exists(m_dlgIndexingJobKind))
        m_dlgIndexingJobKind.SaveSearchHistory();
    if (m_pRequest->ppIndirectJobKind && Exists(m_dlgIndirectJobKind))
        m_dlgIndirectJobKind.SaveSearchHistory();
    if (m_pRequest->ppCoefficients && Exists(m_dlgTechparts))
        m_dlgTechparts.SaveSearchHistory();
    WriteBackUserBase();
    EndDialog(IDCANCEL);
}

void CJobkindAndTechpartsSelectDialog::WriteBackUserBase()
{
    // A launcher that keeps the user base itself took the deleted records; here only the window's own count.
    if (m_state.m_vecDeletedUserFactors.empty() || !m_userBaseWritable || m_userBasePath.empty())
        return;
    RemoveDeletedUserFactors(m_catalogue.m_vecUserBase, m_state.m_vecDeletedUserFactors);
    WriteFactorFile(m_userBasePath, m_catalogue.m_vecUserBase);
    m_state.m_vecDeletedUserFactors.clear();
}

namespace {

class CSelectionWindowLauncher : public ISelectionLauncher
{
public:
    bool Run(JOBKIND_SELECT_PARAMS& target, const SelectionLaunch& launch) override
    {
        CJobkindAndTechpartsSelectDialog window(target, launch);
        return window.DoModal() == IDOK;
    }
};

} // namespace

void InstallSelectionWindow()
{
    static CSelectionWindowLauncher launcher;
    SetSelectionLauncher(&launcher);
    SetCoeffSelectionCommand(&AddFromSelectionWindow);
}
