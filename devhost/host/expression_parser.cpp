#include "devhost/host/expression_parser.h"

#include "devhost/host/values.h"

namespace devhost {

HRESULT ExpressionParser::SetCalcContext(IUnknown* context)
{
    m_context = context;
    return S_OK;
}

Variables ExpressionParser::VariablesOfContext() const
{
    const ComPtr<IFormulaVariables> variables =
        m_context ? QueryAs<IFormulaVariables>(m_context.Get()) : nullptr;
    return variables ? variables->Values() : Variables();
}

HRESULT ExpressionParser::Evaluate()
{
    return ComBoundary([&] {
        m_result = EvaluateFormula(m_text, VariablesOfContext());
        return m_result ? S_OK : E_FAIL;
    });
}

HRESULT ExpressionParser::SetText(BSTR text)
{
    return ComBoundary([&] {
        m_text.assign(text ? text : L"", text ? SysStringLen(text) : 0);
        m_result.reset();
        return IsWellFormedFormula(m_text) ? S_OK : S_FALSE;
    });
}

HRESULT ExpressionParser::Check(int32_t strict)
{
    return ComBoundary([&] {
        // The old behaviour also took a formula with a value for a number.
        const bool isNumber =
            ParsePlainNumber(m_text) || (!strict && EvaluateFormula(m_text, VariablesOfContext()));
        return isNumber ? S_OK : S_FALSE;
    });
}

HRESULT ExpressionParser::GetResult(int32_t, IQVCellData** value)
{
    return ComBoundary([&] {
        Deref(value) = nullptr;
        if (!m_result)
            return E_FAIL;
        ComPtr<CellValue> result = MakeValue(ValueClass::Number);
        result->State().SetDouble(*m_result);
        *value = static_cast<IQVDateCellData*>(result.Detach());
        return S_OK;
    });
}

} // namespace devhost
