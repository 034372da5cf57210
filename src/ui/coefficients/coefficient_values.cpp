#include "ui/coefficients/coefficient_values.h"

#include "ui/coefficients/coeff_capabilities.h"
#include "ui/coefficients/coefficient_ids.h"
#include "ui/coefficients/coefficient_kinds.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr std::uint8_t kUndetermined = 0xFF;

/// The kinds whose old records keep their one value in К although they apply per component.
bool IsSpecialKind(int kind)
{
    return IsOneOf(kind, {SI_OVERHEAD, SI_PROFIT, SI_REGIONAL, SI_OVERHEAD_BASE, SI_PROFIT_BASE});
}

bool Has(const EXPENSE_FACTOR& factor, std::uint32_t flag)
{
    return (factor.dwFlags & flag) != 0;
}

/// One value, per component, or by the flags when the record leaves it undetermined.
int ModeOf(const EXPENSE_FACTOR& factor)
{
    if (factor.fSingle == 1)
        return 0;
    if (factor.fSingle == kUndetermined)
        return Has(factor, LF_DIRECT) ? 0 : 1;
    return 1;
}

/// Reads the edits into the multipliers; sets the percent form when any of them was typed in it.
void ReadValues(const FACTOR_VALUES& values, EXPENSE_FACTOR& factor,
                std::initializer_list<std::pair<int, double EXPENSE_FACTOR::*>> edits)
{
    bool percent = false;
    for (const auto& [id, multiplier] : edits) {
        const auto text = values.texts.find(id);
        percent |= ParseFactorValue(text != values.texts.end() ? text->second : std::string(),
                                    &(factor.*multiplier));
    }
    factor.dwFlags = percent ? factor.dwFlags | LF_PERCENT : factor.dwFlags & ~LF_PERCENT;
}

void SetFlag(EXPENSE_FACTOR& factor, std::uint32_t flag, bool set)
{
    factor.dwFlags = set ? factor.dwFlags | flag : factor.dwFlags & ~flag;
}

bool Checked(const FACTOR_VALUES& values, int id)
{
    const auto found = values.checks.find(id);
    return found != values.checks.end() && found->second;
}

} // namespace

CNoneValues::CNoneValues()
    : CCoeffValueEditor({.templateId = IDD_COEFF_NONE,
                         .modeButtons = {IDC_COEFF_SINGLE, IDC_COEFF_PER_COMPONENT},
                         .valueEdits = {IDC_COEFF_K, IDC_COEFF_KZP, IDC_COEFF_KEMM, IDC_COEFF_KZPM,
                                        IDC_COEFF_KMAT, IDC_COEFF_KTZT, IDC_COEFF_KTZTM},
                         .checkBoxes = {IDC_COEFF_NO_MACH_SALARY, IDC_COEFF_WITH_DEFINER},
                         .linkingEdits = {IDC_COEFF_KEMM, IDC_COEFF_KZPM, IDC_COEFF_KZP},
                         .optionBoxes = {IDC_COEFF_WITH_DEFINER},
                         .definerEdit = IDC_COEFF_DEFINER})
{
}

