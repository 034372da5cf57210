#pragma once

// The facade: the module's one way into the host's reference databases.
//
//     const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
//     if (facade.FindMachineCost && facade.FindMachineCost(&machine))
//         ...
//
// Callers read the table and never change it: its entries are fixed when the facade is made. The tests put a
// stand-in with entries of their own in its place for the time of a test.
//
// Each entry is described where its function is declared. An operation opens the server anew and keeps
// nothing. It answers 0 (or null) for a failure and for "not found" alike; unless its comment says
// otherwise, only exceptions other than ECOMError leave it. What it hands out is task memory that the caller
// owns, and it hands out nothing when it answers 0: refdb/facade_results.h has the owners.

#include "platform/com_ptr.h"
#include "refdb/base_operations.h"
#include "refdb/factor_operations.h"
#include "refdb/jobkind_operations.h"
#include "refdb/rate_operations.h"
#include "refdb/resource_operations.h"
#include "refdb/view_operations.h"

#include <list>
#include <map>

namespace QVEXP {

// The entries that do no work.
inline int IsServiceAvailable()
{
    return 1;
}
inline int CanAddMaterial(int)
{
    return 1;
}
inline int ReservedZero0()
{
    return 0;
}
inline int ReservedZero1(int)
{
    return 0;
}
inline int ReservedZero2()
{
    return 0;
}
inline int ReservedZero3(int)
{
    return 0;
}
inline int ReservedOne(int)
{
    return 1;
}
inline int ReservedOne1(int)
{
    return 1;
}

#define QVEXP_ENTRY(name) decltype(&QVEXP::name) name = &QVEXP::name

/// The table of operations. A null entry means that the service is not available: skip the work.
class CQVExpWrapperNew
{
    using EmptyEntry = void (*)();

public:
    CQVExpWrapperNew();
    /// A copy opens with the entries and the views of its original.
    CQVExpWrapperNew(const CQVExpWrapperNew&) = default;
    CQVExpWrapperNew& operator=(const CQVExpWrapperNew&) = delete;
    virtual ~CQVExpWrapperNew();

    virtual int Reserved1() const;
    /// Offers a message to the open views and to the server; 1 when one of them handled it.
    virtual int TranslateHostMessage(MSG* message) const;

