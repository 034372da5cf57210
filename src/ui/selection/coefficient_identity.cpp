#include "ui/selection/coefficient_identity.h"

#include "common/numbers.h"
#include "refdb/exchange_objects.h"

#include <initializer_list>

namespace {

// The widths of a record's texts, to which an object's are cut.
constexpr size_t kCodeWidth = 49;
constexpr size_t kNameWidth = 254;
constexpr size_t kReasonWidth = 50;

using Value = double CCoeffView::*;

constexpr Value kAllComponents[] = {&CCoeffView::salary,   &CCoeffView::machine, &CCoeffView::machSalary,
                                    &CCoeffView::material, &CCoeffView::labour,  &CCoeffView::machLabour};

bool BothHave(const CCoeffView& a, const CCoeffView& b, std::uint32_t mask)
{
    return (a.flags & mask) && (b.flags & mask);
}

bool Equal(const CCoeffView& a, const CCoeffView& b, std::initializer_list<Value> values)
{
    for (const Value value : values)
        if (!IsNearlyEqual(a.*value, b.*value))
            return false;
    return true;
}

/// The values that tell two coefficients of a kind per component apart.
bool SameComponentValues(const CCoeffView& a, const CCoeffView& b, bool mtsn)
{
    using V = CCoeffView;
    switch (a.type) {
    case SI_OVERHEAD:
    case SI_PROFIT:
    case SI_OVERHEAD_BASE:
    case SI_PROFIT_BASE:
        return Equal(a, b, {&V::salary});
    case SI_REGIONAL:
        // Its dialog keeps the value in К and leaves Кзп at 1.0: Кзп alone would find any two equal.
        return Equal(a, b, {&V::salary, &V::k});
    case SI_TIGHTNESS:
        return Equal(a, b, {&V::salary, &V::machine, &V::machSalary, &V::labour, &V::machLabour});
    case SI_WINTER:
        return Equal(a, b, {&V::salary, &V::machine, &V::machSalary, &V::labour}) &&
               (mtsn || Equal(a, b, {&V::machLabour}));
    case SI_WINTER_MATERIAL:
        return Equal(a, b, {&V::material});
    case SI_INDEXING:
        return Equal(a, b, {&V::salary, &V::machine, &V::material});
    case SI_MACH_SALARY_OVERHEAD:
    case SI_MACH_SALARY_PROFIT:
    case SI_MACH_SALARY_OVERHEAD_BASE:
    case SI_MACH_SALARY_PROFIT_BASE:
        return Equal(a, b, {&V::machSalary});
    case SI_PROFIT_CORRECTION:
    case SI_OVERHEAD_CORRECTION:
        return Equal(a, b, {&V::k});
    case kExternalPartFactorType:
        return Equal(a, b, {&V::salary, &V::machine, &V::machSalary, &V::material});
    default:
        for (const Value value : kAllComponents)
            if (!IsNearlyEqual(a.*value, b.*value))
                return false;
        return true;
    }
}

bool SameValues(const CCoeffView& a, const CCoeffView& b, bool mtsn)
{
    if (BothHave(a, b, LF_DIRECT))
        return IsNearlyEqual(a.k, b.k);
    if (BothHave(a, b, LF_COMPONENT | LF_FOT))
        return SameComponentValues(a, b, mtsn);
    // The MTSN norms also mark their coefficients by the job kinds that supply them.
    if (mtsn && BothHave(a, b, kMtsnJobKindFlags)) {
        const bool byWages = a.type == SI_OVERHEAD || a.type == SI_PROFIT || a.type == SI_OVERHEAD_BASE ||
                             a.type == SI_PROFIT_BASE;
        return !byWages || IsNearlyEqual(a.salary, b.salary);
    }
    return false;
}

/// The MTSN kinds whose coefficients are one whatever their reasons.
bool IgnoresReason(int type)
{
    switch (type) {
    case SI_OVERHEAD:
    case SI_PROFIT:
    case SI_WINTER:
    case SI_WINTER_MATERIAL:
    case SI_INDEXING:
    case SI_OVERHEAD_BASE:
    case SI_PROFIT_BASE:
        return true;
    default:
        return false;
    }
}

std::wstring Cut(std::wstring text, size_t width)
{
    if (text.size() > width)
        text.resize(width);
    return text;
}

} // namespace