void CNoneValues::Load(const EXPENSE_FACTOR& factor, int kind)
{
    m_type = factor.iType;
    values = {};
    values.mode = ModeOf(factor);
    const bool percent = Has(factor, LF_PERCENT);
    const auto own = [&](double value) { return FormatFactorValue(value, percent); };
    const std::string one = FormatFactorValue(1.0, percent);
    std::string k = own(factor.dblDir), kzp = own(factor.dblSal), kemm = own(factor.dblMach),
                kzpm = own(factor.dblMachSal), kmat = own(factor.dblMat), ktzt = own(factor.dblLC),
                ktztm = own(factor.dblMachLC);
    const bool oldComponents = factor.fSingle == kUndetermined && values.mode == 1 && IsSpecialKind(kind);
    if (oldComponents && m_type == SI_WINTER_MATERIAL) {
        kmat = k;
        k = kzp = kemm = kzpm = ktzt = ktztm = one;
    } else if (oldComponents) {
        kzp = kzpm = k;
        kmat = m_type == SI_TIGHTNESS ? FormatFactorValue(0.0, percent) : one;
        k = kemm = ktzt = ktztm = one;
    } else if (m_type == SI_WINTER) {
        kmat = one;
    } else if (m_type == SI_WINTER_MATERIAL) {
        k = kzp = kemm = kzpm = ktzt = ktztm = one;
    } else if (m_type == SI_TIGHTNESS) {
        kmat = FormatFactorValue(0.0, percent);
    }
    values.texts = {{IDC_COEFF_K, k},        {IDC_COEFF_KZP, kzp},   {IDC_COEFF_KEMM, kemm},
                    {IDC_COEFF_KZPM, kzpm},  {IDC_COEFF_KMAT, kmat}, {IDC_COEFF_KTZT, ktzt},
                    {IDC_COEFF_KTZTM, ktztm}};
    values.checks[IDC_COEFF_NO_MACH_SALARY] = Has(factor, LF_MACHINE_WITHOUT_MACHSALARY);
    const bool withDefiner = factor.fSingle == 2 && m_type == SI_NONE;
    values.checks[IDC_COEFF_WITH_DEFINER] = withDefiner;
    if (withDefiner)
        values.mode = 1;
    values.definer = factor.iDefiner;
}

void CNoneValues::Save(EXPENSE_FACTOR& factor, double value)
{
    if (values.mode == 1) {
        factor.fSingle = Checked(values, IDC_COEFF_WITH_DEFINER) ? 2 : 0;
        factor.dwFlags = LF_COMPONENT;
    } else if (values.mode == 0) {
        factor.fSingle = 1;
        factor.dwFlags = LF_DIRECT;
    }
    factor.iDefiner = values.definer;
    ReadValues(values, factor,
               {{IDC_COEFF_KZP, &EXPENSE_FACTOR::dblSal},
                {IDC_COEFF_KZPM, &EXPENSE_FACTOR::dblMachSal},
                {IDC_COEFF_KEMM, &EXPENSE_FACTOR::dblMach},
                {IDC_COEFF_KMAT, &EXPENSE_FACTOR::dblMat},
                {IDC_COEFF_KTZT, &EXPENSE_FACTOR::dblLC},
                {IDC_COEFF_K, &EXPENSE_FACTOR::dblDir},
                {IDC_COEFF_KTZTM, &EXPENSE_FACTOR::dblMachLC}});
    SetFlag(factor, LF_MACHINE_WITHOUT_MACHSALARY, Checked(values, IDC_COEFF_NO_MACH_SALARY));
    factor.dblMat2 = value;
}

std::map<int, bool> CNoneValues::Enabled(int capabilities) const
{
    std::map<int, bool> enabled;
    if (values.mode == 0 || values.mode == 1) {
        const bool components = values.mode == 1;
        enabled[IDC_COEFF_K] = !components;
        for (int id : {IDC_COEFF_KZP, IDC_COEFF_KEMM, IDC_COEFF_KZPM, IDC_COEFF_KTZT, IDC_COEFF_KTZTM,
                       IDC_COEFF_NO_MACH_SALARY})
            enabled[id] = components && m_type != SI_WINTER_MATERIAL;
        enabled[IDC_COEFF_KMAT] = components && m_type != SI_TIGHTNESS && m_type != SI_WINTER;
        enabled[IDC_COEFF_WITH_DEFINER] = components && m_type == SI_NONE;
        enabled[IDC_COEFF_DEFINER] =
            components && Checked(values, IDC_COEFF_WITH_DEFINER) && m_type == SI_NONE;
    }
    enabled[IDC_COEFF_SINGLE] = enabled[IDC_COEFF_PER_COMPONENT] =
        (capabilities & CoeffCapability::ComponentMode) != 0;
    return enabled;
}

