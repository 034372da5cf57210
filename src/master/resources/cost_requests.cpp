#include "master/resources/cost_requests.h"

#include "host/line_kinds.h"
#include "refdb/facade.h"

#include <windows.h>

#include <utility>

namespace {

template <class Request>
void Clear(Request& request)
{
    request = Request{};
}

} // namespace

void ConvertResourceToBaseMachine(BASE_MACHINE& request, const EXPENSE_MACHINE& machine,
                                  const SINGLE_EXPENSE* rate)
{
    Clear(request);
    request.dblQuantity = machine.dblRate;
    CopyText(request.wcCode, TextOf(machine.wcCode));
    CopyText(request.wcName, TextOf(machine.wcName));
    CopyText(request.wcUnit, TextOf(machine.wcUnit));
    if (rate) {
        CopyText(request.wcRateCode, TextOf(rate->wcCode));
        CopyText(request.wcRateName, TextOf(rate->wcName));
    }
}

void ConvertResourceToBaseLoadUnload(BASE_LOADUNLOAD& request, const EXPENSE_MATERIAL& resource,
                                     AnsiView extra)
{
    Clear(request);
    CopyText(request.wcCode, TextOf(resource.wcCode));
    CopyText(request.wcSecondText, ToWide(extra));
    CopyText(request.wcName, TextOf(resource.wcName));
    CopyText(request.wcUnit, TextOf(resource.wcUnit));
    request.dblQuantity = resource.dblRate;
}

void ConvertResourceToBaseTransport(BASE_TRANSPORT& request, const EXPENSE_MATERIAL& resource, AnsiView extra)
{
    Clear(request);
    request.iPos = resource.iPos;
    CopyText(request.wcCode, TextOf(resource.wcCode));
    CopyText(request.wcSecondText, ToWide(extra));
    CopyText(request.wcName, TextOf(resource.wcName));
    CopyText(request.wcUnit, TextOf(resource.wcUnit));
    request.dblQuantity = resource.dblRate;
}

bool CompareBaseCostRequests(const BASE_MATERIAL& a, const BASE_MATERIAL& b)
{
    const std::pair<const wchar_t*, const wchar_t*> pairs[] = {{a.wcCode, b.wcCode},
                                                               {a.wcText12, b.wcText12},
                                                               {a.wcText11, b.wcText11},
                                                               {a.wcName, b.wcName},
                                                               {a.wcUnit, b.wcUnit}};
    for (const auto& [first, second] : pairs) {
        const int order = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, first, -1, second, -1);
        if (order != CSTR_EQUAL)
            return order == CSTR_LESS_THAN;
    }
    return a.dblQuantity < b.dblQuantity;
}
