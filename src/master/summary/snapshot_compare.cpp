#include "master/summary/snapshot_compare.h"

#include "common/host_records.h"
#include "common/text.h"
#include "host/expense_factor.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/summary/line_snapshot.h"

#include <cstring>
#include <vector>

namespace {

bool SameText(WideView a, WideView b)
{
    return std::wstring_view(a) == std::wstring_view(b);
}

/// The records of a list in order, without those left out; a record whose read fails is passed over.
std::vector<EXPENSE_FACTOR> ReadFactors(ICoefficient& list, bool skipBaseIndirect)
{
    std::vector<EXPENSE_FACTOR> factors = ReadLineFactors(list);
    if (skipBaseIndirect)
        std::erase_if(factors,
                      [](const EXPENSE_FACTOR& factor) { return IsBaseIndirectFactorType(factor.iType); });
    return factors;
}

bool SameFactorRecords(const std::vector<EXPENSE_FACTOR>& a, const std::vector<EXPENSE_FACTOR>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!AreFactorRecordsEqual(a[i], b[i]))
            return false;
    return true;
}

} // namespace

bool IsBaseIndirectFactorType(int type)
{
    switch (type) {
    case SI_OVERHEAD_BASE:
    case SI_PROFIT_BASE:
    case SI_MACH_SALARY_OVERHEAD_BASE:
    case SI_MACH_SALARY_PROFIT_BASE:
    case SI_OVERHEAD_BASE_CORRECTION:
    case SI_PROFIT_BASE_CORRECTION:
    case SI_MACH_SALARY_OVERHEAD_BASE_CORRECTION:
    case SI_MACH_SALARY_PROFIT_BASE_CORRECTION:
        return true;
    default:
        return false;
    }
}

bool AreFactorListsEqualIgnoringTypes(ICoefficient* a, ICoefficient* b, bool allTypes)
{
    if (!a || !b)
        return false;
    return SameFactorRecords(ReadFactors(*a, false), ReadFactors(*b, !allTypes));
}

std::string NormaliseName(WideView name, bool exact)
{
    static constexpr char kBlanks[] = " \t\r\n\v\f";
    std::string text = ToCp1251(name);
    const auto trim = [&] {
        const std::size_t last = text.find_last_not_of(kBlanks);
        if (last == std::string::npos) {
            text.clear();
            return;
        }
        text.erase(last + 1);
        text.erase(0, text.find_first_not_of(kBlanks));
    };
    trim();
    if (!exact && !text.empty() && text.find(')') == text.size() - 1) {
        const std::size_t open = text.find('(');
        if (open != std::string::npos) {
            text.erase(open);
            trim();
        }
    }
    return text;
}

DefectExpCodeAndNameCompare2::DefectExpCodeAndNameCompare2(int32_t definer, const JOBKIND_RECORD& indexing,
                                                           const JOBKIND_RECORD& indirect, int kind,
                                                           bool exactNames)
    : m_definer(definer), m_indexing(indexing), m_indirect(indirect), m_kind(kind), m_exactNames(exactNames)
{
}

DefectExpCodeAndNameCompare2::DefectExpCodeAndNameCompare2(const SINGLE_EXPENSE& rate,
                                                           ICoefficient* coefficients, int32_t definer,
                                                           bool compareCoefficients, bool allTypes,
                                                           const JOBKIND_RECORD& indexing,
                                                           const JOBKIND_RECORD& indirect, int kind,
                                                           uint32_t calcFlags, bool exactNames)
    : DefectExpCodeAndNameCompare2(definer, indexing, indirect, kind, exactNames)
{
    m_rate = rate;
    m_coefficients = coefficients;
    m_compareCoefficients = compareCoefficients;
    m_allTypes = allTypes;
    m_calcFlags = calcFlags;
}

DefectExpCodeAndNameCompare2::DefectExpCodeAndNameCompare2(const EXP_MATERIAL2& material, int32_t definer,
                                                           const JOBKIND_RECORD& indexing,
                                                           const JOBKIND_RECORD& indirect, int kind,
                                                           bool exactNames)
    : DefectExpCodeAndNameCompare2(definer, indexing, indirect, kind, exactNames)
{
    m_material = material;
}