std::vector<int> CNoneValues::LinkedEdits(int id) const
{
    if (m_type != SI_NONE && m_type != SI_TIGHTNESS && m_type != SI_TECH_UNIT)
        return {};
    switch (id) {
    case IDC_COEFF_KEMM:
        return {IDC_COEFF_KZPM, IDC_COEFF_KTZTM};
    case IDC_COEFF_KZPM:
        return {IDC_COEFF_KTZTM};
    case IDC_COEFF_KZP:
        return {IDC_COEFF_KTZT};
    default:
        return {};
    }
}

CIndexValues::CIndexValues()
    : CCoeffValueEditor({.templateId = IDD_COEFF_INDEX,
                         .modeButtons = {IDC_COEFF_SINGLE, IDC_COEFF_PER_COMPONENT},
                         .valueEdits = {IDC_COEFF_K, IDC_COEFF_KZP, IDC_COEFF_KEMM, IDC_COEFF_KMAT},
                         .checkBoxes = {IDC_COEFF_NO_MACH_SALARY}})
{
}

void CIndexValues::Load(const EXPENSE_FACTOR& factor, int kind)
{
    values = {};
    if (factor.fSingle == kUndetermined)
        values.mode = Has(factor, LF_DIRECT) ? 0 : 1;
    else
        values.mode = !Has(factor, LF_DIRECT) && Has(factor, LF_COMPONENT) ? 1 : 0;
    const bool percent = Has(factor, LF_PERCENT);
    const auto own = [&](double value) { return FormatFactorValue(value, percent); };
    if (IsSpecialKind(kind) && values.mode == 1) {
        const std::string one = own(1.0);
        values.texts = {{IDC_COEFF_K, one},
                        {IDC_COEFF_KZP, own(factor.dblDir)},
                        {IDC_COEFF_KMAT, one},
                        {IDC_COEFF_KEMM, one}};
    } else {
        values.texts = {{IDC_COEFF_K, own(factor.dblDir)},
                        {IDC_COEFF_KZP, own(factor.dblSal)},
                        {IDC_COEFF_KMAT, own(factor.dblMat)},
                        {IDC_COEFF_KEMM, own(factor.dblMach)}};
    }
    values.checks[IDC_COEFF_NO_MACH_SALARY] = Has(factor, LF_MACHINE_WITHOUT_MACHSALARY);
}

void CIndexValues::Save(EXPENSE_FACTOR& factor, double value)
{
    if (values.mode == 0 || values.mode == 1) {
        factor.dwFlags =
            (factor.dwFlags & LF_JOBKIND_INDICIAL) | (values.mode == 0 ? LF_DIRECT : LF_COMPONENT);
        factor.fSingle = values.mode == 0 ? 1 : 0;
    }
    ReadValues(values, factor,
               {{IDC_COEFF_K, &EXPENSE_FACTOR::dblDir},
                {IDC_COEFF_KZP, &EXPENSE_FACTOR::dblSal},
                {IDC_COEFF_KMAT, &EXPENSE_FACTOR::dblMat},
                {IDC_COEFF_KEMM, &EXPENSE_FACTOR::dblMach}});
    SetFlag(factor, LF_MACHINE_WITHOUT_MACHSALARY, Checked(values, IDC_COEFF_NO_MACH_SALARY));
    factor.dblLC = factor.dblMachLC = factor.dblMat2 = value;
    factor.dblMachSal = factor.dblSal;
}

std::map<int, bool> CIndexValues::Enabled(int capabilities) const
{
    std::map<int, bool> enabled;
    if (values.mode == 0 || values.mode == 1) {
        enabled[IDC_COEFF_K] = values.mode == 0;
        for (int id : {IDC_COEFF_KZP, IDC_COEFF_KEMM, IDC_COEFF_KMAT, IDC_COEFF_NO_MACH_SALARY})
            enabled[id] = values.mode == 1;
    }
    enabled[IDC_COEFF_SINGLE] = enabled[IDC_COEFF_PER_COMPONENT] =
        (capabilities & CoeffCapability::IndexMode) != 0;
    return enabled;
}

