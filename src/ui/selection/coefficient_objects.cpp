#include "ui/selection/coefficient_objects.h"

#include "common/text.h"

namespace {

constexpr char kNoJobKindName[] = "<Нет вида работ>";

/// The numbers that a record gives its object.
constexpr struct
{
    int id;
    double EXPENSE_FACTOR::*field;
} kNumberFields[] = {
    {ExpNumber::FDIRECTCOST, &EXPENSE_FACTOR::dblDir},
    {ExpNumber::FSALARY, &EXPENSE_FACTOR::dblSal},
    {ExpNumber::FMACHINE, &EXPENSE_FACTOR::dblMach},
    {ExpNumber::FMACHSALARY, &EXPENSE_FACTOR::dblMachSal},
    {ExpNumber::FMATERIAL, &EXPENSE_FACTOR::dblMat},
    {ExpNumber::FLBRSALARY, &EXPENSE_FACTOR::dblLC},
    {ExpNumber::FLBRMACHSALARY, &EXPENSE_FACTOR::dblMachLC},
};

} // namespace

CQVExpJobkind::CQVExpJobkind()
{
    m_values.SetText(ExpText::NAME, kNoJobKindName);
}

HRESULT CQVExpCoeff_Base::GetSource(IUnknown** source)
{
    if (!source)
        return E_POINTER;
    *source = ComPtr<IUnknown>(m_source).Detach();
    return S_OK;
}

HRESULT CQVExpCoeff_Base::SetOrigin(int origin)
{
    m_origin = origin;
    return S_OK;
}

int CQVExpCoeff_TechPart_CatSel::Init(int type, std::uint32_t flags, int origin, int id)
{
    m_type = type;
    m_flags = flags;
    m_origin = origin;
    m_id = id;
    return 0;
}

HRESULT BuildCoefficientObject(const EXPENSE_FACTOR& record, IQVExpCoeff** object, int origin, int id,
                               COwnIdCounter& ids)
{
    if (!object)
        return E_POINTER;
    return ComBoundary([&] {
        const ComPtr<CQVExpCoeff_TechPart_CatSel> made = MakeCom<CQVExpCoeff_TechPart_CatSel>();
        QVEXP::CExchangeValues& values = made->Values();
        values.SetText(ExpText::CODE, ToAnsi(record.wcCode));
        values.SetText(ExpText::NAME, ToAnsi(record.wcName));
        values.SetText(ExpText::REFERENCE, ToAnsi(record.wcReason));
        for (const auto& [fieldId, field] : kNumberFields)
            values.SetNumber(fieldId, record.*field);
        made->Init(record.iType, record.dwFlags, origin, id != 0 ? id : ids.Next());
        *object = ComPtr<IQVExpCoeff>(made.Get()).Detach();
    });
}

HRESULT CreateCoeffEnumerator(ComPtr<IEnumUnknown>& holder, const std::vector<ComPtr<IQVExpCoeff>>& items)
{
    holder.Reset();
    return ComBoundary([&] {
        const ComPtr<QVEXP::TEnumUnknown<IQVExpCoeff>> enumerator =
            MakeCom<QVEXP::TEnumUnknown<IQVExpCoeff>>();
        for (const ComPtr<IQVExpCoeff>& item : items)
            enumerator->Append(item.Get());
        holder = enumerator.Get();
    });
}
