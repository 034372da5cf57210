// Command 4224 of the coefficients page, "Добавить из базы": the page's lines and list go to the selection
// window, and the coefficients the user chose there come back as entries of the list.

#include "ui/selection/add_from_base.h"

#include "common/line_items.h"
#include "common/text.h"
#include "host/host_line.h"
#include "master/jobkinds/job_kind_records.h"
#include "platform/message_box.h"
#include "refdb/exchange_objects.h"
#include "refdb/server_access.h"
#include "ui/coefficients/coeff_main_dlg.h"
#include "ui/coefficients/coefficient_files.h"
#include "ui/coefficients/coefficient_kinds.h"
#include "ui/selection/coefficient_identity.h"

namespace {

constexpr char kSeveralRates[] = "Выбрано больше одной расценки.";

struct LineFacts
{
    std::string rateCode;
    std::string baseCode;
    std::vector<EXPENSE_FACTOR> factors;
};

LineFacts FactsOf(ICoefficient& line)
{
    LineFacts facts;
    const ComPtr<IFormLine> formLine = QueryAs<IFormLine>(&line);
    facts.baseCode = GetLineItemBaseCode(formLine.Get());
    if (const ComPtr<IExpenseLineData> data = QueryAs<IExpenseLineData>(&line))
        if (const SINGLE_EXPENSE* rate = data->GetExpense())
            facts.rateCode = ToAnsi(rate->wcCode);
    facts.factors = ReadLineFactors(line);
    return facts;
}

/// The first list loses what its second list holds, for each of the page's pairs.
std::vector<EXPENSE_FACTOR> Unpaired(const COEFF_LIST_PAIR& pair)
{
    std::vector<EXPENSE_FACTOR> kept;
    for (const EXPENSE_FACTOR& factor : pair.first)
        if (std::none_of(pair.second.begin(), pair.second.end(),
                         [&](const EXPENSE_FACTOR& other) { return SameFactor(factor, other); }))
            kept.push_back(factor);
    return kept;
}

/// The entry of a chosen coefficient: its texts, kind, flags and multipliers.
EXPENSE_FACTOR EntryOf(IQVExpCoeff& chosen)
{
    EXPENSE_FACTOR factor{};
    factor.cbSize = sizeof factor;
    factor.dwFlags = LF_COMPONENT;
    for (double* multiplier : {&factor.dblMachLC, &factor.dblDir, &factor.dblSal, &factor.dblMach,
                               &factor.dblMat, &factor.dblLC, &factor.dblMachSal, &factor.dblMat2})
        *multiplier = 1.0;
    CopyText(factor.wcCode, QVEXP::TextOrEmpty(chosen, ExpText::CODE));
    CopyText(factor.wcName, QVEXP::TextOrEmpty(chosen, ExpText::NAME));
    CopyText(factor.wcReason, QVEXP::TextOrEmpty(chosen, ExpText::REFERENCE));
    factor.dblDir = chosen.GetNumber(ExpNumber::FDIRECTCOST);
    factor.dblSal = chosen.GetNumber(ExpNumber::FSALARY);
    factor.dblMach = chosen.GetNumber(ExpNumber::FMACHINE);
    factor.dblMachSal = chosen.GetNumber(ExpNumber::FMACHSALARY);
    factor.dblMat = chosen.GetNumber(ExpNumber::FMATERIAL);
    factor.dblLC = chosen.GetNumber(ExpNumber::FLBRSALARY);
    factor.dblMachLC = chosen.GetNumber(ExpNumber::FLBRMACHSALARY);
    factor.iType = chosen.GetType();
    factor.dwFlags = static_cast<std::uint32_t>(chosen.GetFlags());
    factor.fSingle = (factor.dwFlags & LF_DIRECT) ? 1 : 0;
    return factor;
}

void Run(CCoeffMainNewDlg& page)
{
    CCoeffPageModel& model = page.Model();
    const COEFF_PAGE_SETUP& setup = model.Setup();
    const bool mtsn = model.IsMtsn();
    std::vector<EXPENSE_FACTOR> entries = model.Entries();

    const ComPtr<IQVExpServer> server = QVEXP::CreateServer();
    std::vector<SELECTION_POSITION> positions;
    for (const ComPtr<ICoefficient>& line : setup.lines)
        if (line) {
            LineFacts facts = FactsOf(*line.Get());
            positions.push_back(
                {std::move(facts.rateCode), std::move(facts.baseCode), std::move(facts.factors)});
        }
    ComPtr<IUnknown> base;
    if (setup.baseCodeSource) {
        base = QVEXP::FindCurrentBase(*server.Get(), BaseKind::Rates);
    } else {
        std::string code = positions.empty() ? std::string() : positions.front().baseCode;
        for (const SELECTION_POSITION& position : positions)
            if (position.baseCode != code)
                code.clear();
        if (!code.empty())
            base = QVEXP::FindBaseByCode(*server.Get(), BaseKind::Rates, code);
        if (!base && positions.size() <= 1)
            base = QVEXP::FindCurrentBase(*server.Get(), BaseKind::Rates);
    }

    const std::string code = ToAnsi(model.RateCode());
    const std::string name = positions.size() > 1 ? kSeveralRates : ToAnsi(model.RateName());
    ComPtr<IQVExpJobkind> indexing;
    ComPtr<IQVExpJobkind> indirect;
    ComPtr<IEnumUnknown> chosen;
    SELECTION_REQUEST request{};
    request.szCode = code.c_str();
    request.szName = name.c_str();
    request.szIndexingJobKind = "";
    request.szIndirectJobKind = "";
    request.pRateBase = base.Get();
    request.ppIndexingJobKind = indexing.Put();
    request.ppIndirectJobKind = indirect.Put();
    request.ppCoefficients = chosen.Put();
    request.iIndexingJobKindId = -1;
    request.iIndirectJobKindId = -1;

    const USER_BASE userBase = ReadUserBase(mtsn);
    if (const std::wstring message = UserBaseMessage(userBase, mtsn); !message.empty())
        ShowMessageBox(message, MB_OK | MB_ICONINFORMATION);
    std::vector<EXPENSE_FACTOR> pairs[3];
    const int pairIndex[3] = {0, 1, 3};
    for (int i = 0; i < 3; ++i)
        pairs[i] = mtsn || setup.lines.size() <= 1 ? setup.pairs[pairIndex[i]].first
                                                   : Unpaired(setup.pairs[pairIndex[i]]);
    if (mtsn) {
        pairs[0] = setup.indexing;
        pairs[1] = setup.indirectNorms;
        pairs[2] = setup.correctionFactors;
    }
    std::vector<EXPENSE_FACTOR> winter;
    for (const SELECTION_POSITION& position : positions)
        for (const EXPENSE_FACTOR& factor : position.factors)
            if (factor.iType == SI_WINTER || factor.iType == SI_WINTER_MATERIAL)
                winter.push_back(factor);
    std::set<int> offered;
    for (const auto& [kind, kindName] : model.KindNames())
        offered.insert(kind);
    std::vector<EXPENSE_FACTOR> deleted;
    SELECTION_CONTEXT context{};
    context.pRateFactors = &entries;
    context.pRemovedFactors = &model.TakenOut();
    context.pJobKindIndexing = &pairs[0];
    context.pJobKindIndirect = &pairs[1];
    context.pJobKindCorrection = &pairs[2];
    context.pJobKindWinter = &winter;
    context.pTypesPresent = &model.AppliedKinds();
    context.pOfferedKinds = &offered;
    context.iOptions = static_cast<int>(setup.options);
    context.iCategoryOption = setup.baseCodeSource;
    context.pRemoveMarks = &model.RemoveMarks();
    context.pApplyMarks = &model.ApplyMarks();
    context.pUserBase = &userBase.factors;
    context.pDeletedUserFactors = &deleted;
    context.dwMode = mtsn ? std::uint32_t{SelectionMode::Mtsn} : 0;

    const HRESULT shown = ShowJobKindAndTechPartDialog(&request, &context, &positions, page.Handle());

    // The records deleted in the window leave the user base whatever the answer, unless the base could not
    // be read whole: then it stays as it is.
    if (!deleted.empty() && userBase.IsWritable()) {
        std::vector<EXPENSE_FACTOR> kept = userBase.factors;
        for (const EXPENSE_FACTOR& gone : deleted)
            std::erase_if(kept, [&](const EXPENSE_FACTOR& record) { return SameFactor(record, gone); });
        WriteFactorFile(userBase.path, kept);
    }
    if (shown != S_OK)
        return;
    model.RemoveTakenOut(model.TakenOut());
    for (const ComPtr<IQVExpCoeff>& coefficient : QVEXP::CollectCoeffEnumItems(chosen.Get()))
        page.AddChosenEntry(EntryOf(*coefficient.Get()));
    page.RefreshList();
}

} // namespace

void AddFromSelectionWindow(CCoeffMainNewDlg& page)
{
    try {
        Run(page);
    } catch (const ECOMError& error) {
        // The page stays as it was and usable; the user hears why nothing was added.
        ShowMessageBox(error.Description(), MB_OK | MB_ICONEXCLAMATION);
    }
}