CTerritorialValues::CTerritorialValues()
    : CCoeffValueEditor({.templateId = IDD_COEFF_TERRITORIAL,
                         .modeButtons = {IDC_TER_SINGLE, IDC_TER_PER_COMPONENT},
                         .valueEdits = {IDC_TER_K, IDC_TER_KZP, IDC_TER_KEMM, IDC_TER_KZPM, IDC_TER_KMAT},
                         .checkBoxes = {IDC_TER_NO_MACH_SALARY},
                         .linkingEdits = {IDC_TER_KEMM}})
{
}

void CTerritorialValues::Load(const EXPENSE_FACTOR& factor, int kind)
{
    values = {};
    values.mode = ModeOf(factor);
    const bool percent = Has(factor, LF_PERCENT);
    const auto own = [&](double value) { return FormatFactorValue(value, percent); };
    if (factor.fSingle == kUndetermined && values.mode == 1 && IsSpecialKind(kind)) {
        const std::string one = own(1.0);
        values.texts = {{IDC_TER_K, one},
                        {IDC_TER_KZP, own(factor.dblDir)},
                        {IDC_TER_KEMM, one},
                        {IDC_TER_KZPM, own(factor.dblDir)},
                        {IDC_TER_KMAT, one}};
    } else {
        values.texts = {{IDC_TER_K, own(factor.dblDir)},
                        {IDC_TER_KZP, own(factor.dblSal)},
                        {IDC_TER_KEMM, own(factor.dblMach)},
                        {IDC_TER_KZPM, own(factor.dblMachSal)},
                        {IDC_TER_KMAT, own(factor.dblMat)}};
    }
    values.checks[IDC_TER_NO_MACH_SALARY] = Has(factor, LF_MACHINE_WITHOUT_MACHSALARY);
}

void CTerritorialValues::Save(EXPENSE_FACTOR& factor, double value)
{
    if (values.mode == 1) {
        factor.fSingle = 0;
        factor.dwFlags = LF_COMPONENT;
    } else if (values.mode == 0) {
        factor.fSingle = 1;
        factor.dwFlags = LF_DIRECT;
    }
    factor.iDefiner = 0;
    ReadValues(values, factor,
               {{IDC_TER_KZP, &EXPENSE_FACTOR::dblSal},
                {IDC_TER_KZPM, &EXPENSE_FACTOR::dblMachSal},
                {IDC_TER_KEMM, &EXPENSE_FACTOR::dblMach},
                {IDC_TER_KMAT, &EXPENSE_FACTOR::dblMat},
                {IDC_TER_K, &EXPENSE_FACTOR::dblDir}});
    SetFlag(factor, LF_MACHINE_WITHOUT_MACHSALARY, Checked(values, IDC_TER_NO_MACH_SALARY));
    factor.dblMat2 = value;
    factor.dblLC = factor.dblMachLC = 1.0;
}

std::map<int, bool> CTerritorialValues::Enabled(int) const
{
    std::map<int, bool> enabled;
    if (values.mode == 0 || values.mode == 1) {
        enabled[IDC_TER_K] = values.mode == 0;
        for (int id : {IDC_TER_KZP, IDC_TER_KEMM, IDC_TER_KZPM, IDC_TER_KMAT, IDC_TER_NO_MACH_SALARY})
            enabled[id] = values.mode == 1;
    }
    // Its template numbers the mode buttons apart, so the capability that the general sub-dialog tests on
    // its own mode buttons has no control to act on here.
    return enabled;
}

std::vector<int> CTerritorialValues::LinkedEdits(int id) const
{
    return id == IDC_TER_KEMM ? std::vector<int>{IDC_TER_KZPM} : std::vector<int>{};
}

CProfitValues::CProfitValues()
    : CCoeffValueEditor({.templateId = IDD_COEFF_PROFIT,
                         .modeButtons = {IDC_COEFF_SINGLE, IDC_COEFF_ON_WAGES},
                         // The base a value is charged on enables nothing; it is stored with the value.
                         .modeTakenAtOnce = false,
                         .valueEdits = {IDC_COEFF_PROFIT_VALUE}})
{
}

