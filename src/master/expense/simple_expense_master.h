#pragma once

// The first layer of the expense masters over the base master: what they read from the host form about
// the price bases of the estimate. Master classes whose estimates name their bases elsewhere override it.

#include "master/base/standard_master.h"

#include <string>

class CSimpleExpenseMaster : public CStandardMaster
{
public:
    CSimpleExpenseMaster() = default;

    /// Texts of the host form's properties, in the ANSI code page; empty without a form.
    virtual std::string GetFormPropertyText218();
    virtual std::string GetFormPropertyText224();
    virtual std::string GetFormPropertyText269();
    virtual std::string GetFormPropertyText283();
    /// The catalogues of prices and of indices: form properties 224 and 218.
    virtual std::string GetPriceCatalogueText() { return GetFormPropertyText224(); }
    virtual std::string GetIndexCatalogueText() { return GetFormPropertyText218(); }
    /// The capacity that job kinds are chosen for: form property 271.
    virtual int32_t GetDefaultCapacity();

protected:
    /// The text of a form property; empty without a form or value.
    std::string FormPropertyText(int32_t id) const;
};
