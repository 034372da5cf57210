#include "refdb/factor_fill.h"

#include "common/text.h"
#include "platform/automation.h"

namespace QVEXP {

namespace {

void CopyAnsi(std::span<char> field, const std::wstring& text)
{
    CopyText(field, AnsiView(ToAnsi(text)));
}

} // namespace

void FillJobKindRecord(JOBKIND_RECORD& record, IQVExpJobkind& jobKind)
{
    record.iID = jobKind.GetId();
    record.iType = jobKind.GetType();
    Bstr name;
    if (SUCCEEDED(jobKind.GetText(ExpText::NAME, name.Put())))
        CopyText(record.wcName, name.View());
}

void FillFactor(BASE_FACTOR& factor, IQVExpCoeff& item, bool withDocument)
{
    CopyAnsi(factor.szCode, TextOrEmpty(item, ExpText::CODE));
    CopyAnsi(factor.szName, TextOrEmpty(item, ExpText::NAME));
    CopyAnsi(factor.szReason, TextOrEmpty(item, ExpText::REFERENCE));
    if (withDocument)
        CopyAnsi(factor.szText, TextOrEmpty(item, ExpText::DOCNAME));
    factor.dblK = item.GetNumber(ExpNumber::FDIRECTCOST);
    factor.dblKSalary = item.GetNumber(ExpNumber::FSALARY);
    factor.dblKMachines = item.GetNumber(ExpNumber::FMACHINE);
    factor.dblKMachSalary = item.GetNumber(ExpNumber::FMACHSALARY);
    factor.dblKMaterials = item.GetNumber(ExpNumber::FMATERIAL);
    factor.dblKLabour = item.GetNumber(ExpNumber::FLBRSALARY);
    factor.dblKMachLabour = item.GetNumber(ExpNumber::FLBRMACHSALARY);
    factor.dblKMaterials2 = item.GetNumber(ExpNumber::FMATRATE);
    factor.iType = item.GetType();
    factor.dwFlags = item.GetFlags();
}

void FillIndexFactor(BASE_INDEX_FACTOR& factor, IQVExpCoeff& item, double labour)
{
    CopyAnsi(factor.szName, TextOrEmpty(item, ExpText::CODE));
    factor.dblK = item.GetNumber(ExpNumber::FDIRECTCOST);
    factor.dblKSalary = item.GetNumber(ExpNumber::FSALARY);
    factor.dblKMachines = item.GetNumber(ExpNumber::FMACHINE);
    factor.dblKMachSalary = item.GetNumber(ExpNumber::FMACHSALARY);
    factor.dblKMaterials = item.GetNumber(ExpNumber::FMATERIAL);
    factor.dblKLabour = labour;
    factor.dblKMachLabour = labour;
    factor.dwFlags = item.GetFlags();
    factor.iType = item.GetType();
}

} // namespace QVEXP