CCoeffView ViewOf(const EXPENSE_FACTOR& record)
{
    CCoeffView view;
    view.type = record.iType;
    view.flags = record.dwFlags;
    view.k = record.dblDir;
    view.salary = record.dblSal;
    view.machine = record.dblMach;
    view.machSalary = record.dblMachSal;
    view.material = record.dblMat;
    view.labour = record.dblLC;
    view.machLabour = record.dblMachLC;
    view.code = std::wstring(TextOf(record.wcCode));
    view.name = std::wstring(TextOf(record.wcName));
    view.reason = std::wstring(TextOf(record.wcReason));
    return view;
}

CCoeffView ViewOf(IQVExpCoeff& object)
{
    CCoeffView view;
    view.type = object.GetType();
    view.flags = static_cast<std::uint32_t>(object.GetFlags());
    view.k = object.GetNumber(ExpNumber::FDIRECTCOST);
    view.salary = object.GetNumber(ExpNumber::FSALARY);
    view.machine = object.GetNumber(ExpNumber::FMACHINE);
    view.machSalary = object.GetNumber(ExpNumber::FMACHSALARY);
    view.material = object.GetNumber(ExpNumber::FMATERIAL);
    view.labour = object.GetNumber(ExpNumber::FLBRSALARY);
    view.machLabour = object.GetNumber(ExpNumber::FLBRMACHSALARY);
    view.code = Cut(QVEXP::TextOrEmpty(object, ExpText::CODE), kCodeWidth);
    view.name = Cut(QVEXP::TextOrEmpty(object, ExpText::NAME), kNameWidth);
    view.reason = Cut(QVEXP::TextOrEmpty(object, ExpText::REFERENCE), kReasonWidth);
    view.docName = QVEXP::TextOrEmpty(object, ExpText::DOCNAME);
    return view;
}

bool IsSameCoefficient(const CCoeffView& a, const CCoeffView& b, bool mtsn)
{
    if (a.type != b.type || !SameValues(a, b, mtsn))
        return false;
    if (a.code != b.code || a.name != b.name)
        return false;
    return (mtsn && IgnoresReason(a.type)) || a.reason == b.reason;
}

bool IsSameFactorRecord(const EXPENSE_FACTOR& a, const EXPENSE_FACTOR& b, bool mtsn)
{
    return IsSameCoefficient(ViewOf(a), ViewOf(b), mtsn);
}

bool IsCoeffEqualToRecord(IQVExpCoeff& object, const EXPENSE_FACTOR& record, bool mtsn)
{
    return IsSameCoefficient(ViewOf(object), ViewOf(record), mtsn);
}

bool IsSameCoefficientObject(IQVExpCoeff& a, IQVExpCoeff& b, bool mtsn)
{
    return IsSameCoefficient(ViewOf(a), ViewOf(b), mtsn);
}

bool IsSimilarCoefficient(const CCoeffView& applied, const CCoeffView& candidate)
{
    const auto untyped = [](int type) {
        return type == SI_NONE || type == SI_TECH_UNIT || type == SI_USER_DEFINED;
    };
    if (!untyped(applied.type) || !untyped(candidate.type))
        return false;
    if (BothHave(applied, candidate, LF_DIRECT)) {
        if (!IsNearlyEqual(applied.k, candidate.k))
            return false;
    } else if ((applied.flags & (LF_COMPONENT | LF_FOT)) && (candidate.flags & (LF_COMPONENT | LF_FOT))) {
        for (const Value value : kAllComponents)
            if (!IsNearlyEqual(applied.*value, candidate.*value))
                return false;
    } else {
        return false;
    }
    const bool sameOne = applied.type == candidate.type && applied.code == candidate.code &&
                         applied.name == candidate.name && applied.reason == candidate.reason;
    return !sameOne;
}
