#pragma once

// The line objects of the 12MO form: a rate, the materials and machines of a rate, and a machine line. They
// follow the standard objects and differ in the resource mark of a rate's resources, in the index factors,
// which they take from the sub-rows that the form keeps under a rate, and in a rate total that leaves out
// the resources shown apart. Every record value comes from the rate's entry, never from the resource line.

#include "lineobjects/line_objects.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace lineobjects {

/// The sub-rows of the materials of a table's rates: its material and returnable-material resource lines, by
/// the rate line that owns them. They are gathered in one walk over the table when a material first asks for
/// its sub-row, and gathered again once the table's lines have changed; one walk of the host over the rates,
/// or over the materials of one rate, shares them with every object it hands out.
class CMaterialSubRows
{
public:
    explicit CMaterialSubRows(ComPtr<IExpenseMaster> model) : m_model(std::move(model)) {}

    /// The common coefficient of the first sub-row below the rate line that the rate owns and that has the
    /// material's code, name and unit; 1.0 when there is none or it has no component.
    double CommonFactorOf(IFormLine* rateLine, const EXPENSE_MATERIAL& material);

private:
    struct Row
    {
        std::size_t position;
        ComPtr<IFormLine> line;
    };

    /// Gathers the rows when none are gathered or the table's lines are no longer those they came from.
    void Refresh();

    ComPtr<IExpenseMaster> m_model;
    /// The snapshot of the lines that the rows were gathered from.
    ComPtr<IEnumLines> m_gatheredFrom;
    std::unordered_map<int32_t, std::vector<Row>> m_rowsByOwner;
    std::unordered_map<int32_t, std::size_t> m_ratePositions;
};

using SharedSubRows = std::shared_ptr<CMaterialSubRows>;

/// A rate of the 12MO form.
class CSingleExpense12MO final : public CSingleExpense
{
public:
    /// `subRows`: those of the walk over the rates that makes the object; without them each enumeration of
    /// the rate's materials has its own.
    CSingleExpense12MO(ComPtr<IExpenseMaster> model, ComPtr<IFormLine> line, SharedSubRows subRows = nullptr)
        : CSingleExpense(std::move(model), std::move(line)), m_subRows(std::move(subRows))
    {
    }

    /// The direct total less the resources shown apart under the rate.
    HRESULT STDMETHODCALLTYPE GetTotal(double* total) override;
    HRESULT STDMETHODCALLTYPE EnumMaterials(IEnumExpMaterials** materials) override;
    HRESULT STDMETHODCALLTYPE EnumMachines(IEnumExpMachines** machines) override;

    /// GetTotal as a plain value, 0.0 when it fails.
    double GetTotalValue();

protected:
    /// The unit values as stored: the 12MO form shows no price-index view.
    double UnitValue(double SINGLE_EXPENSE::*field) override;

private:
    SharedSubRows m_subRows;
};

/// One material of a 12MO rate.
class CExpMaterial12MO final : public CExpMaterial
{
public:
    /// `subRows`: those of the walk that makes the object; without them it gathers its own.
    CExpMaterial12MO(ComPtr<IFormLine> rateLine, int index, bool apply, bool neverAccounted,
                     ComPtr<IExpenseMaster> model, ComPtr<IExternalPartCalculator> calculator,
                     SharedSubRows subRows = nullptr);

    HRESULT STDMETHODCALLTYPE CreateSyncId(int kind) override;
    /// The entry's price times its norm.
    HRESULT STDMETHODCALLTYPE GetTotal(double* total) override;
    int STDMETHODCALLTYPE Reserved26() override;
    HRESULT STDMETHODCALLTYPE MarkOldDBID(int mark) override;
    HRESULT STDMETHODCALLTYPE GetCalcQuantity(double* quantity) override;
    /// The calculated price; the factor is not applied.
    HRESULT STDMETHODCALLTYPE GetCalcPrice(double* price, double factor) override;
    /// 0.0 while the master keeps the rates' direct totals whole (property 311).
    HRESULT STDMETHODCALLTYPE GetCalcTotal(double* total, double factor) override;
    HRESULT STDMETHODCALLTYPE ApplyIndexFactors(double* value) override;

private:
    /// The common coefficient of the material's sub-row: the first material or returnable-material resource
    /// line below the rate, to the end of the table, that the rate owns and that has the material's code,
    /// name and unit; 1.0 without one.
    double SubRowFactor();

    SharedSubRows m_subRows;
};

/// One machine of a 12MO rate. A machine marked 1 or 2 may have a sub-row under the rate whose common
/// coefficient is its index factor; the sub-row is looked for once, when the object is made.
class CExpMachine12MO final : public CExpMachine
{
public:
    CExpMachine12MO(ComPtr<IFormLine> rateLine, int index, ComPtr<IExpenseMaster> model,
                    ComPtr<IExternalPartCalculator> calculator);

    HRESULT STDMETHODCALLTYPE CreateSyncId(int) override { return E_NOTIMPL; }
    int STDMETHODCALLTYPE GetSyncIdKind() override { return 3; }
    int STDMETHODCALLTYPE Reserved26() override;
    HRESULT STDMETHODCALLTYPE MarkOldDBID(int mark) override;
    int STDMETHODCALLTYPE GetPos() override;
    HRESULT STDMETHODCALLTYPE GetCalcQuantity(double* quantity) override;
    HRESULT STDMETHODCALLTYPE GetCalcPrice(double* price, double factor) override;
    HRESULT STDMETHODCALLTYPE GetCalcTotal(double* total, double factor) override;
    HRESULT STDMETHODCALLTYPE ApplyIndexFactors(double* value) override;

private:
    /// The walk ends at the first line that ends a rate's block, or at the first machine resource line
    /// marked neither 1 nor 2.
    void FindSubRow();
    /// The mark's record: the rate's entry, or a machine resource line's own record.
    int* MarkedWord();

    bool m_subRowFound = false;
    double m_subRowFactor = 1.0;
};

/// A machine line of the 12MO form.
class CExpMachineLine12MO final : public CExpMachineLine
{
public:
    using CExpMachineLine::CExpMachineLine;

    int STDMETHODCALLTYPE GetLineID() override { return m_line ? m_line->GetLineID() : -1; }
    /// Empty texts, not errors, without a record.
    HRESULT STDMETHODCALLTYPE GetCode(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetName(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetUnit(IHostText** text) override;
    int STDMETHODCALLTYPE GetPos() override { return Record().ValueOr(&EXP_MACHINE2::iPos, -1); }
    HRESULT STDMETHODCALLTYPE GetCalcQuantity(double* quantity) override { return GetQuantity(quantity); }
    HRESULT STDMETHODCALLTYPE GetCalcPrice(double* price, double) override { return GetPrice(price); }
    HRESULT STDMETHODCALLTYPE GetCalcTotal(double* total, double) override { return GetTotal(total); }
    HRESULT STDMETHODCALLTYPE ApplyIndexFactors(double* value) override;
    /// Also brings the machine's component up to its price and coefficients.
    HRESULT STDMETHODCALLTYPE SetMachSalary(double salary) override;

    int ExtraFlag() const { return 1; }
};

/// The enumerators of the 12MO form and of the MTSN master.
HRESULT CreateRateEnumerator12MO(IExpenseMaster* model, IEnumExpenses** enumerator);
HRESULT CreateMaterialEnumerator12MO(IExpenseMaster* model, IEnumExpMaterials** enumerator);
/// `ratesOnly` leaves the machine lines out.
HRESULT CreateMachineEnumerator12MO(IExpenseMaster* model, bool ratesOnly, IEnumExpMachines** enumerator);

} // namespace lineobjects