DefectExpCodeAndNameCompare2::DefectExpCodeAndNameCompare2(const EXP_MACHINE2& machine, int32_t definer,
                                                           const JOBKIND_RECORD& indexing,
                                                           const JOBKIND_RECORD& indirect, int kind,
                                                           bool exactNames)
    : DefectExpCodeAndNameCompare2(definer, indexing, indirect, kind, exactNames)
{
    m_machine = machine;
}

std::wstring DefectExpCodeAndNameCompare2::Code() const
{
    switch (m_kind) {
    case DerivedKind::Rate:
        return std::wstring(TextOf(m_rate.wcCode));
    case DerivedKind::Machine:
        return std::wstring(TextOf(m_machine.wcCode));
    default:
        return std::wstring(TextOf(m_material.wcCode));
    }
}

bool DefectExpCodeAndNameCompare2::SameResource(WideView code, WideView name, WideView unit,
                                                WideView itemCode, WideView itemName, WideView itemUnit) const
{
    return SameText(code, itemCode) && SameText(unit, itemUnit) &&
           NormaliseName(name, m_exactNames) == NormaliseName(itemName, m_exactNames);
}

bool DefectExpCodeAndNameCompare2::SameCoefficients(ICoefficient* other) const
{
    if (!m_coefficients || !other)
        return false;
    return SameFactorRecords(ReadFactors(*m_coefficients.Get(), !m_allTypes),
                             ReadFactors(*other, !m_allTypes));
}

bool DefectExpCodeAndNameCompare2::operator()(const DERIVED_LIST_ITEM& item) const
{
    if (item.kind != m_kind || !item.data || m_kind > DerivedKind::Transport || m_kind < 0)
        return false;
    const bool sameJobKinds = item.indexing.iID == m_indexing.iID && item.indirect.iID == m_indirect.iID;
    if (m_kind == DerivedKind::Rate) {
        if (item.data->iType != RecordType::Expense)
            return false;
        const SINGLE_EXPENSE& rate = item.data->Expense;
        if (!SameResource(m_rate.wcCode, m_rate.wcName, m_rate.wcUnit, rate.wcCode, rate.wcName,
                          rate.wcUnit) ||
            !sameJobKinds)
            return false;
        if (!m_compareCoefficients)
            return true;
        constexpr uint32_t kComparedFlags = LineFlag::InTotal | LineFlag::OwnCorrections;
        return (item.lineCalcFlags & kComparedFlags) == (m_calcFlags & kComparedFlags) &&
               item.definer == m_definer && SameCoefficients(item.coefficients.Get());
    }
    if (m_kind == DerivedKind::Machine) {
        const auto* machine =
            static_cast<const EXP_MACHINE2*>(BlockRecordOf(item.data.get(), sizeof(EXP_MACHINE2)));
        return machine &&
               SameResource(m_machine.wcCode, m_machine.wcName, m_machine.wcUnit, machine->wcCode,
                            machine->wcName, machine->wcUnit) &&
               item.definer == m_definer && sameJobKinds;
    }
    const auto* material =
        static_cast<const EXP_MATERIAL2*>(BlockRecordOf(item.data.get(), sizeof(EXP_MATERIAL2)));
    return material &&
           SameResource(m_material.wcCode, m_material.wcName, m_material.wcUnit, material->wcCode,
                        material->wcName, material->wcUnit) &&
           item.definer == m_definer && sameJobKinds;
}

bool IsFormOfType::operator()(int32_t formId) const
{
    if (!m_document)
        return false;
    ComPtr<IHostForm> form;
    if (FAILED(m_document->GetDocumentForm(formId, form.Put())) || !form)
        return false;
    GUID type{};
    if (FAILED(form->GetFormType(&type)))
        type = GUID{};
    return std::memcmp(&type, &m_type, sizeof type) == 0;
}
