#include "common/server_calls.h"
#include "platform/com_object.h"
#include "tests/support/error_of.h"

#include <gtest/gtest.h>

namespace {

/// Fails with a text of its own, and says it gives error information.
class TalkingCallee : public ComObject<IPersist, ErrorInfoFor<>>
{
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override
    {
        return ComBoundary([] { throw ECOMError(E_ACCESSDENIED, L"Ресурс не найден", L"База"); });
    }
};

TEST(ServerCallsTest, TheChecksOfTheExchangedObjectsThrowOnlyOnFailureWithTheCalleesText)
{
    const ComPtr<IPersist> callee = MakeCom<TalkingCallee>();
    // The checks ask the object itself for its error information, whichever interface it was called through.
    auto* resource = reinterpret_cast<IQVExpResource*>(callee.Get());
    auto* item = reinterpret_cast<IQVExpBase*>(callee.Get());
    auto* value = reinterpret_cast<IQVCellData*>(callee.Get());

    EXPECT_EQ(ThrowIfFailedExpResource(S_FALSE, resource), S_FALSE);
    EXPECT_EQ(ThrowIfFailedExchangeItem(S_FALSE, item), S_FALSE);
    EXPECT_EQ(ThrowIfFailedCellData(S_FALSE, value), S_FALSE);
    for (const ECOMError& error :
         {ErrorOf([&] { ThrowIfFailedExpResource(callee->GetClassID(nullptr), resource); }),
          ErrorOf([&] { ThrowIfFailedExchangeItem(callee->GetClassID(nullptr), item); }),
          ErrorOf([&] { ThrowIfFailedCellData(callee->GetClassID(nullptr), value); })}) {
        EXPECT_EQ(error.Code(), E_ACCESSDENIED);
        EXPECT_EQ(error.Description(), L"Ресурс не найден");
        EXPECT_EQ(error.Source(), L"База");
    }
    EXPECT_EQ(ErrorOf([] { ThrowIfFailedCellData(E_FAIL, nullptr); }).Code(), E_FAIL) << "without an object";
}

} // namespace
