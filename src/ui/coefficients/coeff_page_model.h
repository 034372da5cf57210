#pragma once

// The coefficients page without its window: the list of entries that the user edits for the selected lines,
// kept in descending weight of kind, and what the page does with it: placing, moving and removing entries,
// exchanging the entries of a changed job kind, templates, the user base and, on OK, writing the list into
// every selected line.
//
// Each entry owns its record, and an entry is found by its place in the list, never by its value: two equal
// records are two entries.

#include "host/expense_factor.h"
#include "host/factor_kz.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/jobkind_interfaces.h"
#include "host/jobkind_record.h"
#include "master/jobkinds/job_kind_assignment.h"
#include "platform/com_ptr.h"
#include "ui/coefficients/coeff_capabilities.h"
#include "ui/coefficients/coefficient_files.h"
#include "ui/coefficients/coefficient_kinds.h"
#include "ui/selection/selection_context.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

/// Two lists of coefficients that the selection window compares: those of the first line and of the others.
struct COEFF_LIST_PAIR
{
    std::vector<EXPENSE_FACTOR> first;
    std::vector<EXPENSE_FACTOR> second;
};

/// What the page is made from. The creator fills it; the page keeps it for its life.
struct COEFF_PAGE_SETUP
{
    /// The corrections of indirect costs; null when the page has none. Answers whether base-price kinds are
    /// offered.
    ComPtr<IFactorsKZList> baseSource;
    /// The coefficient lists of the selected lines, the first line's first.
    std::vector<ComPtr<ICoefficient>> lines;
    /// The coefficients of the lines as the creator gathered them, those of the two job kinds, and the job
    /// kind's correction factors, which nothing shows.
    std::vector<EXPENSE_FACTOR> lineFactors;
    std::vector<EXPENSE_FACTOR> indexing;
    std::vector<EXPENSE_FACTOR> indirectNorms;
    std::vector<EXPENSE_FACTOR> indirectCorrections;
    std::vector<EXPENSE_FACTOR> correctionFactors;
    /// The job-kind options: 0x8 lets indexation records join the list, 0x800 overhead, profit and their
    /// corrections.
    std::uint32_t options = 0;
    /// The folder of the template dialogs and of the user base that the page writes.
    std::string templateFolder;
    /// Where the job kinds' coefficients are looked up.
    JobKindSources sources{};
    std::vector<_FACTORKZCALC> currentCorrections;
    std::vector<_FACTORKZCALC> baseCorrections;
    JOBKIND_RECORD indexingJobKind{};
    JOBKIND_RECORD indirectJobKind{};
    CoeffPageMode mode = CoeffPageMode::Rates;
    /// The masters of the MTSN norms; this module's creators pass none.
    ComPtr<IUnknown> mtsnMaster;
    ComPtr<IUnknown> mtsnSecondMaster;
    int capabilitiesAdded = 0;
    int capabilitiesRemoved = 0;
    /// Set: the selection window takes the server's current base, not the lines' own.
    int baseCodeSource = 0;
    COEFF_LIST_PAIR pairs[4];
    /// 0: the page opens the selection window at once and applies what comes back.
    int quickApply = 1;
};

/// The check box of the lines' flag that they keep their own corrections: clear, set, or the lines differ.
enum class LineState
{
    Clear = 0,
    Set = 1,
    Mixed = 2,
};

/// How a write of the lines ended.
struct APPLY_RESULT
{
    /// Lines were written.
    bool written = false;
    /// The lines' own coefficients were replaced by the list although several held some: the user is told.
    bool removedApplied = false;
};

class CCoeffPageModel
{
public:
    explicit CCoeffPageModel(COEFF_PAGE_SETUP setup);
    ~CCoeffPageModel();
    CCoeffPageModel(const CCoeffPageModel&) = delete;
    CCoeffPageModel& operator=(const CCoeffPageModel&) = delete;

    /// Reads the selected lines: their kinds, their state flags and, for one line, its coefficients as the
    /// list; for several, one entry that stands for what they hold. Selects the first entry.
    void Initialize();

    const COEFF_PAGE_SETUP& Setup() const { return m_setup; }
    bool IsMtsn() const { return m_setup.mtsnMaster || m_setup.mtsnSecondMaster; }
    int Capabilities() const { return m_capabilities; }
    bool OffersBaseKinds() const;
    const std::map<int, std::string>& KindNames() const { return m_kindNames; }
    /// The kinds found on the lines when the page began, less those the user took away.
    std::set<int>& AppliedKinds() { return m_appliedKinds; }

    int Count() const { return static_cast<int>(m_entries.size()); }
    /// The record of entry `index`; null outside the list.
    EXPENSE_FACTOR* Entry(int index) const;
    std::vector<EXPENSE_FACTOR> Entries() const;
    bool HoldsAppliedEntry() const;

