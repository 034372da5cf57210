#include "master/jobkinds/base_list_queries.h"

#include "host/reference_server.h"
#include "refdb/exchange_objects.h"
#include "refdb/facade.h"

#include <string>
#include <vector>

namespace {

/// The kinds of base whose bases come in price levels.
constexpr int kLevelledBaseTypes[] = {1, 2};
/// The base type of the technical parts, and those of their types that come in price levels.
constexpr int kTechPartBaseType = 4;
constexpr int kLevelledPartTypes[] = {2, 3};
constexpr int kLastPartType = 6;
/// The request's field word: the kind and the filter, or the kind alone.
constexpr int kKindAndFilter = BaseQueryField::Kind | BaseQueryField::Filter;

std::vector<std::string> Columns(bool levelled)
{
    if (levelled)
        return {"PRICELEVEL", "BASENAME"};
    return {"BASENAME"};
}

bool Contains(const int (&values)[2], int value)
{
    return values[0] == value || values[1] == value;
}

int AskBaseList(BASE_QUERY& query, const std::vector<std::string>& columns, TaskPtr<BASE_CODE_ENTRY>& first,
                TaskPtr<BASE_CODE_ENTRY>& second)
{
    return ComValueBoundaryWith(IgnoreCurrentException, 0, [&] {
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        if (!facade.GetBaseList)
            return 0;
        return facade.GetBaseList(&query, QVEXP::MakeStringEnum(columns).Get(), first.Put(), second.Put());
    });
}

} // namespace

int QueryBaseListByModel(TaskPtr<BASE_CODE_ENTRY>& first, TaskPtr<BASE_CODE_ENTRY>& second, int baseType,
                         int mode)
{
    const ComPtr<IEnumString> filter = QVEXP::MakeStringEnum({"BASEMODEL", "2"});
    BASE_QUERY query{};
    query.iKind = baseType;
    query.iFlags = mode == 2 ? BaseQueryField::Kind : kKindAndFilter;
    (mode == 1 ? query.pFilter : query.pFilter2) = filter.Get();
    return AskBaseList(query, Columns(Contains(kLevelledBaseTypes, baseType)), first, second);
}

int QueryTechPartBaseList(TaskPtr<BASE_CODE_ENTRY>& first, TaskPtr<BASE_CODE_ENTRY>& second, int partType)
{
    if (partType < 1 || partType > kLastPartType)
        return 0;
    const ComPtr<IEnumString> filter = QVEXP::MakeStringEnum({"TECHPARTTYPE", std::to_string(partType)});
    BASE_QUERY query{};
    query.iKind = kTechPartBaseType;
    query.iFlags = kKindAndFilter;
    query.pFilter = filter.Get();
    return AskBaseList(query, Columns(Contains(kLevelledPartTypes, partType)), first, second);
}
