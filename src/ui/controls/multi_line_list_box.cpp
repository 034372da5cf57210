#include "ui/controls/multi_line_list_box.h"

#include "common/text.h"
#include "platform/resource_handle.h"
#include "ui/controls/drawing.h"

#include <algorithm>

namespace {

constexpr int kListId = 1;
constexpr int kFirstButtonId = 100;
constexpr int kButtonSize = 20;
constexpr int kPadding = 2;
constexpr int kCheckSize = 13;

struct StandardButton
{
    UINT flag;
    int id;
    const char* toolTip;
};

constexpr StandardButton kStandardButtons[] = {
    {0x1, AFX_VSLISTBOX_BTN_NEW_ID, "Создать"},
    {0x2, AFX_VSLISTBOX_BTN_DELETE_ID, "Удалить"},
    {0x4, AFX_VSLISTBOX_BTN_UP_ID, "Вверх"},
    {0x8, AFX_VSLISTBOX_BTN_DOWN_ID, "Вниз"},
};

Glyph GlyphOf(int id)
{
    switch (id) {
    case AFX_VSLISTBOX_BTN_NEW_ID:
        return Glyph::New;
    case AFX_VSLISTBOX_BTN_DELETE_ID:
        return Glyph::Delete;
    case AFX_VSLISTBOX_BTN_UP_ID:
        return Glyph::Up;
    default:
        return Glyph::Down;
    }
}

bool IsStandard(int id)
{
    return id >= AFX_VSLISTBOX_BTN_DOWN_ID && id <= AFX_VSLISTBOX_BTN_NEW_ID;
}

/// A bitmap of the current resource module, or of the own image, as an image list of square images with its
/// corner colour transparent: the button shows the first. Null when there is none.
HIMAGELIST LoadButtonImage(UINT imageId)
{
    HBITMAP bitmap = nullptr;
    for (const HINSTANCE source : {GetCurrentResourceHandle(), GetOwnResourceInstance()}) {
        if (!bitmap)
            bitmap = static_cast<HBITMAP>(
                LoadImageA(source, MAKEINTRESOURCEA(imageId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    }
    if (!bitmap)
        return nullptr;
    BITMAP shape{};
    GetObjectA(bitmap, sizeof(shape), &shape);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF corner = GetPixel(dc, 0, 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    const int side = std::min(shape.bmWidth, shape.bmHeight);
    const HIMAGELIST list = ImageList_Create(side, side, ILC_COLOR32 | ILC_MASK, 1, 1);
    ImageList_AddMasked(list, bitmap, corner);
    DeleteObject(bitmap);
    return list;
}

} // namespace

/// Takes the clicks and keys of the inner list box before the list box does.
class CMultiLineVSListBox::CInnerList : public CWindow
{
public:
    explicit CInnerList(CMultiLineVSListBox& owner) : m_owner(owner) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (m_owner.OnListClick({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}))
                return 0;
            break;
        case WM_KEYDOWN:
            if (m_owner.OnListKey(static_cast<UINT>(wParam)))
                return 0;
            break;
        default:
            break;
        }
        return CWindow::WindowProc(message, wParam, lParam);
    }

private:
    CMultiLineVSListBox& m_owner;
};

CMultiLineVSListBox::CMultiLineVSListBox(std::string emptyText, int checkMode, bool standardPainting,
                                         int checkMargin, int checkGap)
    : m_emptyText(ToWide(emptyText)), m_checkMode(checkMode == 1), m_standardPainting(standardPainting),
      m_checkMargin(checkMargin), m_checkGap(checkGap)
{
}

CMultiLineVSListBox::~CMultiLineVSListBox()
{
    Destroy();
    for (const Button& button : m_buttons) {
        if (button.image)
            ImageList_Destroy(button.image);
    }
    if (m_strip)
        ImageList_Destroy(m_strip);
}

void CMultiLineVSListBox::OnSubclassed()
{
    CreateChildren();
}

void CMultiLineVSListBox::CreateChildren()
{
    ModifyStyle(0, WS_CLIPCHILDREN);
    const HFONT font = reinterpret_cast<HFONT>(Parent().Send(WM_GETFONT));
    m_list = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                             WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY |
                                 LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT,
                             0, 0, 0, 0, m_hWnd, reinterpret_cast<HMENU>(kListId), nullptr, nullptr);
    SendMessageA(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    m_listObject = std::make_unique<CInnerList>(*this);
    m_listObject->Subclass(m_list);
    m_toolTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                m_hWnd, nullptr, nullptr, nullptr);
    LayOut();
}

bool CMultiLineVSListBox::SetStandardButtons(UINT flags)
{
    if (!m_hWnd)
        return false;
    for (const StandardButton& standard : kStandardButtons) {
        if ((flags & standard.flag) && !FindButton(standard.id))
            AddButtonWindow(standard.id, standard.toolTip, nullptr);
    }
    LayOut();
    UpdateButtons();
    return true;
}

bool CMultiLineVSListBox::AddButton(UINT imageId, const std::string& toolTip, UINT, UINT, int commandId)
{
    if (!m_hWnd || FindButton(commandId))
        return false;
    AddButtonWindow(commandId, toolTip, LoadButtonImage(imageId));
    LayOut();
    return true;
}

int CMultiLineVSListBox::AddButtonWindow(int id, const std::string& toolTip, HIMAGELIST image)
{
    const int index = static_cast<int>(m_buttons.size());
    const HWND window = CreateWindowExA(
        0, "BUTTON", toolTip.c_str(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, kButtonSize, kButtonSize,
        m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstButtonId + index)), nullptr, nullptr);
    m_buttons.push_back({id, window, image});
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = m_hWnd;
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    tool.lpszText = const_cast<char*>(toolTip.c_str());
    SendMessageA(m_toolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    return index;
}

const CMultiLineVSListBox::Button* CMultiLineVSListBox::FindButton(int id) const
{
    const auto found =
        std::find_if(m_buttons.begin(), m_buttons.end(), [id](const Button& b) { return b.id == id; });
    return found == m_buttons.end() ? nullptr : &*found;
}

int CMultiLineVSListBox::GetButtonNum(int buttonId) const
{
    const Button* button = FindButton(buttonId);
    return button ? static_cast<int>(button - m_buttons.data()) : -1;
}

CWindowRef CMultiLineVSListBox::ButtonWindow(int buttonId) const
{
    const Button* button = FindButton(buttonId);
    return button ? button->window : nullptr;
}

void CMultiLineVSListBox::EnableButton(int buttonId, bool enable)
{
    if (const Button* button = FindButton(buttonId))
        EnableWindow(button->window, enable);
}

bool CMultiLineVSListBox::IsButtonEnabled(int buttonId) const
{
    const Button* button = FindButton(buttonId);
    return button && IsWindowEnabled(button->window);
}

void CMultiLineVSListBox::UpdateButtons()
{
    const int selected = GetSelItem();
    const int count = GetCount();
    EnableButton(AFX_VSLISTBOX_BTN_DELETE_ID, selected >= 0);
    EnableButton(AFX_VSLISTBOX_BTN_UP_ID, selected > 0);
    EnableButton(AFX_VSLISTBOX_BTN_DOWN_ID, selected >= 0 && selected < count - 1);
}

int CMultiLineVSListBox::ButtonsWidth() const
{
    return static_cast<int>(m_buttons.size()) * (kButtonSize + 1);
}

int CMultiLineVSListBox::HeaderRows() const
{
    // A caption that does not fit beside the buttons gets a row of its own above them.
    const std::wstring caption = ToWide(Text());
    if (caption.empty() || m_buttons.empty())
        return 1;
    RECT measured{};
    const CClientDC dc(m_hWnd);
    DrawWindowText(m_hWnd, dc, caption, measured, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    return measured.right + 3 * kPadding + ButtonsWidth() > ClientSize().cx ? 2 : 1;
}

void CMultiLineVSListBox::LayOut()
{
    if (!m_list)
        return;
    const SIZE size = ClientSize();
    const int row = kButtonSize + 2 * kPadding;
    const int header = HeaderRows() * row;
    int right = size.cx;
    for (auto button = m_buttons.rbegin(); button != m_buttons.rend(); ++button) {
        right -= kButtonSize + 1;
        MoveWindow(button->window, right, header - row + kPadding, kButtonSize, kButtonSize, TRUE);
    }
    MoveWindow(m_list, 0, header, size.cx, std::max(0, static_cast<int>(size.cy) - header), TRUE);
    for (int index = 0; index < GetCount(); ++index)
        RefreshHeight(index);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

int CMultiLineVSListBox::AddItem(const std::wstring& text, LPARAM data, int index)
{
    if (!m_list)
        return -1;
    const int count = GetCount();
    if (index < 0 || index > count)
        index = count;
    m_items.insert(m_items.begin() + index, Item{text, data, 0});
    SendMessageA(m_list, LB_INSERTSTRING, index, 0);
    return index;
}

int CMultiLineVSListBox::AddItem(const std::string& text, LPARAM data, int index)
{
    return AddItem(ToWide(text), data, index);
}

bool CMultiLineVSListBox::RemoveItem(int index)
{
    if (!m_list || index < 0 || index >= GetCount())
        return false;
    m_items.erase(m_items.begin() + index);
    SendMessageA(m_list, LB_DELETESTRING, index, 0);
    UpdateButtons();
    return true;
}

void CMultiLineVSListBox::RemoveAll()
{
    if (!m_list)
        return;
    m_items.clear();
    SendMessageA(m_list, LB_RESETCONTENT, 0, 0);
    UpdateButtons();
}

int CMultiLineVSListBox::GetCount() const
{
    return m_list ? static_cast<int>(m_items.size()) : -1;
}

int CMultiLineVSListBox::GetSelItem() const
{
    return m_list ? static_cast<int>(SendMessageA(m_list, LB_GETCURSEL, 0, 0)) : -1;
}

bool CMultiLineVSListBox::SelectItem(int index)
{
    if (!m_list || index >= GetCount())
        return false;
    SendMessageA(m_list, LB_SETCURSEL, index, 0);
    UpdateButtons();
    Notify(ListBoxNotice::SelectionChanged, GetSelItem());
    return true;
}

std::wstring CMultiLineVSListBox::GetItemTextW(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[index].text : std::wstring();
}

std::string CMultiLineVSListBox::GetItemText(int index) const
{
    return ToAnsi(GetItemTextW(index));
}

bool CMultiLineVSListBox::SetItemText(int index, const std::wstring& text)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_items[index].text = text;
    RefreshHeight(index);
    InvalidateRect(m_list, nullptr, TRUE);
    return true;
}

bool CMultiLineVSListBox::SetItemText(int index, const std::string& text)
{
    return SetItemText(index, ToWide(text));
}

LPARAM CMultiLineVSListBox::GetItemData(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[index].data : 0;
}

bool CMultiLineVSListBox::SetItemData(int index, LPARAM data)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_items[index].data = data;
    return true;
}

int CMultiLineVSListBox::GetCheck(int index) const
{
    return m_checkMode && index >= 0 && index < GetCount() ? m_items[index].check : 0;
}

bool CMultiLineVSListBox::SetCheck(int index, int state)
{
    if (!m_checkMode || index < 0 || index >= GetCount())
        return false;
    m_items[index].check = state ? 1 : 0;
    InvalidateRect(m_list, nullptr, FALSE);
    return true;
}

bool CMultiLineVSListBox::ConfigureCheckList(UINT stripId, HINSTANCE module, int width, int height)
{
    const HBITMAP bitmap =
        static_cast<HBITMAP>(LoadImageA(module ? module : GetCurrentResourceHandle(),
                                        MAKEINTRESOURCEA(stripId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap || width <= 0 || height <= 0)
        return false;
    if (m_strip)
        ImageList_Destroy(m_strip);
    m_strip = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 4, 4);
    ImageList_AddMasked(m_strip, bitmap, RGB(255, 255, 255));
    DeleteObject(bitmap);
    m_imageSize = {width, height};
    for (int index = 0; index < GetCount(); ++index)
        RefreshHeight(index);
    return true;
}

LRESULT CMultiLineVSListBox::Notify(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return Parent().Send(message, wParam, lParam);
}

LRESULT CMultiLineVSListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_SIZE:
        LayOut();
        return 0;
    case WM_SETTEXT: {
        // Stored as any window's text: the control's own painting would cover the buttons.
        const LRESULT result = DefWindowProcA(m_hWnd, message, wParam, lParam);
        LayOut();
        return result;
    }
    case WM_ENABLE:
        EnableWindow(m_list, static_cast<BOOL>(wParam));
        InvalidateRect(m_hWnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(m_list);
        return 0;
    case WM_MEASUREITEM:
        MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlType == ODT_BUTTON)
            DrawButton(item);
        else
            DrawItem(item);
        return TRUE;
    }
    case WM_CTLCOLORLISTBOX:
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (id == kListId && code == LBN_SELCHANGE) {
            UpdateButtons();
            Notify(ListBoxNotice::SelectionChanged, GetSelItem());
        } else if (id == kListId && code == LBN_DBLCLK) {
            NMHDR header{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID(m_hWnd)), static_cast<UINT>(NM_DBLCLK)};
            Notify(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        } else if (id >= kFirstButtonId && id < kFirstButtonId + static_cast<int>(m_buttons.size()) &&
                   code == BN_CLICKED) {
            OnButton(m_buttons[id - kFirstButtonId].id);
        }
        return 0;
    }
    default:
        return CWindow::WindowProc(message, wParam, lParam);
    }
}

