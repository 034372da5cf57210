#pragma once

// The first layer of the expense masters over the base master: what they read from the host form about
// the price bases of the estimate. Master classes whose estimates name their bases elsewhere override it.

#include "master/base/standard_master.h"

#include <string>

struct EXP_MACHINE2;
struct EXPENSE_MATERIAL;

/// The kinds of master that other code tests (CSimpleExpenseMaster::MasterKind).
namespace MasterKindCode {
constexpr int32_t Mtsn = 6;
/// Numbers transport and loading lines 21 and 22.
constexpr int32_t AlternativeNumbering = 7;
} // namespace MasterKindCode

class CSimpleExpenseMaster : public CStandardMaster
{
public:
    CSimpleExpenseMaster() = default;

    /// The kind of master (IExpenseMaster::Reserved3): 0 here, MasterKindCode::Mtsn for the MTSN masters.
    virtual int32_t MasterKind() { return 0; }

    /// Marks a machine, resp. a material, as priced in base prices when `baseCode` is the form's base-price
    /// base, and unmarks it otherwise; true when the mark changed.
    virtual bool CheckFactorMarks(EXP_MACHINE2* machine, const wchar_t* baseCode);
    virtual bool CheckResourceMarks(EXPENSE_MATERIAL* material, const wchar_t* baseCode);
    /// The period that prices of `kind` are taken at: the price date (property 150, captioned by the current
    /// price base) or the base date (property 110, captioned by the base-price base). Month and year are 1
    /// where the property holds no date.
    virtual void GetPriceDate(int32_t kind, int32_t* month, int32_t* year, std::string* caption);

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
    /// Takes the record of the material resource line of an id back into its rate, in the master classes
    /// whose resource lines keep values of their own; nothing here.
    virtual void SyncResourceLineById(int32_t, int32_t, int32_t) {}
    /// Master classes of other estimates give these content; here they do nothing.
    virtual void Reserved158() {}
    virtual void Reserved159() {}

protected:
    /// The text of a form property; empty without a form or value.
    std::string FormPropertyText(int32_t id) const;
};
