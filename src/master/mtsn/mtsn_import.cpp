// A rate that arrives from outside the table, by its code or from an exchange file, gets the rows of the MTSN
// rates; the rows of an imported rate take its coefficients.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_rows.h"
#include "platform/com_error.h"

#include <array>

namespace {

/// The products of an imported rate's coefficients: indexing, overhead, profit and all other types.
struct ImportedProducts
{
    EXPENSE_FACTOR indexing = Neutral();
    EXPENSE_FACTOR overhead = Neutral();
    EXPENSE_FACTOR profit = Neutral();
    EXPENSE_FACTOR others = Neutral();
    bool hasIndexing = false;
    bool hasOverhead = false;
    bool hasProfit = false;

    static EXPENSE_FACTOR Neutral()
    {
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        factor.dwFlags = LF_COMPONENT;
        return factor;
    }
};

/// Multiplies the first seven multipliers of a record into those of its product.
void Fold(EXPENSE_FACTOR& product, const EXPENSE_FACTOR& record, bool indexing)
{
    product.dblMachLC *= record.dblMachLC;
    product.dblDir *= record.dblDir;
    product.dblSal *= record.dblSal;
    product.dblMach *= record.dblMach;
    product.dblMat *= record.dblMat;
    product.dblLC *= record.dblLC;
    // An indexing record gives the machinists' wages the index of the workers'.
    product.dblMachSal *= indexing ? record.dblSal : record.dblMachSal;
}

ImportedProducts FoldCoefficients(ICoefficient* coefficients)
{
    ImportedProducts products;
    for (int32_t index = 0; coefficients && index < coefficients->GetCount(); ++index) {
        EXPENSE_FACTOR record{};
        if (FAILED(coefficients->GetFactor(index, &record)))
            continue;
        switch (record.iType) {
        case SI_INDEXING:
            Fold(products.indexing, record, true);
            products.hasIndexing = true;
            break;
        case SI_OVERHEAD:
            Fold(products.overhead, record, false);
            products.overhead.dwFlags |= LF_JOBKIND_INDICIAL | LF_FOT;
            products.hasOverhead = true;
            break;
        case SI_PROFIT:
            Fold(products.profit, record, false);
            products.profit.dwFlags |= LF_JOBKIND_INDICIAL | LF_FOT;
            products.hasProfit = true;
            break;
        default:
            Fold(products.others, record, false);
            break;
        }
    }
    return products;
}

/// The default record of a kind that the imported rate's list lacks.
void AddDefault(ICoefficient& coefficients, EXPENSE_FACTOR product, int type, const wchar_t* name,
                uint32_t flags)
{
    product.iType = type;
    product.dwFlags = flags;
    CopyText(product.wcName, WideView(name));
    coefficients.AddFactor(&product);
}

} // namespace

HRESULT CExpenseMasterMTSNNew::ReadXmlExpenseExtra(IFormLine* rateLine, IXMLDOMElement*, ISyncIdMap*)
{
    return ComBoundary([&] {
        const CLineTree& lines = Lines();
        const auto rateEntry = rateLine ? lines.Find(rateLine->GetLineID()) : lines.end();
        const SINGLE_EXPENSE* rate = GetLineExpenseRecord(rateLine);
        if (rateEntry == lines.end() || !rate)
            return E_FAIL;
        const bool withUnusedMaterials = GetMasterPropertyInt(this, Property::SumUnusedMaterials) != 0;
        const bool materialsWithFactors =
            GetMasterPropertyInt(this, Property::MaterialFactorInMaterialLine) != 0;
        const ComPtr<ICoefficient> coefficients = QueryCoefficientList(rateLine);
        ImportedProducts products = FoldCoefficients(coefficients.Get());
        if (coefficients) {
            const uint32_t indirect = LF_COMPONENT | LF_FOT | LF_JOBKIND_INDICIAL;
            if (!products.hasIndexing)
                AddDefault(*coefficients, products.indexing, SI_INDEXING, L"Индекс",
                           LF_COMPONENT | LF_JOBKIND_INDICIAL);
            if (!products.hasOverhead)
                AddDefault(*coefficients, products.overhead, SI_OVERHEAD, L"Накладные", indirect);
            if (!products.hasProfit)
                AddDefault(*coefficients, products.profit, SI_PROFIT, L"Плановые", indirect);
        }
        const auto following = std::next(rateEntry);
        const int32_t anchor = following == lines.end() ? -1 : following->id;
        const int32_t base = LineTypes().base;
        // A row that cannot be inserted fails the import of the rate's rows.
        auto insert = [&](int32_t kind, int32_t variant) {
            ComPtr<IFormLine> row = NewLine(this, anchor, {base + kind, 0, variant}, CreateMode::Prepared);
            if (!row)
                throw ECOMError(E_FAIL);
            return row;
        };
        for (int32_t variant = ComponentVariant::Salary; variant <= ComponentVariant::Materials; ++variant) {
            const ComPtr<IFormLine> row = insert(LT_COMPONENT, variant);
            COMPONENT_DATA* component = GetComponentData(row.Get());
            if (!component)
                throw ECOMError(E_FAIL);
            component->dblCommon = *MtsnRows::MultiplierOfComponent(products.indexing, variant);
            component->dblCorrection = *MtsnRows::MultiplierOfComponent(products.others, variant);
        }
        if (withUnusedMaterials && materialsWithFactors) {
            const int32_t rateId = rateLine->GetLineID();
            MtsnRows::ForEachLineAfter(*this, rateLine, [&](IFormLine* line, int32_t kind, int32_t) {
                // The materials of the rate, up to one of another rate.
                const EXP_MATERIAL* material = kind == LT_RESOURCE ? GetExpMaterial(line) : nullptr;
                if (material && material->liExpenceLineID != rateId)
                    return false;
                if (COMPONENT_DATA* component = material ? GetComponentData(line) : nullptr)
                    component->dblCommon = products.indexing.dblMat;
                return true;
            });
        }
        for (int32_t variant : {CostVariant::Workers, CostVariant::Machinists}) {
            for (const auto& [kind, product] : {std::pair{int32_t{LT_COST}, &products.overhead},
                                                std::pair{int32_t{LT_PROFIT}, &products.profit}}) {
                const ComPtr<IFormLine> row = insert(kind, variant);
                if (COST_PROFIT_DATA* block = GetSpecialLineData(row.Get()))
                    block->dblCoefficient =
                        variant == CostVariant::Workers ? product->dblSal : product->dblMachSal;
            }
        }
        if (rate->iLabourCount > 0) {
            const ComPtr<IFormLine> labour = insert(LT_LABOUR_RESOURCE, 0);
            if (COMPONENT_DATA* component = GetComponentData(labour.Get()))
                component->dblCorrection = products.others.dblLC;
        }
        insert(LT_EXP_TOTAL, 0);
        return S_OK;
    });
}

bool CExpenseMasterMTSNNew::FillExpenseLineFromCode(IFormLine* line, const wchar_t* code,
                                                    int32_t loaderNumber, int32_t* status, bool loaderByte,
                                                    const wchar_t* baseText, uint32_t flags)
{
    const bool filled = CExpenseMasterPI::FillExpenseLineFromCode(line, code, loaderNumber, status,
                                                                  loaderByte, baseText, flags);
    // A rate put in by its code gets its rows, unless it has them.
    if (filled && GetLineExpenseRecord(line) && !MtsnRows::HasRows(*this, line))
        AddRateSpecialLines(line);
    return filled;
}
