#include "platform/task_memory.h"
#include "refdb/base_records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(BaseRecordsTest, ARequestStartsWithItsCodeOnly)
{
    FACADE_REQUEST request;
    std::memset(&request, 0xCC, sizeof request);
    const std::wstring code(150, L'Ф');
    request.Init(code.c_str());
    EXPECT_EQ(std::wstring(request.wcCode), code.substr(0, 99));
    EXPECT_EQ(request.wcName[0], L'\0');
    EXPECT_EQ(request.iKind, -1);
    EXPECT_EQ(request.iTechPartType, -1);
    EXPECT_EQ(request.iPropertyCount, 0);
    EXPECT_EQ(request.ppwcPropertyNames, nullptr);

    request.Init(nullptr);
    EXPECT_EQ(request.wcCode[0], L'\0');
}

TEST(BaseRecordsTest, FreeingTheListsFreesEveryText)
{
    FACADE_REQUEST request;
    request.Init(L"ФЕР-2001");
    EXPECT_EQ(request.FreeLists(), 0);

    constexpr int kCount = 2;
    request.ppwcPropertyNames = MakeTaskMemory<wchar_t*>(kCount).Detach();
    request.ppwcPropertyValues = MakeTaskMemory<wchar_t*>(kCount).Detach();
    for (int i = 0; i < kCount; ++i) {
        request.ppwcPropertyNames[i] = CopyToTaskString(L"REGIONNAME").Detach();
        request.ppwcPropertyValues[i] = CopyToTaskString(L"Москва").Detach();
    }
    request.iPropertyCount = kCount;
    EXPECT_EQ(request.FreeLists(), kCount);
    EXPECT_EQ(request.ppwcPropertyNames, nullptr);
    EXPECT_EQ(request.ppwcPropertyValues, nullptr);
    EXPECT_EQ(request.iPropertyCount, 0);
}

TEST(BaseRecordsTest, ARequestWithoutCountKeepsItsPointers)
{
    FACADE_REQUEST request;
    request.Init(L"ФЕР");
    wchar_t* marker = nullptr;
    request.ppwcPropertyNames = &marker;
    EXPECT_EQ(request.FreeLists(), 0);
    EXPECT_EQ(request.ppwcPropertyNames, &marker);
}

} // namespace
