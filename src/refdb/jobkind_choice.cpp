// The user's choice of a rate's job kinds and coefficients in the selection window.

#include "common/text.h"
#include "platform/task_memory.h"
#include "refdb/factor_fill.h"
#include "refdb/factor_operations.h"
#include "refdb/jobkind_operations.h"
#include "refdb/selection_windows.h"
#include "refdb/server_access.h"

namespace QVEXP {

namespace {

/// A base of that kind and code, or null; an empty code gives null.
ComPtr<IUnknown> BaseOrNull(IQVExpServer& server, int kind, const wchar_t* code)
{
    return code && *code ? FindBaseByCode(server, kind, ToAnsi(code)) : nullptr;
}

int ChooseJobKind(const char* rateCode, const char* rateName, JOBKIND_RECORD* jobKind,
                  const wchar_t* baseCode, int* option, bool indexing)
{
    if (!rateCode || !baseCode || !*baseCode)
        return 0;
    return Guarded(0, [&] {
        const ComPtr<IQVExpServer> server = CreateServer();
        const ComPtr<IUnknown> base =
            BaseOrNull(*server, indexing ? BaseKind::Indices : BaseKind::Indirect, baseCode);
        // Without its base the indirect-cost window would offer nothing.
        if (!indexing && !base)
            return 0;
        const std::string code(rateCode);
        const std::string name(AnsiView{rateName});
        ComPtr<IQVExpJobkind> chosen;
        // The window offers what the block names; what the other choice would use stays zero.
        JOBKIND_SELECT_PARAMS params{};
        params.szCode = code.c_str();
        params.szName = name.c_str();
        const int current = jobKind ? jobKind->iID : -1;
        if (indexing) {
            params.pIndexingJobKindBase = base.Get();
            params.ppIndexingJobKind = chosen.Put();
            params.iIndexingJobKindId = current;
        } else {
            params.pIndirectJobKindBase = base.Get();
            params.ppIndirectJobKind = chosen.Put();
            params.iIndirectJobKindId = current;
        }
        if (ShowJobKindSelectDialog(&params) != S_OK)
            return 0;
        if (jobKind && chosen)
            FillJobKindRecord(*jobKind, *chosen.Get());
        if (option)
            *option = indexing ? params.fIndexingOption : params.fIndirectOption;
        return 1;
    });
}

} // namespace

int ChooseIndexingJobKind(const char* catalogue, const int*, const int*, const char* rateCode,
                          const char* rateName, JOBKIND_RECORD* jobKind, const wchar_t* baseCode, int* option)
{
    if (!catalogue)
        return 0;
    return ChooseJobKind(rateCode, rateName, jobKind, baseCode, option, true);
}

int ChooseIndirectJobKind(const char* catalogue, const int* year, const char* rateCode, const char* rateName,
                          JOBKIND_RECORD* jobKind, int* option, const wchar_t* baseCode)
{
    if (!catalogue || !year || !jobKind)
        return 0;
    return ChooseJobKind(rateCode, rateName, jobKind, baseCode, option, false);
}

int GetCurrentBaseFactors(JOBKIND_SELECT_REQUEST* request, JOBKIND_RECORD* indexing, JOBKIND_RECORD* indirect,
                          BASE_FACTOR** factors)
{
    if (!request)
        return 0;
    return Guarded(0, [&] {
        const ComPtr<IQVExpServer> server = CreateServer();
        if (!QueryAs<IQVExpBaseInfo>(server))
            throw ECOMError(E_NOINTERFACE);
        ComPtr<IUnknown> rateBase;
        if (request->fFactors) {
            if (request->wcRateBaseCode[0]) {
                const std::string code = ToAnsi(request->wcRateBaseCode);
                BASE_QUERY query = MakeCodeQuery(BaseKind::Rates, code);
                query.iFlags |= BaseQueryField::Text2;
                rateBase = FindBase(*server, query);
            } else {
                rateBase = FindCurrentBase(*server, BaseKind::Rates);
            }
        }
        const ComPtr<IUnknown> indexBase =
            request->fIndexJobKind ? BaseOrNull(*server, BaseKind::Indices, request->wcIndexBaseCode)
                                   : nullptr;
        const ComPtr<IUnknown> indirectBase =
            request->fIndirectJobKind ? BaseOrNull(*server, BaseKind::Indirect, request->wcIndirectBaseCode)
                                      : nullptr;

        const std::string code = ToAnsi(request->wcRateCode);
        const std::string name = ToAnsi(request->wcRateName);
        const std::string text1 = ToAnsi(request->wcText1);
        const std::string text2 = ToAnsi(request->wcText2);
        ComPtr<IQVExpJobkind> chosenIndexing;
        ComPtr<IQVExpJobkind> chosenIndirect;
        ComPtr<IEnumUnknown> chosenFactors;
        JOBKIND_SELECT_PARAMS params{code.c_str(),
                                     name.c_str(),
                                     text1.c_str(),
                                     text2.c_str(),
                                     rateBase.Get(),
                                     indexBase.Get(),
                                     indirectBase.Get(),
                                     chosenIndexing.Put(),
                                     chosenIndirect.Put(),
                                     chosenFactors.Put(),
                                     indexing ? indexing->iID : -1,
                                     indirect ? indirect->iID : -1,
                                     0,
                                     0,
                                     request->dwOptions};
        const bool mtsn =
            request->dwOptions & (SelectionOption::SearchCurrentJobKind | SelectionOption::WholeBase);
        if (ShowCoefficientSelectDialog(&params, mtsn ? 1 : 0) != S_OK)
            throw ECOMError(E_ABORT);

        if (chosenFactors && factors && request->fFactors) {
            const std::vector<ComPtr<IQVExpCoeff>> items = CollectCoeffEnumItems(chosenFactors.Get());
            // The caller frees the block even when it holds nothing.
            TaskPtr<BASE_FACTOR> block = MakeTaskMemory<BASE_FACTOR>(std::max<size_t>(items.size(), 1));
            for (size_t i = 0; i < items.size(); ++i)
                FillFactor(block[i], *items[i].Get(), false);
            request->iFactorCount = static_cast<int>(items.size());
            *factors = block.Detach();
        }
        if (indexing && request->fIndexJobKind && chosenIndexing) {
            FillJobKindRecord(*indexing, *chosenIndexing.Get());
            request->iIndexResult = params.fIndexingOption;
        }
        if (indirect && request->fIndirectJobKind && chosenIndirect) {
            FillJobKindRecord(*indirect, *chosenIndirect.Get());
            request->iIndirectResult = params.fIndirectOption;
        }
        return 1;
    });
}

} // namespace QVEXP
