#include "master/basechange/change_parameters.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "host/host_services.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/position_contexts.h"

namespace {

// The masters that keep correction factors of their own, which a later master of the form may reuse.
constexpr IID kFactorKeepingMaster1 = MakeGuid("5551A38E-C0D6-4983-A348-0239CC6318C8");
constexpr IID kFactorKeepingMaster2 = MakeGuid("F6CB1984-B5F3-4D9A-BE76-782A9C421888");
/// The form's integer property that says the same when no master of the document does.
constexpr int kReuseFactorsProperty = 317;
constexpr int32_t kAfterLastItem = -3;

bool KeepsFactors(IUnknown* object)
{
    return QueryAs<IUnknown>(object, kFactorKeepingMaster1) ||
           QueryAs<IUnknown>(object, kFactorKeepingMaster2);
}

int ReusesFactors(IUnknown* document, IHostForm* form)
{
    const auto conditions = QueryAs<IFormLineConditions>(form);
    if (!conditions)
        return KeepsFactors(form) ? 1 : 0;
    if (const auto items = QueryAs<IHostDocument>(document)) {
        for (int32_t index = items->GetNextItemIndex(conditions->GetFirstItemIndex());
             index != kAfterLastItem; index = items->GetNextItemIndex(index)) {
            try {
                if (KeepsFactors(GetDocumentMasterOrThrow(items.Get(), index).Get()))
                    return 1;
            } catch (const Exception&) {
                // An item without a master keeps nothing.
            }
        }
    }
    return GetFormPropertyInt(form, kReuseFactorsProperty) & 1;
}

} // namespace

DATABASE_CHANGE_PARAMS::DATABASE_CHANGE_PARAMS(IUnknown* document, IHostForm* form)
    : pDocument(document), pMasterSource(form)
{
    fReuseFactorsKZ = ReusesFactors(document, form);
    const int first[] = {312, 305, 313, 306, 314, 307};
    const int reused[] = {318, 317, 315, 308};
    const int plain[] = {315, 308, 316, 309};
    int caption = 0;
    for (int id : first)
        strCaptions[caption++] = GetFormPropertyText(form, id);
    for (int id : fReuseFactorsKZ ? reused : plain)
        strCaptions[caption++] = GetFormPropertyText(form, id);
    pPositionContexts = CreatePositionContextStorage();
}

void DATABASE_CHANGE_PARAMS::AddLine(IUnknown* line)
{
    if (line)
        setBaseChangedLines.insert(QueryAs<IUnknown>(line));
}

bool DATABASE_CHANGE_PARAMS::HasLine(IUnknown* line) const
{
    return line && setBaseChangedLines.contains(QueryAs<IUnknown>(line));
}
