// The special lines of a regional rate as a new one receives them: each stands for one figure of the rate
// above it, read from its unit values or from the first resource of the rate that carries the figure.

#include "common/host_records.h"
#include "common/text.h"
#include "master/expense/line_kinds.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/msk_line_calc.h"
#include "master/regional/msk_special_lines.h"

#include <cstring>
#include <cwchar>
#include <span>

namespace {

/// The rate line nearest above a line; null when there is none.
ComPtr<IFormLine> RateAbove(CExpenseMasterMsk& master, IFormLine* line)
{
    ComPtr<IFormLine> rate;
    if (FAILED(master.FindLine(line, master.LineTypes().base + LT_EXPENSE, rate.Put())))
        return {};
    return rate;
}

bool SameCode(const wchar_t* code, const wchar_t* marker)
{
    return std::wcscmp(code, marker) == 0;
}

/// Whether a resource of the rate is the one a special line stands for.
bool Matches(const SpecialLineSource& source, const EXPENSE_MATERIAL& resource, bool machine)
{
    if (machine != (source.list == SpecialLineSource::List::Machines))
        return false;
    if (source.code)
        return SameCode(resource.wcCode, source.code);
    return resource.fUsed == source.usage;
}

/// The first resource of the rate that the special line stands for, as a material record with the
/// resource's consumption as its price; false, with the record zero, when the rate has none.
bool FindSource(const SINGLE_EXPENSE& rate, const SpecialLineSource& source, EXP_MATERIAL& record)
{
    if (source.list == SpecialLineSource::List::Materials) {
        for (const _EXTENDED_DATA& entry :
             std::span(rate.pMaterials, rate.pMaterials ? rate.iMaterialCount : 0))
            if (entry.iType == RecordType::Material && Matches(source, entry.Material, false)) {
                static_cast<EXPENSE_MATERIAL&>(record) = entry.Material;
                record.dblPrice = entry.Material.dblRate;
                return true;
            }
        return false;
    }
    if (source.list == SpecialLineSource::List::Machines) {
        for (const _EXTENDED_DATA& entry :
             std::span(rate.pMachines, rate.pMachines ? rate.iMachineCount : 0)) {
            if (entry.iType != RecordType::Machine || !SameCode(entry.Machine.wcCode, source.code))
                continue;
            const EXPENSE_MACHINE& machine = entry.Machine;
            record.iOldDBID = machine.iOldDBID;
            std::memcpy(record.wcCode, machine.wcCode, sizeof record.wcCode);
            std::memcpy(record.wcName, machine.wcName, sizeof record.wcName);
            std::memcpy(record.wcUnit, machine.wcUnit, sizeof record.wcUnit);
            record.iPos = machine.iPos;
            record.dblRate = machine.dblRate;
            record.dblPrice = machine.dblRate;
            record.fUsed = 0;
            return true;
        }
    }
    return false;
}

} // namespace

bool CExpenseMasterMsk::FillSpecialLine(IFormLine* line, const SpecialLineKind& special)
{
    if (!line)
        return false;
    const ComPtr<IFormLine> rateLine = RateAbove(*this, line);
    const SINGLE_EXPENSE* rate = rateLine ? GetLineExpenseRecord(rateLine.Get()) : nullptr;
    if (!rate)
        return false;
    int32_t definer = 0;
    rateLine->GetDefiner(&definer);

    EXP_MATERIAL material;
    std::memset(&material, 0, sizeof material);
    FindSource(*rate, special.source, material);
    material.iOldDBID = -line->GetLineID();
    material.liExpenceLineID = rateLine->GetLineID();
    CopyText(material.wcName, WideView(special.caption));
    if (!special.keepsPosition)
        material.iPos = 0;

    if (special.component == SpecialLineKind::Component::None) {
        SetLineBlocks(line, {BlockOf(material)});
    } else {
        const double* price = special.component == SpecialLineKind::Component::Salary     ? &rate->dblSalary
                              : special.component == SpecialLineKind::Component::Machines ? &rate->dblMachines
                                                                                          : nullptr;
        const COMPONENT_DATA component =
            price ? MakeComponentData(*price, *price, special.caption) : MakeComponentData(0.0);
        SetLineBlocks(line, {BlockOf(material), BlockOf(component)});
    }
    line->SetDefiner(definer);
    return true;
}

bool CExpenseMasterMsk::AddSalaryWithOverheadRow(IFormLine* line)
{
    return FillSpecialLine(line, SpecialLines::kSalaryUniversal);
}

bool CExpenseMasterMsk::AddMachinesWithOverheadRow(IFormLine* line)
{
    return FillSpecialLine(line, SpecialLines::kMachinesUniversal);
}

bool CExpenseMasterMsk::AddSoilVolumeRow(IFormLine* line)
{
    return FillSpecialLine(line, SpecialLines::kSoilVolume);
}

bool CExpenseMasterMsk::AddDebrisMassRow(IFormLine* line)
{
    return FillSpecialLine(line, SpecialLines::kDebrisMass);
}

bool CExpenseMasterMsk::AddOtherMaterialsRow(IFormLine* line)
{
    return FillSpecialLine(line, SpecialLines::kOtherMaterials);
}

bool CExpenseMasterMsk::AddOtherMachinesRow(IFormLine* line)
{
    return FillSpecialLine(line, SpecialLines::kOtherMachines);
}

bool CExpenseMasterMsk::AddEquipmentMassRow(IFormLine* line)
{
    return FillSpecialLine(line, SpecialLines::kEquipmentMass);
}

bool CExpenseMasterMsk::AddOthersRow(IFormLine* line)
{
    return FillSpecialLine(line, SpecialLines::kOthers);
}

int32_t CExpenseMasterMsk::CalcMassOrVolumeLineMsk(IFormLine* line, CMskLineCalc* rate, CKeyedTotals*)
{
    if (!line || !rate || !rate->IsBound())
        return 0;
    EXP_MATERIAL* material = GetLineExpMaterial(line);
    if (!material)
        return 0;
    const SINGLE_EXPENSE* record = rate->Rate();
    for (const _EXTENDED_DATA& entry :
         std::span(record->pMaterials, record->pMaterials ? record->iMaterialCount : 0)) {
        if (entry.iType != RecordType::Material || entry.Material.iPos != material->iPos)
            continue;
        material->dblPrice = entry.Material.dblRate;
        std::memcpy(material->wcUnit, entry.Material.wcUnit, sizeof material->wcUnit);
        std::memcpy(material->wcName, entry.Material.wcName, sizeof material->wcName);
        TerminateText(material->wcUnit);
        TerminateText(material->wcName);
        break;
    }
    material->dblQuantity = rate->GetQuantity();
    material->dblTotal = RoundMoney(material->dblQuantity * material->dblPrice);
    return 1;
}
