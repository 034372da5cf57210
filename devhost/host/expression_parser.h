#pragma once

#include "devhost/host/expression.h"
#include "host/host_services.h"
#include "platform/com_object.h"

/// What the calculation context of a form offers to formulas: named numbers.
struct IFormulaVariables : IUnknown
{
    virtual const devhost::Variables& STDMETHODCALLTYPE Values() = 0;
};
DECLARE_IID(IFormulaVariables, "F0C2B7A4-3E15-4C8D-9A61-2B7D5E4C3A90")

namespace devhost {

/// The host's expression object: numbers with either separator, and formulas of + - * / and parentheses
/// over the named numbers of its calculation context. The module keeps one for the life of the process, so it
/// holds no lock on this program.
class ExpressionParser : public ComObject<IExpressionParser>
{
public:
    ExpressionParser() { GiveUpModuleLock(); }

    HRESULT STDMETHODCALLTYPE SetCalcContext(IUnknown* context) override;
    HRESULT STDMETHODCALLTYPE Evaluate() override;
    HRESULT STDMETHODCALLTYPE SetText(BSTR text) override;
    HRESULT STDMETHODCALLTYPE Check(int32_t strict) override;
    HRESULT STDMETHODCALLTYPE GetResult(int32_t column, IQVCellData** value) override;

private:
    Variables VariablesOfContext() const;

    ComPtr<IUnknown> m_context;
    std::wstring m_text;
    std::optional<double> m_result;
};

} // namespace devhost
