#include "refdb/base_records.h"

#include "common/text.h"
#include "platform/task_memory.h"

#include <cstring>
#include <utility>

void FACADE_REQUEST::Init(const wchar_t* code)
{
    std::memset(this, 0, sizeof(FACADE_REQUEST));
    CopyText(wcCode, WideView(code));
    iTechPartType = -1;
    iKind = -1;
}

int FACADE_REQUEST::FreeLists()
{
    if (iPropertyCount == 0)
        return 0;
    const int count = std::exchange(iPropertyCount, 0);
    for (wchar_t** list :
         {std::exchange(ppwcPropertyNames, nullptr), std::exchange(ppwcPropertyValues, nullptr)}) {
        if (!list)
            continue;
        for (int i = 0; i < count; ++i)
            TaskPtr<wchar_t> text(list[i]);
        TaskPtr<wchar_t*> array(list);
    }
    return count;
}
