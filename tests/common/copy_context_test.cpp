#include "common/copy_context.h"
#include "platform/automation.h"

#include <gtest/gtest.h>

namespace {

constexpr GUID kSource = MakeGuid("11111111-2222-3333-4444-555555555501");
constexpr GUID kNeighbour = MakeGuid("11111111-2222-3333-4444-555555555502");
constexpr GUID kFirst = MakeGuid("AAAAAAAA-0000-0000-0000-000000000001");
constexpr GUID kSecond = MakeGuid("BBBBBBBB-0000-0000-0000-000000000002");

std::wstring ErrorText()
{
    ComPtr<IErrorInfo> info;
    GetErrorInfo(0, info.Put());
    Bstr text;
    if (info)
        info->GetDescription(text.Put());
    return text.Text();
}

TEST(CopyContextTest, TheFirstValueOfAKeyStays)
{
    const ComPtr<ICopyContext> context = MakeCom<CCopyContext>();
    GUID value = kSecond;
    EXPECT_EQ(context->GetValue(&kSource, &value), S_FALSE);
    EXPECT_EQ(value, kSecond);

    EXPECT_EQ(context->SetValue(&kSource, &kFirst), S_OK);
    EXPECT_EQ(context->SetValue(&kSource, &kSecond), S_FALSE);
    EXPECT_EQ(context->GetValue(&kSource, &value), S_OK);
    EXPECT_EQ(value, kFirst);

    // Keys that differ in their last byte only are two keys.
    EXPECT_EQ(context->GetValue(&kNeighbour, &value), S_FALSE);
    EXPECT_EQ(context->SetValue(&kNeighbour, &kSecond), S_OK);
    EXPECT_EQ(context->GetValue(&kNeighbour, &value), S_OK);
    EXPECT_EQ(value, kSecond);
}

TEST(CopyContextTest, NullArgumentsAreRefusedWithErrorInformation)
{
    const ComPtr<ICopyContext> context = MakeCom<CCopyContext>();
    GUID value{};
    EXPECT_EQ(context->SetValue(nullptr, &kFirst), E_INVALIDARG);
    EXPECT_FALSE(ErrorText().empty());
    EXPECT_EQ(context->SetValue(&kSource, nullptr), E_INVALIDARG);
    EXPECT_EQ(context->GetValue(nullptr, &value), E_INVALIDARG);
    EXPECT_EQ(context->GetValue(&kSource, nullptr), E_POINTER);

    const auto support = QueryAs<ISupportErrorInfo>(context);
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ICopyContext), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IUnknown), S_FALSE);
    EXPECT_EQ(QueryAs<IStream>(context), nullptr);
}

} // namespace
