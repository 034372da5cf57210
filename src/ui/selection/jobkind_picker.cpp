#include "ui/selection/jobkind_picker.h"

#include "common/text.h"
#include "host/reference_server.h"
#include "platform/automation.h"
#include "refdb/exchange_objects.h"
#include "ui/selection/coefficient_objects.h"

#include <windows.h>

#include <algorithm>

namespace {

constexpr char kHistoryKey[] = "QVExp\\Views\\JobkindSelectDialog";

/// The base models whose job kinds cannot be listed all at once.
bool IsClosedModel(const std::wstring& model)
{
    const LCID locale = GetUserDefaultLCID();
    for (const wchar_t* closed : {L"6", L"2", L"7"})
        if (CompareStringW(locale, 0, model.c_str(), -1, closed, -1) == CSTR_EQUAL)
            return true;
    return false;
}

} // namespace

CJobKindPicker::CJobKindPicker(IUnknown* base, int currentId, std::string rateCode,
                               const SELECTION_REQUEST* request)
    : m_spJobKindBase(base), m_nJobKindId(currentId), m_rateCode(std::move(rateCode)), m_pRequest(request),
      m_history(kHistoryKey, "")
{
    if (QueryAs<IQVExpJobkindBase>(base)) {
        m_purpose = Purpose::Indexing;
        m_history = CSearchHistory(kHistoryKey, "searchIndexes");
    } else if (QueryAs<IQVExpJobkindBase2>(base)) {
        m_purpose = Purpose::Indirect;
        m_history = CSearchHistory(kHistoryKey, "searchIndirect");
    }
}

std::string CJobKindPicker::FrameCaption() const
{
    switch (m_purpose) {
    case Purpose::Indexing:
        return "Выберите вид работ для индексации";
    case Purpose::Indirect:
        return "Выберите вид работ для косвенных затрат";
    default:
        return {};
    }
}

std::string CJobKindPicker::InitialSearchText() const
{
    if (!m_pRequest || !(m_pRequest->dwOptions & SelectionOption::SearchCurrentJobKind))
        return {};
    const char* current =
        m_purpose == Purpose::Indexing ? m_pRequest->szIndexingJobKind : m_pRequest->szIndirectJobKind;
    return current ? current : "";
}

bool CJobKindPicker::InitialWholeBase() const
{
    return m_pRequest && (m_pRequest->dwOptions & SelectionOption::WholeBase);
}

void CJobKindPicker::Fill(const std::string& searchText, bool wholeBase)
{
    const std::string search = ToUpper(searchText);
    m_items.clear();
    m_selectedRow = -1;
    m_longest = 16;
    const ComPtr<IQVExpJobkindBase> indexing = QueryAs<IQVExpJobkindBase>(m_spJobKindBase.Get());
    const ComPtr<IQVExpJobkindBase2> indirect = QueryAs<IQVExpJobkindBase2>(m_spJobKindBase.Get());
    try {
        if (m_purpose == Purpose::Indexing) {
            // The bases of some models hold too many job kinds to list them all.
            const ComPtr<IQVExpBase> info = QueryAs<IQVExpBase>(m_spJobKindBase.Get());
            if (info && info->GetModelClass() == 1) {
                Bstr code;
                ThrowIfFailed(info->GetText(BaseText::Code, code.Put()));
                const std::wstring text = code.Text();
                if ((text.size() > 2 && text[2] == L'8') || (text.size() > 9 && text.substr(8, 2) == L"09"))
                    m_wholeBaseAllowed = false;
            } else if (info) {
                Bstr model;
                if (info->GetProperty("BASEMODEL", model.Put()) == S_OK && IsClosedModel(model.Text()))
                    m_wholeBaseAllowed = false;
            }
            if (!m_wholeBaseAllowed)
                wholeBase = false;
        }
        ComPtr<IEnumUnknown> found;
        int proposed = -1;
        if (wholeBase)
            ThrowIfFailed(indexing   ? indexing->EnumJobKinds(found.Put())
                          : indirect ? indirect->EnumJobKinds(found.Put())
                                     : E_NOINTERFACE);
        else if (search.empty())
            ThrowIfFailed(
                indexing   ? indexing->FindJobKindsOfExpense(m_rateCode.c_str(), found.Put(), &proposed)
                : indirect ? indirect->FindJobKindsOfExpense(m_rateCode.c_str(), found.Put(), &proposed)
                           : E_NOINTERFACE);
        else
            ThrowIfFailed(indexing   ? indexing->FindJobKindsByName(search.c_str(), found.Put(), 1)
                          : indirect ? indirect->FindJobKindsByName(search.c_str(), found.Put(), 1)
                                     : E_NOINTERFACE);
        if (m_nJobKindId == -1)
            m_nJobKindId = proposed;
        const std::vector<ComPtr<IQVExpJobkind>> jobKinds = QVEXP::CollectJobKindEnumItems(found.Get());
        m_items.push_back({kNoJobKindText, -1});
        for (const ComPtr<IQVExpJobkind>& jobKind : jobKinds) {
            const std::string name = ToAnsi(QVEXP::TextOrEmpty(*jobKind.Get(), ExpText::NAME));
            if (!search.empty() && ToUpper(name).find(search) == std::string::npos)
                continue;
            m_items.push_back({name, jobKind->GetId()});
            m_longest = std::max(m_longest, name.size());
        }
    } catch (const ECOMError&) {
        // The list keeps what was listed.
    }
    // The first job kind is proposed, whatever was chosen before.
    if (m_items.size() > 1) {
        m_selectedRow = 1;
        m_nJobKindId = m_items[1].id;
    }
}

void CJobKindPicker::Select(int row)
{
    m_nJobKindId = row >= 0 && row < static_cast<int>(m_items.size()) ? m_items[row].id : -1;
}

ComPtr<IQVExpJobkind> CJobKindPicker::ApplySelection()
{
    if (m_nJobKindId == -1)
        return MakeCom<CQVExpJobkind>();
    ComPtr<IUnknown> found;
    if (const ComPtr<IQVExpJobkindBase> indexing = QueryAs<IQVExpJobkindBase>(m_spJobKindBase.Get()))
        indexing->GetJobKind(m_nJobKindId, found.Put());
    else if (const ComPtr<IQVExpJobkindBase2> indirect = QueryAs<IQVExpJobkindBase2>(m_spJobKindBase.Get()))
        indirect->GetJobKind(m_nJobKindId, found.Put());
    return QueryAs<IQVExpJobkind>(found.Get());
}
