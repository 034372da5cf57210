#include "damage/damaged_tables.h"

#include "damage/estimate_session.h"
#include "common/text.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/expense/line_kinds.h"
#include "master/expense/master_object.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/mtsn/mtsn_line_types.h"
#include "master/mtsn/regional_line_kinds.h"
#include "platform/class_factory.h"
#include "platform/com_object.h"
#include "tests/support/regional_master.h"

#include <string>

namespace damage {

namespace {

/// The registered table's lines whose figures come from others: totals, coefficients and the resources of
/// the rates.
bool IsDerived(int32_t kind)
{
    switch (kind) {
    case LT_TOTAL:
    case LT_BACK_TOTAL:
    case LT_SUBTOTAL:
    case LT_ADDITIONAL_SUM:
    case LT_FACTOR:
    case LT_RESOURCE:
    case LT_RESOURCE_BACK:
    case LT_MACHINE_RESOURCE:
    case LT_LABOUR_RESOURCE:
    case LT_MACHINIST_LABOUR_RESOURCE:
        return true;
    default:
        return false;
    }
}

/// The MTSN table's: those, and the rows that follow a rate and take their figures from it.
bool IsDerivedMtsn(int32_t kind)
{
    switch (kind) {
    case LT_COMPONENT:
    case LT_COST:
    case LT_PROFIT:
    case LT_EXP_TOTAL:
    case LT_COST_PROFIT:
        return true;
    default:
        return IsDerived(kind);
    }
}

std::wstring Number(double value)
{
    return std::to_wstring(value);
}

/// The regional table's: the MTSN table's, and the special lines, which take their figures from the rate
/// above.
bool IsDerivedRegional(int32_t kind)
{
    return (kind >= LT_SALARY_UNIVERSAL && kind <= LT_OTHERS) || IsDerivedMtsn(kind);
}

/// What the user entered in an MTSN line, whose cells the host shows empty: the code, name and quantity of a
/// rate or of a resource, the coefficients of a component and of an overhead or profit row. A rate's totals
/// come from its rows, so they are left out.
void ViewMtsnLine(IFormLine* line, LineView& view)
{
    view.totals.clear();
    if (const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line)) {
        view.record = {std::wstring(TextOf(rate->wcCode)), std::wstring(TextOf(rate->wcName)),
                       Number(rate->dblQuantity)};
        return;
    }
    if (const EXP_MATERIAL* material = FindExpMaterial(line))
        view.record = {std::wstring(TextOf(material->wcCode)), std::wstring(TextOf(material->wcName)),
                       Number(material->dblQuantity)};
    if (const COMPONENT_DATA* component = FindComponentData(line))
        view.record.insert(view.record.end(),
                           {Number(component->dblCorrection), Number(component->dblCommon)});
    if (const COST_PROFIT_DATA* row = FindSpecialLineData(line))
        view.record.push_back(Number(row->dblCoefficient));
}

template <class Master>
ComPtr<IClassFactory> InProcessFactory()
{
    return MakeCom<ClassFactory>([](IUnknown* outer, REFIID iid, void** result) {
        return CreateComInstance<CMasterObject<Master>>(outer, iid, result);
    });
}

} // namespace

std::vector<DamagedTable> DamagedTables(const devhost::ModuleDll& module)
{
    return {
        {.name = nullptr,
         .lineTypeBase = kLineTypeBase,
         .factory = module.Factory(),
         .build = &BuildSampleTable,
         .isDerived = &IsDerived,
         .coefficientFile = true},
        {.name = "MTSN",
         .lineTypeBase = kMtsnLineTypeBase,
         .factory = InProcessFactory<CExpenseMasterMTSNNew>(),
         .build = &BuildMtsnTable,
         .isDerived = &IsDerivedMtsn,
         .viewer = &ViewMtsnLine},
        {.name = "regional",
         .lineTypeBase = kMtsnLineTypeBase,
         .factory = InProcessFactory<CTestRegionalMaster>(),
         .build = &BuildRegionalTable,
         .isDerived = &IsDerivedRegional,
         .viewer = &ViewMtsnLine},
    };
}

} // namespace damage
