#pragma once

// What the job-kind pane of the selection window knows, without its window: the job kinds that its base
// lists for the position, for the whole base or for a search, and the job kind chosen.

#include "platform/com_ptr.h"
#include "ui/selection/search_history.h"
#include "ui/selection/selection_context.h"

#include <string>
#include <vector>

/// The entry for no job kind, first in every list.
inline constexpr char kNoJobKindText[] = "<Нет вида работ>";

class CJobKindPicker
{
public:
    enum class Purpose
    {
        None,
        Indexing,
        Indirect,
    };

    struct Item
    {
        std::string name;
        int id; ///< -1 for no job kind.
    };

    /// `base` answers the interface of an index base or of an indirect-cost base; `request` may be null.
    CJobKindPicker(IUnknown* base, int currentId, std::string rateCode, const SELECTION_REQUEST* request);

    Purpose GetPurpose() const { return m_purpose; }
    /// The caption of the pane's frame.
    std::string FrameCaption() const;
    /// The search and the box of the whole base as the request asks them to start.
    std::string InitialSearchText() const;
    bool InitialWholeBase() const;

    /// Lists the job kinds again: of the whole base, of a search, or those proposed for the position. A
    /// failure of the base ends the list where it is.
    void Fill(const std::string& searchText, bool wholeBase);
    const std::vector<Item>& Items() const { return m_items; }
    /// Whether the base lets the whole base be listed; Fill finds out.
    bool WholeBaseAllowed() const { return m_wholeBaseAllowed; }
    /// The row Fill selects; -1 for none.
    int SelectedRow() const { return m_selectedRow; }
    /// The longest name listed, in characters, at least 16.
    size_t LongestName() const { return m_longest; }

    /// The user selected a row.
    void Select(int row);
    int CurrentId() const { return m_nJobKindId; }

    /// On OK: the job kind of the current id, or the "no job kind" object; may be null when the base has
    /// none.
    ComPtr<IQVExpJobkind> ApplySelection();

    CSearchHistory& History() { return m_history; }

private:
    ComPtr<IUnknown> m_spJobKindBase;
    Purpose m_purpose = Purpose::None;
    int m_nJobKindId;
    std::string m_rateCode;
    const SELECTION_REQUEST* m_pRequest;
    std::vector<Item> m_items;
    bool m_wholeBaseAllowed = true;
    int m_selectedRow = -1;
    size_t m_longest = 16;
    CSearchHistory m_history;
};
