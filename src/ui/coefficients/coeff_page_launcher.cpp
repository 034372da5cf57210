#include "ui/coefficients/coeff_page_launcher.h"

#include "common/host_records.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/coeff_page_launcher.h"
#include "master/jobkinds/job_kind_assignment.h"
#include "master/jobkinds/job_kind_state.h"
#include "master/jobkinds/selection_factors.h"
#include "ui/coefficients/coeff_database.h"
#include "ui/coefficients/coeff_main_dlg.h"
#include "ui/coefficients/factor_list_editor.h"

namespace {

/// The kind of lines the page edits, by the row of the first selected line's kind; a rate's without a line.
CoeffPageMode ModeOf(CExpenseMaster& master, IFormLine* line)
{
    switch (LineKindRowOf(master, line).coefficients.page) {
    case CoefficientPage::FactorLine:
        return CoeffPageMode::FactorLines;
    case CoefficientPage::Resource:
        return CoeffPageMode::Resources;
    case CoefficientPage::Rate:
        break;
    }
    return CoeffPageMode::Rates;
}

/// The two job kinds of a line, "no job kind" for what it does not answer.
void JobKindsOf(IUnknown* line, JOBKIND_RECORD& indexing, JOBKIND_RECORD& indirect)
{
    indexing = NoJobKind();
    indirect = NoJobKind();
    if (const ComPtr<IJobKindData> data = line ? QueryAs<IJobKindData>(line) : nullptr) {
        if (FAILED(data->GetIndexingJobKind(&indexing)))
            indexing = NoJobKind();
        if (FAILED(data->GetIndirectJobKind(&indirect)))
            indirect = NoJobKind();
    }
}

class CCoeffDialogs : public ICoeffPageLauncher
{
public:
    CDlgPropBase* CreateLinesPage(CExpenseMaster& master, int count, const int* lineIds, int value) override
    {
        COEFF_PAGE_SETUP setup;
        SELECTION_FACTORS factors;
        CollectSelectionFactors(master, std::span<const int32_t>(lineIds, static_cast<size_t>(count)),
                                /*allLines=*/true, factors);
        ComPtr<IFormLine> first;
        if (FAILED(master.GetLine(lineIds[0], first.Put())))
            first = nullptr;
        setup.mode = ModeOf(master, first.Get());
        setup.lines = std::move(factors.lines);
        setup.lineFactors = std::move(factors.base);
        setup.indexing = std::move(factors.indexing);
        setup.indirectNorms = std::move(factors.indirect);
        setup.indirectCorrections = std::move(factors.corrections);
        setup.correctionFactors = std::move(factors.correctionFactors);
        setup.pairs[0] = {factors.indexingPair.first, factors.indexingPair.second};
        setup.pairs[1] = {factors.indirectPair.first, factors.indirectPair.second};
        setup.pairs[2] = {factors.thirdPair.first, factors.thirdPair.second};
        setup.pairs[3] = {factors.correctionFactorPair.first, factors.correctionFactorPair.second};
        setup.baseSource = QueryAs<IFactorsKZList>(static_cast<CQVKMaster*>(&master));
        setup.options = master.Options().jobKindOptions;
        // The page writes the user base where the selection window and the page read it.
        setup.templateFolder = RegistryTemplateFolder();
        setup.sources = JobKindSourcesOf(master);
        setup.currentCorrections = master.JobKindState().m_lstFactorsKZ;
        setup.baseCorrections = master.JobKindState().m_lstBaseFactorsKZ;
        JobKindsOf(first.Get(), setup.indexingJobKind, setup.indirectJobKind);
        setup.quickApply = value;
        return new CCoeffMainNewDlg(std::move(setup));
    }

    CDlgPropBase* CreateFactorsPage(const COEFF_PAGE_REQUEST& request) override
    {
        COEFF_PAGE_SETUP setup;
        for (IUnknown* provider : request.providers)
            if (ComPtr<ICoefficient> list = QueryAs<ICoefficient>(provider))
                setup.lines.push_back(std::move(list));
        setup.lineFactors = request.factors;
        setup.indexing = request.groups[0];
        setup.indirectNorms = request.groups[1];
        setup.indirectCorrections = request.groups[2];
        setup.correctionFactors = request.groups[3];
        setup.options = static_cast<std::uint32_t>(request.value14);
        setup.templateFolder = ToAnsi(request.text1);
        setup.sources.priceZone = request.text2.empty() ? "1" : ToAnsi(request.text2);
        setup.sources.year = request.value16;
        setup.sources.month = request.value17;
        setup.sources.normSet = ToAnsi(request.text3);
        setup.sources.normYear = request.value19;
        setup.sources.indexBase = ToWide(request.indexBase);
        setup.sources.indirectBase = ToWide(request.indirectBase);
        setup.currentCorrections = request.currentFactorsKZ;
        setup.baseCorrections = request.baseFactorsKZ;
        setup.indexingJobKind = request.indexing;
        setup.indirectJobKind = request.indirect;
        setup.baseCodeSource = request.indexSelector;
        setup.mode = CoeffPageMode::Rates;
        setup.quickApply = request.quickApply;
        setup.mtsnMaster = request.mtsnMaster;
        return new CCoeffMainNewDlg(std::move(setup));
    }

    CDlgPropBase* CreateMasterListEditor(IExpenseMasterMTSN* master, IFormLine* line,
                                         const std::vector<EXPENSE_FACTOR>* records,
                                         IUnknown* document) override
    {
        return new CCoefDropDownEx(master, line, records, document);
    }

    CDlgPropBase* CreateListEditor(ICoefficient* list, IUnknown* document, const std::string& normCode,
                                   int month, int year) override
    {
        return new CCoefDropDownEx({ComPtr<ICoefficient>(list)}, document, normCode, month, year);
    }

    bool BrowseFactorDatabase(std::vector<EXPENSE_FACTOR>& chosen, const std::vector<EXPENSE_FACTOR>& initial,
                              const std::vector<EXPENSE_FACTOR>* techParts,
                              const std::wstring& fileName) override
    {
        return OpenFactorDatabase(chosen, &initial, techParts, ToAnsi(fileName), GetActiveWindow()) == 1;
    }
};

} // namespace

void InstallCoefficientDialogs()
{
    static CCoeffDialogs dialogs;
    if (!GetCoeffPageLauncher())
        SetCoeffPageLauncher(&dialogs);
}