    QVEXP_ENTRY(GetBaseModels);
    QVEXP_ENTRY(GetBaseInfo);
    QVEXP_ENTRY(QueryMaterialPrices);
    QVEXP_ENTRY(SelectExpenses);
    QVEXP_ENTRY(GetExpenses);
    QVEXP_ENTRY(ShowRateBase);
    QVEXP_ENTRY(GetPositionBuffer);
    QVEXP_ENTRY(ClearPositionBuffer);
    QVEXP_ENTRY(GetPositionBufferCount);
    QVEXP_ENTRY(GetExpenseByCode);
    QVEXP_ENTRY(GetExpenseByCode2);
    QVEXP_ENTRY(FreeExpense);
    QVEXP_ENTRY(FindLabourCostByGrade);
    QVEXP_ENTRY(FindLabourCost);
    QVEXP_ENTRY(FindLabourCostEx);
    QVEXP_ENTRY(ChooseLabour);
    QVEXP_ENTRY(CheckExpenseInBase);
    QVEXP_ENTRY(FindExpenseInBase);
    QVEXP_ENTRY(FindExpenseResources);
    QVEXP_ENTRY(GetFactorsByCode);
    QVEXP_ENTRY(GetFactorListByCode);
    QVEXP_ENTRY(GetFactorsById);
    QVEXP_ENTRY(GetFactorListById);
    QVEXP_ENTRY(GetResourceIndexingFactors);
    QVEXP_ENTRY(GetIndexingJobKindsOfExpense);
    QVEXP_ENTRY(GetJobKindIndexingFactors);
    QVEXP_ENTRY(HasJobKindsOfExpense);
    QVEXP_ENTRY(FindJobKindByName);
    QVEXP_ENTRY(FindJobKindByNameEx);
    QVEXP_ENTRY(GetExpenseText2);
    QVEXP_ENTRY(GetExpenseText);
    QVEXP_ENTRY(ReplaceLoadUnload);
    QVEXP_ENTRY(ReplaceLoadUnloadEx);
    QVEXP_ENTRY(FindLoadUnloadCost);
    QVEXP_ENTRY(FindLoadUnloadCostEx);
    QVEXP_ENTRY(ChooseLoadUnload);
    QVEXP_ENTRY(ReplaceTransport);
    QVEXP_ENTRY(ReplaceTransportEx);
    QVEXP_ENTRY(ChooseLabourInBase);
    QVEXP_ENTRY(FindTransportCost);
    QVEXP_ENTRY(FindTransportCostEx);
    QVEXP_ENTRY(ChooseTransport);
    QVEXP_ENTRY(ReplaceMaterial);
    QVEXP_ENTRY(ReplaceMaterialEx);
    QVEXP_ENTRY(FindMaterialCost);
    QVEXP_ENTRY(FindMaterialCostEx);
    QVEXP_ENTRY(AskRecalcQuantity);
    QVEXP_ENTRY(ChooseMaterial);
    QVEXP_ENTRY(PutMaterialToBase);
    QVEXP_ENTRY(PutResourceToBase);
    QVEXP_ENTRY(PutResourceToBaseEx);
    QVEXP_ENTRY(ReplaceMachine);
    QVEXP_ENTRY(ReplaceMachineEx);
    QVEXP_ENTRY(FindMachineCost);
    QVEXP_ENTRY(FindMachineCostEx);
    QVEXP_ENTRY(ChooseMachine);
    QVEXP_ENTRY(PutMachineToBase);
    QVEXP_ENTRY(GetExpenseByID);
    QVEXP_ENTRY(GetExpenseData);
    const EmptyEntry empty60[5] = {};
    QVEXP_ENTRY(PutTextToResourceBase);
    QVEXP_ENTRY(IsServiceAvailable);
    QVEXP_ENTRY(GetAllIndexingJobKinds);
    QVEXP_ENTRY(GetJobKindsOfGroup);
    QVEXP_ENTRY(GetIndexingJobKindsOfResource);
    QVEXP_ENTRY(ReservedZero0);
    QVEXP_ENTRY(ReservedZero1);
    QVEXP_ENTRY(ReservedZero2);
    QVEXP_ENTRY(SetCurrentRateBase);
    const EmptyEntry empty74[4] = {};
    QVEXP_ENTRY(InvokeServerMethods4And3);
    QVEXP_ENTRY(InvokeServerMethod8Mode0);
    QVEXP_ENTRY(ReservedOne);
    QVEXP_ENTRY(InvokeServerMethod8Mode3);
    const EmptyEntry empty82[2] = {};
    QVEXP_ENTRY(InvokeServerMethod7);
    QVEXP_ENTRY(GetCategories);
    QVEXP_ENTRY(OpenCategoryViews);
    QVEXP_ENTRY(CloseCategoryViews);
    QVEXP_ENTRY(GetServerVersion);
    QVEXP_ENTRY(ReservedOne1);
    QVEXP_ENTRY(ReservedZero3);
    QVEXP_ENTRY(SetCurrentResourceBase);
    QVEXP_ENTRY(RedrawCategoryView);
    QVEXP_ENTRY(CanAddMaterial);
    QVEXP_ENTRY(GetIndirectJobKindsOfExpense);
    QVEXP_ENTRY(GetJobKindIndirectNorms);
    QVEXP_ENTRY(GetAllIndirectJobKinds);
    QVEXP_ENTRY(GetBaseTree);
    QVEXP_ENTRY(GetFactorsKZ);
    QVEXP_ENTRY(GetJobKindBaseRecords);
    QVEXP_ENTRY(GetIndirectJobKindsOfResource);
    QVEXP_ENTRY(GetJobKindIndirectCorrections2);
    QVEXP_ENTRY(GetJobKindRecord);
    QVEXP_ENTRY(GetJobKindRecordsEx);
    QVEXP_ENTRY(GetCurrentBase);
    QVEXP_ENTRY(GetSelectionMat);
    QVEXP_ENTRY(RefreshCategoryViews);
    const EmptyEntry empty107[4] = {};
    QVEXP_ENTRY(GetJobKindBaseTexts0);
    QVEXP_ENTRY(GetJobKindBaseTexts1);
    QVEXP_ENTRY(AskRecalcQuantity2);
    QVEXP_ENTRY(GetCurrentBaseFactors);
    QVEXP_ENTRY(ChooseIndexingJobKind);
    QVEXP_ENTRY(ChooseIndirectJobKind);
    QVEXP_ENTRY(OpenTypedView);
    QVEXP_ENTRY(ShowTechParts);
    QVEXP_ENTRY(GetTechPartBases);
    QVEXP_ENTRY(GetJobKindIndirectCorrections);
    QVEXP_ENTRY(ShowTechPartsOfBase);
    const EmptyEntry empty122 = nullptr;
    QVEXP_ENTRY(GetBaseList);
    QVEXP_ENTRY(GetCurrentRateBaseMode);

    // The views are what the view operations leave open, not part of the table: those operations keep them
    // here although they reach the facade as every caller does, read-only.

    /// The open category views by their mode.
    mutable std::map<int, ComPtr<IUnknown>> m_mapViews;
    mutable std::list<ComPtr<IUnknown>> m_lstTechPartViews;
};

#undef QVEXP_ENTRY

/// The facade in use; never null. It is the process's one facade, unless a stand-in is in its place.
const CQVExpWrapperNew* GetWrapper();

/// Puts `standIn` in the place of the facade in use, or the process's one facade again for null, and answers
/// the facade it replaced. The tests' stand-in calls it, and puts the one before back when its test ends.
const CQVExpWrapperNew* ReplaceWrapper(const CQVExpWrapperNew* standIn);

} // namespace QVEXP
