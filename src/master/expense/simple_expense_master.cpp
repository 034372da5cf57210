#include "master/expense/simple_expense_master.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "host/host_ids.h"

std::string CSimpleExpenseMaster::FormPropertyText(int32_t id) const
{
    return ToAnsi(GetValueObjectText(GetFormProperty(FormProxy().Form(), id).Get()));
}

std::string CSimpleExpenseMaster::GetFormPropertyText218()
{
    return FormPropertyText(FormProperty::IndexCatalogue);
}

std::string CSimpleExpenseMaster::GetFormPropertyText224()
{
    return FormPropertyText(FormProperty::PriceZone);
}

std::string CSimpleExpenseMaster::GetFormPropertyText269()
{
    return FormPropertyText(FormProperty::IndirectNormSetText2);
}

std::string CSimpleExpenseMaster::GetFormPropertyText283()
{
    return FormPropertyText(FormProperty::IndirectNormSetText);
}

int32_t CSimpleExpenseMaster::GetDefaultCapacity()
{
    return GetFormPropertyInt(FormProxy().Form(), FormProperty::IndirectNormSet);
}

bool CSimpleExpenseMaster::CheckFactorMarks(EXP_MACHINE2* machine, const wchar_t* baseCode)
{
    return CheckFactorApplicability(FormProxy().Form(), this, machine, baseCode);
}

bool CSimpleExpenseMaster::CheckResourceMarks(EXPENSE_MATERIAL* material, const wchar_t* baseCode)
{
    return CheckFactorApplicability(FormProxy().Form(), this, material, baseCode);
}

void CSimpleExpenseMaster::GetPriceDate(int32_t kind, int32_t* month, int32_t* year, std::string* caption)
{
    const int32_t masterKind = MasterKind();
    const bool current = masterKind == 1 || masterKind == 2 || masterKind == 4 || masterKind == 5 ||
                         kind == 0 || kind == 4 || kind == 6 || kind == 7 || kind == 8;
    int32_t dateMonth = 1;
    int32_t dateYear = 1;
    if (!GetMasterPropertyMonthYear(this, current ? Property::PriceDate : Property::BaseDate, &dateMonth,
                                    &dateYear))
        dateMonth = dateYear = 1;
    if (month)
        *month = dateMonth;
    if (year)
        *year = dateYear;
    if (caption)
        *caption = FormPropertyText(current ? FormProperty::CurrentPriceBase : FormProperty::BasePriceBase);
}
