// Which "ProjectInstitutes" texts the table's lines keep: those of their quantity and unit-price cells.

#include "master/zevu/expense_tabrelon.h"

#include <optional>

namespace {

/// The cell a key stands for, by the kind of line.
struct InstituteCells
{
    int32_t whole;                    ///< Key -1.
    std::optional<int32_t> unitPrice; ///< Key 1.

    std::optional<int32_t> FieldOf(int32_t key) const
    {
        if (key == -1)
            return whole;
        if (key == 1)
            return unitPrice;
        return std::nullopt;
    }
};

constexpr InstituteCells kRateCells{4, std::nullopt};
constexpr InstituteCells kMaterialCells{7, 5};
constexpr InstituteCells kMachineCells{4, 5};

bool Store(CExpenseTabrelon& table, const InstituteCells& cells, int32_t lineId, int32_t key,
           std::string& text)
{
    const std::optional<int32_t> field = cells.FieldOf(key);
    return field && table.GetJobKindFieldText(*field, lineId, -1, text);
}

bool Take(CExpenseTabrelon& table, const InstituteCells& cells, int32_t lineId, int32_t key,
          const std::string& text)
{
    const std::optional<int32_t> field = cells.FieldOf(key);
    return field && table.SetLineFieldText(*field, lineId, -1, text);
}

} // namespace

bool CExpenseTabrelon::CanStoreExpenseInstitute(int32_t lineId, int32_t key, std::string& text)
{
    return Store(*this, kRateCells, lineId, key, text);
}

bool CExpenseTabrelon::CanStoreMaterialInstitute(int32_t lineId, int32_t key, std::string& text)
{
    return Store(*this, kMaterialCells, lineId, key, text);
}

bool CExpenseTabrelon::CanStoreMachineInstitute(int32_t lineId, int32_t key, std::string& text)
{
    return Store(*this, kMachineCells, lineId, key, text);
}

bool CExpenseTabrelon::CanStoreLoadUnloadInstitute(int32_t lineId, int32_t key, std::string& text)
{
    return Store(*this, kMaterialCells, lineId, key, text);
}

bool CExpenseTabrelon::CanStoreTransportInstitute(int32_t lineId, int32_t key, std::string& text)
{
    return Store(*this, kMaterialCells, lineId, key, text);
}

bool CExpenseTabrelon::SetExpenseInstitute(int32_t lineId, int32_t key, std::string text)
{
    return Take(*this, kRateCells, lineId, key, text);
}

bool CExpenseTabrelon::SetMaterialInstitute(int32_t lineId, int32_t key, std::string text)
{
    return Take(*this, kMaterialCells, lineId, key, text);
}

bool CExpenseTabrelon::SetMachineInstitute(int32_t lineId, int32_t key, std::string text)
{
    return Take(*this, kMachineCells, lineId, key, text);
}

bool CExpenseTabrelon::SetLoadUnloadInstitute(int32_t lineId, int32_t key, std::string text)
{
    return Take(*this, kMaterialCells, lineId, key, text);
}

bool CExpenseTabrelon::SetTransportInstitute(int32_t lineId, int32_t key, std::string text)
{
    return Take(*this, kMaterialCells, lineId, key, text);
}
