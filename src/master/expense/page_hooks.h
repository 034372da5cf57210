#pragma once

// The property pages that the master adds for itself and for selected lines, which a master class may
// replace by its own.

#include <cstdint>

struct IHostPropertySheet;

class CPageHooks
{
public:
    /// The page of the master itself, which comes before those of the lines; none without a form.
    virtual void CreateMasterPropPage(IHostPropertySheet* sheet, int32_t count, const int32_t* lineIds);
    /// The pages of the selected lines, chosen by the kind of the first of them. Nothing for no lines.
    virtual void AddLinePropertyPages(IHostPropertySheet* sheet, int32_t count, const int32_t* lineIds);

protected:
    CPageHooks() = default;
    ~CPageHooks() = default;
};
