#include "refdb/jobkind_operations.h"

#include "common/text.h"
#include "platform/task_memory.h"
#include "refdb/factor_fill.h"
#include "refdb/server_access.h"

#include <string>
#include <vector>

namespace QVEXP {

namespace {

template <class Interface>
constexpr int kKindOfBase =
    std::is_same_v<Interface, IQVExpJobkindBase> ? BaseKind::Indices : BaseKind::Indirect;

/// Runs `call` on the job-kind base of that code and hands out the job kinds it enumerates.
template <class Interface, class Call>
int JobKindsOf(const wchar_t* baseCode, JOBKIND_RECORD** jobKinds, Call&& call)
{
    if (!jobKinds || !baseCode || !*baseCode)
        return 0;
    return AskBase<Interface>(0, BaseByCode(kKindOfBase<Interface>, ToAnsi(baseCode)),
                              [&](const BaseAccess<Interface>& access) {
                                  ComPtr<IEnumUnknown> items;
                                  access.Check(call(access.face, items.Put()));
                                  return HandOutRecords(CollectJobKindEnumItems(items.Get()), jobKinds,
                                                        [](JOBKIND_RECORD& record, IQVExpJobkind& item) {
                                                            FillJobKindRecord(record, item);
                                                        });
                              });
}

/// The first job kind of a list operation, copied into the caller's record.
template <class List>
int FirstJobKind(JOBKIND_RECORD* jobKind, List&& list)
{
    if (!jobKind)
        return 0;
    TaskPtr<JOBKIND_RECORD> found;
    const int count = list(found.Put());
    if (count == 0 || !found)
        return 0;
    *jobKind = found[0];
    return 1;
}

} // namespace

int GetIndexingJobKindsOfExpense(const char* catalogue, int, int, const char* rateCode,
                                 const wchar_t* baseCode, JOBKIND_RECORD** jobKinds, int* proposedId)
{
    if (!catalogue || !rateCode)
        return 0;
    return JobKindsOf<IQVExpJobkindBase>(baseCode, jobKinds,
                                         [&](IQVExpJobkindBase& base, IEnumUnknown** items) {
                                             return base.FindJobKindsOfExpense(rateCode, items, proposedId);
                                         });
}

int GetIndirectJobKindsOfExpense(const char* catalogue, int, const char* rateCode, JOBKIND_RECORD** jobKinds,
                                 int* proposedId, const wchar_t* baseCode)
{
    if (!catalogue || !rateCode)
        return 0;
    return JobKindsOf<IQVExpJobkindBase2>(baseCode, jobKinds,
                                          [&](IQVExpJobkindBase2& base, IEnumUnknown** items) {
                                              return base.FindJobKindsOfExpense(rateCode, items, proposedId);
                                          });
}

bool HasJobKindsOfExpense(const char* catalogue, int, int, const char* rateCode, const wchar_t* baseCode,
                          JOBKIND_RECORD** jobKinds, int* proposedId)
{
    if (!catalogue || !rateCode || !jobKinds || !baseCode || !*baseCode)
        return false;
    return AskBase<IQVExpJobkindBase>(
        false, BaseByCode(BaseKind::Indices, ToAnsi(baseCode)),
        [&](const BaseAccess<IQVExpJobkindBase>& access) {
            ComPtr<IEnumUnknown> items;
            access.Check(access.face.FindJobKindsOfExpense(rateCode, items.Put(), proposedId));
            return true;
        });
}

int GetAllIndexingJobKinds(const char* catalogue, int, int, const wchar_t* baseCode,
                           JOBKIND_RECORD** jobKinds)
{
    if (!catalogue)
        return 0;
    return JobKindsOf<IQVExpJobkindBase>(
        baseCode, jobKinds,
        [](IQVExpJobkindBase& base, IEnumUnknown** items) { return base.EnumJobKinds(items); });
}

int GetAllIndirectJobKinds(const char* catalogue, int, JOBKIND_RECORD** jobKinds, const wchar_t* baseCode)
{
    if (!catalogue)
        return 0;
    return JobKindsOf<IQVExpJobkindBase2>(
        baseCode, jobKinds,
        [](IQVExpJobkindBase2& base, IEnumUnknown** items) { return base.EnumJobKinds(items); });
}

int GetIndexingJobKindsOfResource(const char* catalogue, int, int, int count, const JOBKIND_RECORD* context,
                                  const wchar_t* baseCode, JOBKIND_RECORD** jobKinds)
{
    if (!catalogue || !context)
        return 0;
    return JobKindsOf<IQVExpJobkindBase>(
        baseCode, jobKinds, [&](IQVExpJobkindBase& base, IEnumUnknown** items) {
            std::vector<std::string> names;
            for (int i = 0; i < count; ++i)
                names.push_back(ToAnsi(context[i].wcName));
            return base.FindJobKindsOfResources(MakeStringEnum(names).Get(), items);
        });
}

int GetIndirectJobKindsOfResource(const char* catalogue, int, int count, const JOBKIND_RECORD_EX* context,
                                  JOBKIND_RECORD** jobKinds, const wchar_t* baseCode)
{
    if (!catalogue || !context)
        return 0;
    return JobKindsOf<IQVExpJobkindBase2>(baseCode, jobKinds,
                                          [&](IQVExpJobkindBase2& base, IEnumUnknown** items) {
                                              std::string codes;
                                              for (int i = 0; i < count; ++i)
                                                  codes += (i ? "|" : "") + ToAnsi(context[i].wcText1);
                                              return base.FindJobKindsOfResources(codes.c_str(), items);
                                          });
}

int GetJobKindsOfGroup(const char* catalogue, int, int, int groupId, const wchar_t* baseCode,
                       JOBKIND_RECORD** jobKinds)
{
    if (!catalogue || !jobKinds || !baseCode || !*baseCode)
        return 0;
    return AskBase<IQVExpJobkindBase>(
        0, BaseByCode(BaseKind::Indices, ToAnsi(baseCode)), [&](const BaseAccess<IQVExpJobkindBase>& access) {
            ComPtr<IEnumString> names;
            access.Check(access.face.GetGroupNames(groupId, names.Put()));
            const std::vector<std::string> texts = ReadEnumStrings(names.Get());
            if (texts.empty())
                return 0;
            TaskPtr<JOBKIND_RECORD> records = MakeTaskMemory<JOBKIND_RECORD>(texts.size());
            for (size_t i = 0; i < texts.size(); ++i) {
                records[i].iID = groupId;
                records[i].iType = 1;
                CopyText(records[i].wcName, AnsiView(texts[i]));
            }
            *jobKinds = records.Detach();
            return static_cast<int>(texts.size());
        });
}

int FindJobKindByNameEx(const char* name, const wchar_t* baseCode, int partial, JOBKIND_RECORD** jobKinds)
{
    if (!name)
        return 0;
    return JobKindsOf<IQVExpJobkindBase>(baseCode, jobKinds,
                                         [&](IQVExpJobkindBase& base, IEnumUnknown** items) {
                                             return base.FindJobKindsByName(name, items, partial);
                                         });
}

int FindJobKindByName(const char*, int, int, const char* name, const wchar_t* baseCode,
                      JOBKIND_RECORD* jobKind)
{
    return FirstJobKind(
        jobKind, [&](JOBKIND_RECORD** found) { return FindJobKindByNameEx(name, baseCode, 0, found); });
}

int GetJobKindRecordsEx(const char* name, const wchar_t* baseCode, int partial, JOBKIND_RECORD** jobKinds)
{
    if (!name)
        return 0;
    return JobKindsOf<IQVExpJobkindBase2>(baseCode, jobKinds,
                                          [&](IQVExpJobkindBase2& base, IEnumUnknown** items) {
                                              return base.FindJobKindsByName(name, items, partial);
                                          });
}

int GetJobKindRecord(const char*, int, const char* name, JOBKIND_RECORD* jobKind, const wchar_t* baseCode)
{
    return FirstJobKind(
        jobKind, [&](JOBKIND_RECORD** found) { return GetJobKindRecordsEx(name, baseCode, 0, found); });
}

int GetJobKindBaseRecords(const char* catalogue, int, int jobKindId, JOBKIND_RECORD_EX** entries,
                          const wchar_t* baseCode)
{
    if (!catalogue || !entries || !baseCode || !*baseCode)
        return 0;
    return AskBase<IQVExpJobkindBase2>(
        0, BaseByCode(BaseKind::Indirect, ToAnsi(baseCode)),
        [&](const BaseAccess<IQVExpJobkindBase2>& access) {
            ComPtr<IUnknown> item;
            access.Check(access.face.GetJobKind(jobKindId, item.Put()));
            const auto jobKind = QueryAs<IQVExpJobkind>(item);
            if (!jobKind)
                return 0;
            ComPtr<IEnumString> list;
            CheckResultWithErrorInfo(jobKind->GetSubEntries(list.Put()), jobKind);
            const std::vector<std::string> texts = ReadEnumStrings(list.Get());
            if (texts.empty())
                return 0;
            TaskPtr<JOBKIND_RECORD_EX> records = MakeTaskMemory<JOBKIND_RECORD_EX>(texts.size());
            for (size_t i = 0; i < texts.size(); ++i) {
                FillJobKindRecord(records[i], *jobKind.Get());
                const size_t bar = texts[i].find('|');
                CopyText(records[i].wcText1, AnsiView(texts[i].substr(0, bar)));
                if (bar != std::string::npos)
                    CopyText(records[i].wcText2, AnsiView(texts[i].substr(bar + 1)));
            }
            *entries = records.Detach();
            return static_cast<int>(texts.size());
        });
}

} // namespace QVEXP
