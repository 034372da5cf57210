#pragma once

#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/expense_factor.h"
#include "ui/selection/category_catalogue.h"
#include "ui/selection/techpart_selection.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

/// A coefficient record with every multiplier at `value`.
inline EXPENSE_FACTOR Factor(int type, const std::wstring& code, const std::wstring& name, double value = 1.0,
                             std::uint32_t flags = LF_COMPONENT)
{
    EXPENSE_FACTOR factor{};
    factor.cbSize = sizeof factor;
    factor.iType = type;
    factor.dwFlags = flags;
    CopyText(factor.wcCode, code);
    CopyText(factor.wcName, name);
    for (double* multiplier : {&factor.dblMachLC, &factor.dblDir, &factor.dblSal, &factor.dblMach,
                               &factor.dblMat, &factor.dblLC, &factor.dblMachSal, &factor.dblMat2})
        *multiplier = value;
    return factor;
}

/// A technical part of a rate in the stand-in reference base: every multiplier at `value`.
inline devhost::RefItem TechPartItem(int id, const std::wstring& code, const std::wstring& name,
                                     double value = 1.0, const std::wstring& document = L"")
{
    devhost::RefItem part;
    part.id = id;
    part.kind = SI_TECH_UNIT;
    part.flags = LF_COMPONENT;
    part.Text(ExpText::CODE, code).Text(ExpText::NAME, name);
    if (!document.empty())
        part.Text(ExpText::DOCNAME, document);
    for (int number = ExpNumber::FDIRECTCOST; number <= ExpNumber::FLBRMACHSALARY; ++number)
        part.Number(number, value);
    return part;
}

/// The user at the questions of the selection window: answers them in turn and keeps their texts.
struct ScriptedQuestions
{
    std::deque<int> answers;
    std::vector<std::string> asked;

    AskUser Ask()
    {
        return [this](const std::string& text, unsigned) {
            asked.push_back(text);
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected question: " << text;
                return IDCANCEL;
            }
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
};

/// The selection window's two coefficient panes without their windows, opened on what the test sets.
class SelectionTest : public testing::Test
{
protected:
    SelectionTest()
    {
        window.m_setOfferedKinds = {
            SI_NONE,     SI_TECH_UNIT,    SI_INDEXING,          SI_PROFIT,
            SI_OVERHEAD, SI_USER_DEFINED, SI_PROFIT_CORRECTION, SI_OVERHEAD_CORRECTION,
            SI_REGIONAL};
        window.m_pRemoveMarks = &removeMarks;
        window.m_pApplyMarks = &applyMarks;
        window.m_pRemovedFactors = &removedFactors;
        window.m_pDeletedUserFactors = &deletedUserFactors;
    }

    /// The excavation of the sample base offers these technical parts, and it is the one position, carrying
    /// `carried`.
    void OneExcavationWith(std::vector<devhost::RefItem> parts, std::vector<EXPENSE_FACTOR> carried = {})
    {
        server.data.BaseByCode(devhost::sample::kRates2020)->rates.at(devhost::sample::kExcavation).factors =
            std::move(parts);
        positions = {
            {ToAnsi(devhost::sample::kExcavation), ToAnsi(devhost::sample::kRates2020), std::move(carried)}};
    }

    /// Opens the panes: the catalogue builds its lists and shows "Тех.части".
    void Open(std::vector<EXPENSE_FACTOR> rateFactors = {})
    {
        if (!positions.empty())
            window.m_pPositionFactors = &positions;
        window.m_pUserBase = &userBase;
        techparts.SetRateFactors(rateFactors);
        catalogue.SetRefresh([this] { techparts.ResetRows(search, appliedOnly); });
        catalogue.Initialise();
    }

    /// Chooses the category and answers the ids of its rows.
    std::vector<int> Show(const std::string& caption)
    {
        catalogue.OnCategoryChanged(caption);
        return RowIds();
    }
    std::vector<int> RowIds() const
    {
        std::vector<int> ids;
        for (const TechpartRow& row : techparts.Rows())
            ids.push_back(row.id);
        return ids;
    }
    std::vector<int> States() const
    {
        std::vector<int> states;
        for (const TechpartRow& row : techparts.Rows())
            states.push_back(row.state);
        return states;
    }
    int RowOf(int id) const
    {
        for (int row = 0; row < techparts.RowCount(); ++row)
            if (techparts.RowId(row) == id)
                return row;
        ADD_FAILURE() << "no row of " << id;
        return -1;
    }
    /// A click on the check box of the row, as the grid turns it first.
    void Click(int row, int newState)
    {
        techparts.SetRowState(row, newState);
        techparts.OnGridClick(row);
    }
    /// The codes of the result, in order.
    std::vector<std::string> ResultCodes() const
    {
        std::vector<std::string> codes;
        for (const ComPtr<IQVExpCoeff>& coefficient : techparts.Result())
            codes.push_back(ToAnsi(ViewOf(*coefficient.Get()).code));
        return codes;
    }
    /// The ids of the user coefficient of that code.
    int UserId(const std::wstring& code) const
    {
        for (const ComPtr<IQVExpCoeff>& user : catalogue.m_lstUser)
            if (ViewOf(*user.Get()).code == code)
                return user->GetId();
        ADD_FAILURE() << "no user coefficient " << ToAnsi(code);
        return 0;
    }

    devhost::ReferenceServer server;
    CSelectionWindowState window;
    std::vector<SELECTION_POSITION> positions;
    std::vector<EXPENSE_FACTOR> userBase;
    std::vector<MARKED_FACTOR> removeMarks;
    std::vector<MARKED_FACTOR> applyMarks;
    std::vector<EXPENSE_FACTOR> removedFactors;
    std::vector<EXPENSE_FACTOR> deletedUserFactors;
    ScriptedQuestions questions;
    CTechpartSelection techparts{window, questions.Ask()};
    CCategoryCatalogue catalogue{window, &techparts};
    std::string search;
    bool appliedOnly = false;
};
