#include "master/jobkinds/base_lookups.h"

#include "common/host_records.h"
#include "common/text.h"
#include "master/jobkinds/job_kind_records.h"
#include "refdb/base_records.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"

#include <algorithm>
#include <cwchar>

namespace {

/// The longest property name that is compared.
constexpr size_t kPropertyNameLength = 100;

} // namespace

bool FindJobKindByName(const std::wstring& wantedName, const std::wstring& normSet, int selector,
                       JOBKIND_RECORD& out, const std::string& baseName, bool inWholeBase)
{
    return ComValueBoundaryWith(IgnoreCurrentException, false, [&] {
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        const CFacadeRequest request(ToWide(baseName).c_str());
        const std::string ansiSet = ToAnsi(normSet);
        if (!inWholeBase) {
            if (!facade.GetJobKindRecord)
                return false;
            const std::string ansiName = ToAnsi(wantedName);
            return facade.GetJobKindRecord(ansiSet.c_str(), selector, ansiName.c_str(), &out,
                                           request.wcCode) != 0;
        }
        if (!facade.GetAllIndirectJobKinds)
            return false;
        auto jobKinds = FetchRecords<JOBKIND_RECORD>([&](JOBKIND_RECORD** records) {
            return facade.GetAllIndirectJobKinds(ansiSet.c_str(), selector, records, request.wcCode);
        });
        for (JOBKIND_RECORD& jobKind : jobKinds) {
            TerminateText(jobKind.wcName);
            if (TextOf(jobKind.wcName) == wantedName) {
                CopyJobKindRecord(out, jobKind);
                return true;
            }
        }
        return false;
    });
}

bool IsBaseModelName(const std::wstring& name)
{
    return ComValueBoundaryWith(IgnoreCurrentException, false, [&] {
        if (!QVEXP::GetWrapper()->GetBaseModels)
            return false;
        const CBaseModelGroups groups(0);
        const auto all = groups.Groups();
        return std::any_of(all.begin(), all.end(),
                           [&](const BASE_MODEL_GROUP& group) { return TextOf(group.wcName) == name; });
    });
}

std::wstring GetBaseNameByCode(const std::wstring& code)
{
    if (code.empty())
        return {};
    return ComValueBoundaryWith(IgnoreCurrentException, std::wstring(), [&] {
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        if (!facade.GetBaseInfo)
            return std::wstring();
        CFacadeRequest request(code.c_str());
        return facade.GetBaseInfo(&request) ? std::wstring(TextOf(request.wcName)) : std::wstring();
    });
}

std::wstring GetBaseListText(const std::string& text)
{
    if (text.empty())
        return {};
    return ComValueBoundaryWith(IgnoreCurrentException, std::wstring(), [&] {
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        if (!facade.GetBaseList)
            return std::wstring();
        BASE_QUERY query{};
        query.iFlags = BaseQueryField::Text2;
        query.szText2 = text.c_str();
        TaskPtr<BASE_CODE_ENTRY> first;
        TaskPtr<BASE_CODE_ENTRY> second;
        if (!facade.GetBaseList(&query, nullptr, first.Put(), second.Put()) || !first)
            return std::wstring();
        return std::wstring(TextOf(first.Get()[0].wcText));
    });
}

std::wstring GetBasePropertyText(const std::wstring& code, const std::wstring& propertyName)
{
    if (code.empty() || propertyName.empty())
        return {};
    return ComValueBoundaryWith(IgnoreCurrentException, std::wstring(), [&] {
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        if (!facade.GetBaseInfo)
            return std::wstring();
        CFacadeRequest request(code.c_str());
        if (!facade.GetBaseInfo(&request))
            return std::wstring();
        for (int i = 0; i < request.iPropertyCount && request.ppwcPropertyNames; ++i) {
            const wchar_t* name = request.ppwcPropertyNames[i];
            if (!name)
                continue;
            const std::wstring_view measured(name, wcsnlen(name, kPropertyNameLength));
            if (measured == propertyName) {
                const wchar_t* value = request.ppwcPropertyValues ? request.ppwcPropertyValues[i] : nullptr;
                return std::wstring(value ? value : L"");
            }
        }
        return std::wstring();
    });
}

bool IsBaseModel2(const std::wstring& code)
{
    return !code.empty() && GetBasePropertyText(code, L"BASEMODEL") == L"2";
}
