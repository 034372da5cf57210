#pragma once

// The options of a change of normative base, prices, indices and indirect costs, with the captions of its
// reports and the snapshots of the lines taken before it. The caller fills the bases and switches it wants;
// a new record holds the defaults.

#include "host/conflicts.h"
#include "host/host_document.h"

#include <set>
#include <string>
#include <vector>

/// The colours (COLORREF) with which the lines of conflicts are marked.
inline constexpr int kConflictLineMark = 0x1814FF;
inline constexpr int kConflictRateMark = 0x28BFFF;
inline constexpr int kConflictOtherMark = 0xFF;

struct DATABASE_CHANGE_PARAMS
{
    /// The document through which the form, master and line of a conflict are reached, and the form that
    /// gives the captions. Both are held.
    DATABASE_CHANGE_PARAMS(IUnknown* document = nullptr, IHostForm* form = nullptr);

    /// Holds the line, which went through the normative-base step of this change.
    void AddLine(IUnknown* line);
    bool HasLine(IUnknown* line) const;

    ComPtr<IUnknown> pDocument;
    ComPtr<IUnknown> pMasterSource;
    ComPtr<IUnknown> pReserved;
    /// Another master of the form keeps correction-factor lists that may be reused.
    int fReuseFactorsKZ = 0;

    std::string strCaptions[10];
    std::string strUnresolvedBaseText;
    std::string strUnresolvedBase;
    std::string strBasePricesBaseText;
    /// Codes of the bases chosen; texts quote the base's name, or this code when it has none.
    std::string strBasePricesBase;
    std::string strCurrentPricesBaseText;
    std::string strCurrentPricesBase;
    std::string strReserved16;
    std::string strIndicesBase;
    std::string strReserved18;
    std::string strIndirectCostsBase;

    std::vector<int> vecReserved;
    int iReserved = 0;
    /// The normative base itself changes; cached labour costs are dropped only then.
    int fChangeNormativeBase = 0;
    std::vector<int> vecReserved2;
    /// Rates of these bases are not reloaded.
    std::set<std::string> setSkippedBaseCodes;
    std::set<ComPtr<IUnknown>> setBaseChangedLines;

    int fChangeBasePrices = 0;
    int fBaseWorkersLabour = 1;
    int fBaseMachinistsLabour = 1;
    int fBaseUsedMachines = 0;
    int fBaseUnusedMachines = 1;
    int fBaseUsedMaterials = 0;
    int fBaseUnusedMaterials = 1;
    int fBaseEquipment = 1;
    int fBaseReturnableMaterials = 1;
    int fBaseTransport = 1;
    int fBaseLading = 1;
    int fBaseUnloading = 1;

    int fChangeCurrentPrices = 0;
    int fCurrentWorkersLabour = 1;
    int fCurrentMachinistsLabour = 1;
    int fCurrentUsedMachines = 0;
    int fCurrentUnusedMachines = 1;
    int fCurrentUsedMaterials = 0;
    int fCurrentUnusedMaterials = 1;
    int fCurrentEquipment = 1;
    int fCurrentReturnableMaterials = 1;
    int fCurrentTransport = 1;
    int fCurrentLading = 1;
    int fCurrentUnloading = 1;

    int fChangeIndices = 0;
    int fSelectIndexJobKindsByRate = 0;
    int fOnlyLinesWithoutIndexJobKind = 0;
    int fUseDefaultIndexJobKind = 1;
    int fIndexJobKindFromPrevRate = 1;
    int iIndexOption5 = 1;
    int fKeepIndexJobKindNotFound = 0;
    int fKeepIndexFactorFlags = 1;
    int iIndexOption8 = 1;
    int fChangeIndirectCosts = 0;
    int fSelectIndirectJobKindsByRate = 0;
    int fOnlyLinesWithoutIndirectJobKind = 0;
    int fUseDefaultIndirectJobKind = 1;
    int fIndirectJobKindFromPrevRate = 1;
    int fTransportIndirectJobKindByCode = 1;
    int fKeepIndirectJobKindNotFound = 0;
    int fKeepIndirectFactorFlags = 1;
    int fUpdateFactorsKZ = 1;
    int fUpdateFactorsKZOnly = 0;
    int fKeepTechPartFactors = 1;
    int fKeepMaterials = 0;
    int fKeepNameOfSameCode = 0;
    int fZeroPriceWhenNotFound = 0;
    int fOnlyZeroPrices = 0;
    int fKeepNameOfSameResourceCode = 0;
    int fSkipFreeResourceLines = 0;
    int fCostSearchOption = 1;
    int iCostOption2 = 1;

    int fMarkLines = 1;
    int iLineMark = kConflictLineMark;
    int fMarkExpenseLines = 1;
    int iExpenseLineMark = kConflictRateMark;
    int fMarkOther = 1;
    int iOtherMark = kConflictOtherMark;

    int fSelectBaseIndirectFactors = 0;
    int iSelectOptions1[5] = {1, 1, 0, 1, 0};
    int fSelectIndicesAndNorms = 0;
    int iSelectOption7 = 1;
    /// Five pairs of a switch and a value.
    int iSelectPairs[5][2] = {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}};

    /// The snapshots of the lines, by document, master and line id.
    ComPtr<IConflictInfoPositionContextStorage> pPositionContexts;
};

/// The other names under which the pieces of the change know the record.
using BASE_CHANGE_PARAMETERS = DATABASE_CHANGE_PARAMS;
using BASE_CHANGE_PARAMS = DATABASE_CHANGE_PARAMS;
using CHANGE_PARAMETERS = DATABASE_CHANGE_PARAMS;
