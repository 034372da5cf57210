#include "refdb/facade_results.h"

#include "refdb/base_operations.h"
#include "refdb/facade.h"
#include "refdb/rate_operations.h"

#include "common/text.h"
#include "platform/task_memory.h"

std::vector<ExpenseRecordPtr> TakeExpenseRecords(_EXTENDED_DATA** records, int count)
{
    TaskPtr<_EXTENDED_DATA*> array(records);
    std::vector<ExpenseRecordPtr> taken;
    for (int i = 0; records && i < count; ++i)
        taken.emplace_back(records[i]);
    return taken;
}

CBaseModelGroups::CBaseModelGroups(int type)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!facade.GetBaseModels)
        return;
    BASE_MODEL_GROUP* groups = nullptr;
    const int count = facade.GetBaseModels(&groups, type);
    *m_groups.Put() = CountedArray<BASE_MODEL_GROUP>{groups ? count : 0, groups};
}

CBaseModelGroups::~CBaseModelGroups()
{
    for (BASE_MODEL_GROUP& group : m_groups)
        FreeField(group.pEntries);
}

std::optional<std::wstring> FindBaseName(const std::wstring& code)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    CFacadeRequest request(code.c_str());
    if (!facade.GetBaseInfo || !facade.GetBaseInfo(&request))
        return std::nullopt;
    return std::wstring(TextOf(request.wcName));
}

std::string ReportedBaseName(std::wstring_view code)
{
    if (code.empty())
        return ToAnsi(L"<Отсутствует>");
    const std::wstring wanted(code);
    return ToAnsi(FindBaseName(wanted).value_or(wanted));
}

std::wstring FindCurrentBaseCode(int kind)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!facade.GetCurrentBase)
        return {};
    TaskPtr<wchar_t> name;
    TaskPtr<wchar_t> code;
    if (!facade.GetCurrentBase(kind, name.Put(), code.Put()))
        return {};
    return std::wstring(WideView(code.Get()));
}