    /// -1 for none.
    int Selected() const { return m_selected; }
    void Select(int index) { m_selected = index >= 0 && index < Count() ? index : -1; }

    /// Places a copy of the record by its kind's weight and answers its index. With `append` it goes after
    /// the entries of its weight; a technical-part coefficient asked for at `index` goes to the top of its
    /// weight, below the territorial ones; with `atIndex` it goes exactly there; otherwise just before the
    /// selected entry when that is of the same weight, else after the entries of its weight.
    int AddEntry(int index, const EXPENSE_FACTOR& factor, bool append, bool select, bool atIndex = false);
    /// The list's New button made an entry at `index`: it becomes a new coefficient placed by weight, and is
    /// selected. Answers its index.
    int AddNewEntry(int index);
    /// The user removed the entry; the selection window's marks of it are cleared or set.
    void RemoveEntry(int index);
    /// Removes the entries that are the same coefficients as the records the selection window took out.
    void RemoveTakenOut(const std::vector<EXPENSE_FACTOR>& takenOut);
    /// Swaps two neighbours that the list moved.
    void MoveEntry(int from, int to);

    /// Whether the selected entry may take the type.
    bool CanUseType(int type) const;
    /// Gives the selected entry the type the user picked, moving it to keep the weight order. False when
    /// the type is refused; nothing changes then.
    bool ChangeType(int type);

    /// The list for a template: without the applied-coefficients entry, nothing marked as the job kind's.
    std::vector<EXPENSE_FACTOR> TemplateRecords() const;
    /// Replaces the list by a template's records, in weight order, the file's order within one weight.
    void LoadTemplate(const std::vector<EXPENSE_FACTOR>& records);

    /// Stores the selected entry in the user base of the page's folder, once. Answers the status of the
    /// read when the base exists but could not be read whole: it is then left as it was.
    FactorFileStatus SaveToUserBase();
    std::string UserBasePath() const;

    /// Takes the job kinds the rate page changed: reloads their coefficients and exchanges the entries that
    /// came from them.
    void ApplyJobKinds(const JOBKIND_RECORD& indexing, bool indexingVariant, const JOBKIND_RECORD& indirect,
                       bool indirectVariant, bool indexingChanged, bool indirectChanged);

    /// The check box of the lines' state flag, as the page began.
    LineState InitialLineState() const { return m_lineState; }
    bool IsLineStateThreeWay() const { return m_lineStateThreeWay; }

    /// Another page of the sheet asked that nothing be applied.
    void SetCancelApply(bool cancel) { m_cancelApply = cancel; }
    /// Whether writing the list replaces the coefficients that several of the lines hold.
    bool WillRemoveApplied() const;
    /// Writes the list into every selected line, and then lets the lines go: a second call writes nothing.
    APPLY_RESULT Apply(LineState state);
    int LineCount() const { return static_cast<int>(m_setup.lines.size()); }

    /// What the single selected rate is.
    const std::wstring& RateCode() const { return m_rateCode; }
    const std::wstring& RateName() const { return m_rateName; }
    const std::string& RateBaseCode() const { return m_rateBaseCode; }

    /// The lists that the selection window fills.
    std::vector<EXPENSE_FACTOR>& TakenOut() { return m_takenOut; }
    std::vector<MARKED_FACTOR>& RemoveMarks() { return m_removeMarks; }
    std::vector<MARKED_FACTOR>& ApplyMarks() { return m_applyMarks; }

private:
    int WeightAt(int index) const;
    int InsertAt(int index, std::unique_ptr<EXPENSE_FACTOR> factor, bool select);
    void RemoveWhere(std::uint32_t flag);
    void ReloadJobKindLists(bool indexingChanged, bool indirectChanged);
    bool FirstLineHasState() const;
    bool WillRemoveApplied(const std::vector<ComPtr<ICoefficient>>& lines) const;

    COEFF_PAGE_SETUP m_setup;
    int m_capabilities = CoeffCapability::All;
    std::map<int, std::string> m_kindNames;
    std::set<int> m_appliedKinds;
    std::vector<std::unique_ptr<EXPENSE_FACTOR>> m_entries;
    int m_selected = -1;
    LineState m_lineState = LineState::Clear;
    bool m_lineStateThreeWay = false;
    bool m_cancelApply = false;
    std::wstring m_rateCode;
    std::wstring m_rateName;
    std::string m_rateBaseCode;
    std::vector<EXPENSE_FACTOR> m_takenOut;
    std::vector<MARKED_FACTOR> m_removeMarks;
    std::vector<MARKED_FACTOR> m_applyMarks;
};