void CMultiLineVSListBox::Paint()
{
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(m_hWnd, &paint);
    const SIZE size = ClientSize();
    const int row = kButtonSize + 2 * kPadding;
    const int rows = HeaderRows();
    const RECT header{0, 0, size.cx, rows * row};
    FillRect(dc, &header, GetSysColorBrush(COLOR_BTNFACE));

    const LONG right = rows == 2 ? size.cx : size.cx - ButtonsWidth();
    RECT caption{kPadding, 0, std::max<LONG>(kPadding, right - kPadding), row};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(m_hWnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawWindowText(m_hWnd, dc, ToWide(Text()), caption,
                   DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    EndPaint(m_hWnd, &paint);
}

RECT CMultiLineVSListBox::CheckRect(const RECT& row) const
{
    const LONG top = row.top + std::max<LONG>(0, (row.bottom - row.top - kCheckSize) / 2);
    return {row.left + m_checkMargin, top, row.left + m_checkMargin + kCheckSize, top + kCheckSize};
}

int CMultiLineVSListBox::ItemHeight(int index) const
{
    RECT client{};
    GetClientRect(m_list, &client);
    int left = kPadding;
    if (m_checkMode)
        left = m_checkMargin + kCheckSize + m_checkGap;
    if (m_strip)
        left += m_imageSize.cx + kPadding;
    const std::wstring& text = m_items[index].text.empty() ? m_emptyText : m_items[index].text;
    RECT area{0, 0, std::max<LONG>(20, client.right - left - kPadding), 0};
    const CClientDC dc(m_list);
    DrawWindowText(m_list, dc, text.empty() ? L" " : text, area, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    const int lines = area.bottom - area.top;
    return std::max({lines, kCheckSize, static_cast<int>(m_imageSize.cy)}) + 2 * kPadding + 1;
}

void CMultiLineVSListBox::RefreshHeight(int index) const
{
    if (m_list && index >= 0 && index < GetCount())
        SendMessageA(m_list, LB_SETITEMHEIGHT, index, std::min(ItemHeight(index), 255));
}

void CMultiLineVSListBox::MeasureItem(MEASUREITEMSTRUCT& item) const
{
    const int index = static_cast<int>(item.itemID);
    item.itemHeight = index >= 0 && index < GetCount() ? std::min(ItemHeight(index), 255) : kButtonSize;
}

void CMultiLineVSListBox::DrawItem(const DRAWITEMSTRUCT& item) const
{
    const int index = static_cast<int>(item.itemID);
    const HDC dc = item.hDC;
    RECT row = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool enabled = IsWindowEnabled(m_list);
    const bool highlight = selected && m_standardPainting;
    FillRect(dc, &row, GetSysColorBrush(highlight ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (index < 0 || index >= GetCount())
        return;

    // A faint line between rows, which may each hold several lines.
    RECT line{row.left, row.bottom - 1, row.right, row.bottom};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));

    int left = row.left + kPadding;
    if (m_checkMode) {
        DrawCheckBox(dc, CheckRect(row), m_items[index].check, enabled);
        left = row.left + m_checkMargin + kCheckSize + m_checkGap;
    }
    if (m_strip) {
        const int image = static_cast<int>(Notify(ListBoxNotice::QueryImage, index, m_items[index].data));
        if (image >= 0)
            ImageList_Draw(m_strip, image, dc, left, row.top + kPadding, ILD_TRANSPARENT);
        left += m_imageSize.cx + kPadding;
    }

    const bool empty = m_items[index].text.empty();
    RECT text{left, row.top + kPadding, row.right - kPadding, row.bottom - kPadding};
    SetBkMode(dc, TRANSPARENT);
    COLORREF colour = GetSysColor(highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    if (!enabled || (empty && !highlight))
        colour = GetSysColor(COLOR_GRAYTEXT);
    SetTextColor(dc, colour);
    DrawWindowText(m_list, dc, empty ? m_emptyText : m_items[index].text, text, DT_WORDBREAK | DT_NOPREFIX);

    if (selected && !m_standardPainting)
        FrameRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &row);
}

void CMultiLineVSListBox::DrawButton(const DRAWITEMSTRUCT& item) const
{
    const int index = static_cast<int>(item.CtlID) - kFirstButtonId;
    if (index < 0 || index >= static_cast<int>(m_buttons.size()))
        return;
    const Button& button = m_buttons[index];
    const bool enabled = !(item.itemState & ODS_DISABLED);
    RECT face = item.rcItem;
    FillRect(item.hDC, &face, GetSysColorBrush(COLOR_BTNFACE));
    if (item.itemState & ODS_SELECTED)
        DrawEdge(item.hDC, &face, BDR_SUNKENOUTER, BF_RECT);
    else if (enabled)
        DrawEdge(item.hDC, &face, BDR_RAISEDINNER, BF_RECT);

    if (IsStandard(button.id)) {
        DrawGlyph(item.hDC, face, GlyphOf(button.id), enabled);
    } else if (button.image) {
        int width = 0;
        int height = 0;
        ImageList_GetIconSize(button.image, &width, &height);
        const int x = (face.left + face.right - width) / 2;
        const int y = (face.top + face.bottom - height) / 2;
        ImageList_Draw(button.image, 0, item.hDC, x, y,
                       enabled ? ILD_TRANSPARENT : ILD_TRANSPARENT | ILD_BLEND50);
    } else {
        // Without its picture the button shows the first letter of its tip.
        const std::wstring tip = ToWide(CWindowRef(button.window).Text());
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        DrawWindowText(m_hWnd, item.hDC, tip.substr(0, 1), face, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    if (item.itemState & ODS_FOCUS) {
        RECT focus = face;
        InflateRect(&focus, -2, -2);
        DrawFocusRect(item.hDC, &focus);
    }
}

void CMultiLineVSListBox::OnButton(int id)
{
    if (!IsButtonEnabled(id))
        return;
    switch (id) {
    case AFX_VSLISTBOX_BTN_NEW_ID:
        AddNew();
        break;
    case AFX_VSLISTBOX_BTN_DELETE_ID:
        DeleteSelected();
        break;
    case AFX_VSLISTBOX_BTN_UP_ID:
        Move(-1);
        break;
    case AFX_VSLISTBOX_BTN_DOWN_ID:
        Move(1);
        break;
    default:
        Notify(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
        break;
    }
}

void CMultiLineVSListBox::AddNew()
{
    const int index = AddItem(std::wstring(), 0, -1);
    SendMessageA(m_list, LB_SETCURSEL, index, 0);
    UpdateButtons();
    SetFocus(m_list);
    Notify(ListBoxNotice::ItemAdded, index);
}

void CMultiLineVSListBox::DeleteSelected()
{
    const int selected = GetSelItem();
    if (selected < 0)
        return;
    const int count = GetCount();
    Notify(ListBoxNotice::Removing, selected);
    // A parent that took rows out itself while it was told has done the removal; another row must not go in
    // place of that one.
    if (GetCount() == count) {
        m_items.erase(m_items.begin() + selected);
        SendMessageA(m_list, LB_DELETESTRING, selected, 0);
    }
    const int next = std::min(selected, GetCount() - 1);
    SendMessageA(m_list, LB_SETCURSEL, next, 0);
    UpdateButtons();
    Notify(ListBoxNotice::SelectionChanged, GetSelItem());
}

void CMultiLineVSListBox::Move(int step)
{
    const int selected = GetSelItem();
    const int target = selected + step;
    if (selected < 0 || target < 0 || target >= GetCount())
        return;
    std::swap(m_items[selected], m_items[target]);
    RefreshHeight(selected);
    RefreshHeight(target);
    SendMessageA(m_list, LB_SETCURSEL, target, 0);
    InvalidateRect(m_list, nullptr, TRUE);
    UpdateButtons();
    Notify(step < 0 ? ListBoxNotice::MovedUp : ListBoxNotice::MovedDown, target);
}

void CMultiLineVSListBox::ToggleCheck(int index)
{
    if (!SetCheck(index, !GetCheck(index)))
        return;
    Notify(ListBoxNotice::CheckChanged, index);
}

bool CMultiLineVSListBox::OnListClick(POINT point)
{
    if (!m_checkMode)
        return false;
    const LRESULT hit = SendMessageA(m_list, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    const int index = LOWORD(hit);
    if (HIWORD(hit) || index >= GetCount())
        return false;
    RECT row{};
    SendMessageA(m_list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&row));
    const RECT box = CheckRect(row);
    if (!PtInRect(&box, point))
        return false;
    SetFocus(m_list);
    if (GetSelItem() != index) {
        SendMessageA(m_list, LB_SETCURSEL, index, 0);
        UpdateButtons();
        Notify(ListBoxNotice::SelectionChanged, index);
    }
    ToggleCheck(index);
    return true;
}

bool CMultiLineVSListBox::OnListKey(UINT key)
{
    switch (key) {
    case VK_SPACE:
        if (!m_checkMode || GetSelItem() < 0)
            return false;
        ToggleCheck(GetSelItem());
        return true;
    case VK_INSERT:
        if (!FindButton(AFX_VSLISTBOX_BTN_NEW_ID))
            return false;
        OnButton(AFX_VSLISTBOX_BTN_NEW_ID);
        return true;
    case VK_DELETE:
        if (!FindButton(AFX_VSLISTBOX_BTN_DELETE_ID))
            return false;
        OnButton(AFX_VSLISTBOX_BTN_DELETE_ID);
        return true;
    default:
        return false;
    }
}
