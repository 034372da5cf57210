#pragma once

// What the categories pane of the selection window knows, without its window: the coefficients of every
// category (the technical parts of the positions' base, the user's base, the job kinds' lists, those the
// positions carry), the twins among them, the rows of its list and what choosing a row shows in the
// technical-part pane.

#include "ui/selection/coefficient_objects.h"
#include "ui/selection/techpart_selection.h"

#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/reference_server.h"

/// The captions of the category rows. The rows of the user's sub-groups and of the documents start with
/// three blanks.
namespace CategoryCaption {
inline constexpr char kTechParts[] = "Тех.части";
inline constexpr char kUser[] = "Пользовательские";
inline constexpr char kUserIndexing[] = "   Индексация";
inline constexpr char kUserIndirect[] = "   Косвенные затраты";
inline constexpr char kUserCurrentCorrections[] = "   Текущие поправки";
inline constexpr char kUserBaseCorrections[] = "   Базисные поправки";
inline constexpr char kJobKindIndexing[] = "Индексация ВР";
inline constexpr char kJobKindIndirect[] = "Косвенные затраты ВР";
inline constexpr char kJobKindCorrections[] = "Поправочные коэффициенты ВР";
inline constexpr char kJobKindWinter[] = "КЗУ ВР";
inline constexpr char kApplied[] = "Применённые";
} // namespace CategoryCaption

class CCategoryCatalogue
{
public:
    /// Reads the user's base into the vector; false leaves it as it was (a message, if any, is shown).
    using UserBaseReader = std::function<bool(std::vector<EXPENSE_FACTOR>&, bool mtsn)>;

    /// `techparts` may be null: the window shows no technical-part pane.
    CCategoryCatalogue(CSelectionWindowState& window, CTechpartSelection* techparts);
    CCategoryCatalogue(const CCategoryCatalogue&) = delete;
    CCategoryCatalogue& operator=(const CCategoryCatalogue&) = delete;

    // What the window sets before the initialisation.
    void SetRateBase(IUnknown* rateBase) { m_pRequestRateBase = rateBase; }
    void SetRateCode(std::string code) { m_strRateCode = std::move(code); }
    void SetUserBaseReader(UserBaseReader reader) { m_readUserBase = std::move(reader); }
    /// Called when a row was chosen and the technical-part pane must show its new category.
    void SetRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }

    /// Builds every list, the twins and the technical-part pane's sets, and the rows. Throws ECOMError when
    /// the reference server cannot be made or refuses its base.
    void Initialise();

    /// The captions of the list's rows.
    const std::vector<std::string>& Rows() const { return m_rows; }
    /// The row chosen last; -1 for none.
    int SelectedRow() const { return m_selectedRow; }
    /// The user chose the row of that caption.
    void OnCategoryChanged(const std::string& caption);
    /// The title of the technical-part grid.
    const std::string& GridTitle() const { return m_gridTitle; }
    void FillCategoryList();
    /// Reads the user base by the reader, when the window was handed none.
    void LoadUserBase(std::vector<EXPENSE_FACTOR>& records);

    /// The twin of a user coefficient: the base's coefficient that it equals; pairs {base id, user id}.
    std::vector<std::pair<int, int>> m_vecTwins;
    /// The user ids twinned with the coefficient of that id.
    std::vector<int> TwinsOf(int first) const;

    std::vector<EXPENSE_FACTOR> m_vecUserBase;

    /// Takes a user coefficient out of the user lists; true when a sub-group lost its last one, whose row
    /// the next FillCategoryList leaves out.
    bool ForgetUserCoefficient(IQVExpCoeff& object);

    // The lists of the categories.
    CoeffList m_lstTechPart;
    CoeffList m_lstUser;
    CoeffList m_lstUserIndexing;
    CoeffList m_lstUserIndirect;
    CoeffList m_lstUserCurrentCorr;
    CoeffList m_lstUserBaseCorr;
    CoeffList m_lstAppliedOwn;
    CoeffList m_lstAppliedDb;
    CoeffList m_lstIndexing;
    CoeffList m_lstIndirect;
    CoeffList m_lstCorrection;
    CoeffList m_lstKzu1;
    CoeffList m_lstKzu2;
    CoeffList m_lstTechPartExtra;
    CoeffList m_lstApplied;

    std::set<std::string> m_setDocNames;
    std::set<std::string> m_setBaseCodes;

    bool m_bShowIndexing = false;
    bool m_bShowIndirect = false;
    bool m_bShowCorrection = false;
    bool m_bShowKzu = false;
    bool m_bShowUserIndexing = false;
    bool m_bShowUserIndirect = false;
    bool m_bShowUserCurrentCorr = false;
    bool m_bShowUserBaseCorr = false;

    /// The bits of m_bySubGroups: the sub-groups of coefficients that the user base has.
    enum : unsigned char
    {
        kUserHasIndexing = 0x1,
        kUserHasIndirect = 0x2,
        kUserHasCurrentCorrections = 0x4,
        kUserHasBaseCorrections = 0x8,
    };
    unsigned char m_bySubGroups = 0;

    // The builders of the objects made from records.
    void BuildUserLists();
    void BuildJobKindLists();
    void BuildAppliedLists();
    void BuildTechPartList();

private:
    bool Mtsn() const { return (m_window.m_dwMode & SelectionMode::Mtsn) != 0; }
    bool Offered(int type) const
    {
        return m_window.m_setOfferedKinds.empty() || m_window.m_setOfferedKinds.count(type);
    }
    ComPtr<IQVExpCoeff> Build(const EXPENSE_FACTOR& record, int origin, bool swapped);
    void Register(IQVExpCoeff& object, int type, std::span<const int> types);
    void ChooseUser();
    void ChooseApplied();
    void ShowCategory(int category, CoeffList objects, std::string title);
    void Refresh();
    /// The coefficients of a rate in a base, asked once for each pair.
    const CoeffList& FactorsOf(IQVExpRateBase& base, const std::string& rateCode);
    void IndexTwins();

    CSelectionWindowState& m_window;
    CTechpartSelection* m_techparts;
    IUnknown* m_pRequestRateBase = nullptr;
    ComPtr<IQVExpRateBase> m_spRateBase;
    std::string m_strRateCode;
    UserBaseReader m_readUserBase;
    std::function<void()> m_refresh;
    COwnIdCounter m_ids;
    CCoeffViews m_views;

    struct Position
    {
        std::string rateCode;
        std::string baseCode;
        CoeffList coefficients;
    };
    std::vector<Position> m_vecPositions;
    std::map<std::pair<IQVExpRateBase*, std::string>, CoeffList> m_factorCache;
    std::map<int, std::vector<int>> m_twinIndex;

    std::vector<std::string> m_rows;
    int m_selectedRow = -1;
    bool m_bFirstFill = true;
    bool m_bFirstUserVisit = true;
    unsigned char m_bySubGroupsSaved = 0;
    bool m_choosing = false;
    std::string m_gridTitle;
};
