#pragma once

// IHiddenResource2 of a master: whether a material template of the material-replacement command may take
// the place of a resource line's material, or of a material, of a given status.

#include "host/expense_master.h"
#include "master/expense/expense_master.h"

class CTemplateFit final : public ComPart<IHiddenResource2>
{
public:
    CTemplateFit(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    /// 1 when the line holds a resource record and the template, made by a master of this flavour, accepts
    /// the status; else 0.
    int STDMETHODCALLTYPE FitsResourceLine(IUnknown* materialTemplate, IFormLine* line,
                                           std::uint8_t status) override;
    /// The same for a material that the caller holds; 0 without one.
    int STDMETHODCALLTYPE FitsMaterial(IUnknown* materialTemplate, const void* material,
                                       std::uint8_t status) override;

private:
    bool Accepts(IUnknown* materialTemplate, std::uint8_t status);

    CExpenseMaster& m_master;
};