void CProfitValues::Load(const EXPENSE_FACTOR& factor, int kind)
{
    values = {};
    values.mode = Has(factor, LF_DIRECT) ? 0 : 1;
    const bool onWages = factor.fSingle == kUndetermined && values.mode == 1 &&
                         !IsOneOf(kind, {SI_OVERHEAD, SI_PROFIT, SI_REGIONAL}) &&
                         !(kind >= SI_MACH_SALARY_OVERHEAD && kind <= SI_MACH_SALARY_PROFIT_BASE);
    values.texts[IDC_COEFF_PROFIT_VALUE] =
        FormatFactorValue(onWages ? factor.dblSal : factor.dblDir, Has(factor, LF_PERCENT));
}

void CProfitValues::Save(EXPENSE_FACTOR& factor, double value)
{
    const int type = factor.iType;
    const bool indirect = type == SI_OVERHEAD || type == SI_PROFIT ||
                          (type >= SI_MACH_SALARY_OVERHEAD && type <= SI_MACH_SALARY_PROFIT_BASE);
    const std::uint32_t jobKind = indirect ? LF_JOBKIND_INDIRECT : LF_JOBKIND_INDICIAL;
    if (values.mode == 0 || values.mode == 1) {
        factor.dwFlags = (factor.dwFlags & jobKind) | (values.mode == 0 ? LF_DIRECT : LF_FOT);
        factor.fSingle = values.mode == 0 ? 1 : 0;
    }
    ReadValues(values, factor, {{IDC_COEFF_PROFIT_VALUE, &EXPENSE_FACTOR::dblDir}});
    factor.dblMach = factor.dblSal = factor.dblMachLC = factor.dblMachSal = factor.dblLC = factor.dblMat =
        factor.dblMat2 = value;
    if (IsOneOf(type, {SI_OVERHEAD, SI_PROFIT, SI_OVERHEAD_BASE, SI_PROFIT_BASE}))
        factor.dblSal = factor.dblDir;
    else if (type >= SI_MACH_SALARY_OVERHEAD && type <= SI_MACH_SALARY_PROFIT_BASE &&
             type != SI_OVERHEAD_BASE && type != SI_PROFIT_BASE)
        factor.dblMachSal = factor.dblDir;
}

std::map<int, bool> CProfitValues::Enabled(int capabilities) const
{
    const bool modes = (capabilities & CoeffCapability::ProfitMode) != 0;
    return {{IDC_COEFF_SINGLE, modes}, {IDC_COEFF_ON_WAGES, modes}, {IDC_COEFF_PROFIT_VALUE, true}};
}

CCorrectionValues::CCorrectionValues()
    : CCoeffValueEditor({.templateId = IDD_COEFF_CORRECTION, .valueEdits = {IDC_COEFF_CORRECTION_VALUE}})
{
}

void CCorrectionValues::Load(const EXPENSE_FACTOR& factor, int)
{
    values = {};
    values.texts[IDC_COEFF_CORRECTION_VALUE] = FormatFactorValue(factor.dblDir, Has(factor, LF_PERCENT));
}

void CCorrectionValues::Save(EXPENSE_FACTOR& factor, double)
{
    factor.dwFlags = (factor.dwFlags & ~LF_COMPONENT) | LF_DIRECT;
    ReadValues(values, factor, {{IDC_COEFF_CORRECTION_VALUE, &EXPENSE_FACTOR::dblDir}});
}

std::vector<std::pair<int, std::string>> AppliedKindItems(const std::set<int>* kinds,
                                                          const std::map<int, std::string>* names)
{
    std::vector<std::pair<int, std::string>> items;
    if (!kinds || !names || names->empty())
        return items;
    std::vector<int> codes(kinds->begin(), kinds->end());
    std::stable_sort(codes.begin(), codes.end(),
                     [](int a, int b) { return FactorKindWeight(a) > FactorKindWeight(b); });
    for (int code : codes) {
        const auto found = names->find(code);
        items.emplace_back(code, found != names->end() ? found->second : names->begin()->second);
    }
    return items;
}
