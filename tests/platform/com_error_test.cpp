#include "platform/automation.h"
#include "platform/com_object.h"
#include "tests/support/error_of.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

constexpr HRESULT kCustomerCode = static_cast<HRESULT>(0xA0AB00C1);

std::wstring SystemText(HRESULT code)
{
    wchar_t text[256] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, text, std::size(text), nullptr);
    return text;
}

/// Fails with a text of its own.
template <class... More>
class Failing : public ComObject<IPersist, More...>
{
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override
    {
        return ComBoundary([] { throw ECOMError(E_ACCESSDENIED, L"База закрыта", L"Сервер"); });
    }
};

ECOMError ErrorOfCalling(ComPtr<IPersist> callee)
{
    return ErrorOf([&] { CheckResultWithErrorInfo(callee->GetClassID(nullptr), callee); });
}

TEST(ComErrorTest, ABareCodeIsDescribedByTheSystemOrByItsDigits)
{
    EXPECT_EQ(EMemory().Description(), SystemText(E_OUTOFMEMORY));
    EXPECT_TRUE(EMemory().Description().ends_with(L"\r\n"));
    EXPECT_EQ(ECOMError(kCustomerCode).Description(), L"Ошибка! (0xA0AB00C1)");
}

TEST(ComErrorTest, OnlyFailuresThrow)
{
    EXPECT_EQ(ThrowIfFailed(S_FALSE), S_FALSE);
    EXPECT_EQ(CheckResultWithErrorInfo(S_FALSE, ComPtr<IPersist>()), S_FALSE);
    EXPECT_EQ(ErrorOf([] { ThrowIfFailed(kCustomerCode); }).Code(), kCustomerCode);
}

TEST(ComErrorTest, TheTextOfACalleeTravelsToItsCaller)
{
    // S_FALSE for the interface counts as support too.
    for (const ECOMError& error : {ErrorOfCalling(MakeCom<Failing<ErrorInfoFor<IPersist>>>()),
                                   ErrorOfCalling(MakeCom<Failing<ErrorInfoFor<IStream>>>())}) {
        EXPECT_EQ(error.Code(), E_ACCESSDENIED);
        EXPECT_EQ(error.Description(), L"База закрыта");
        EXPECT_EQ(error.Source(), L"Сервер");
    }
}

TEST(ComErrorTest, WithoutSupportForErrorInformationTheSystemTextIsUsed)
{
    EXPECT_EQ(ErrorOfCalling(MakeCom<Failing<>>()).Description(), SystemText(E_ACCESSDENIED));
    EXPECT_EQ(ErrorOf([] { CheckResultWithErrorInfo(E_FAIL, ComPtr<IPersist>()); }).Description(),
              SystemText(E_FAIL));
}

TEST(ComErrorTest, ASupportingCalleeThatSaysNothingGivesNoText)
{
    ComPtr<IPersist> callee = MakeCom<Failing<ErrorInfoFor<>>>();
    const long objects = ModuleLockCount();

    const ECOMError error = ErrorOf([&] { ThrowIfFailedWithErrorInfoRelease(E_FAIL, std::move(callee)); });

    EXPECT_EQ(error.Code(), E_FAIL);
    EXPECT_EQ(error.Description(), L"");
    EXPECT_EQ(ModuleLockCount(), objects - 1);
}

TEST(ComErrorTest, NoExceptionCrossesTheBoundary)
{
    EXPECT_EQ(ComBoundary([] {}), S_OK);
    EXPECT_EQ(ComBoundary([] { return S_FALSE; }), S_FALSE);
    EXPECT_EQ(ComBoundary([] { throw EInvalidArg(); }), E_INVALIDARG);
    EXPECT_EQ(ComBoundary([] { throw std::bad_alloc(); }), E_OUTOFMEMORY);
    EXPECT_EQ(ComBoundary([] { throw Exception(); }), E_FAIL);
    EXPECT_EQ(ComBoundary([] { throw 42; }), E_FAIL);
}

TEST(ComErrorTest, AnOperationThatAnswersAValueAnswersItsFailureValueAndPublishesTheError)
{
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(ComValueBoundary(-1, [] { return 7; }), 7);
    EXPECT_TRUE(ComValueBoundary(false, [] { return true; }));
    EXPECT_EQ(ThreadErrorText(), L"");

    const auto closed = [] { throw ECOMError(E_ACCESSDENIED, L"База закрыта"); };
    EXPECT_EQ(ComValueBoundary(-1,
                               [&] {
                                   closed();
                                   return 7;
                               }),
              -1);
    EXPECT_EQ(ThreadErrorText(), L"База закрыта");
    EXPECT_EQ(ComValueBoundary(std::wstring(L"нет"), [&]() -> std::wstring { throw std::bad_alloc(); }),
              L"нет");
    EXPECT_EQ(ThreadErrorText(), SystemText(E_OUTOFMEMORY));
    ComVoidBoundary(closed);
    EXPECT_EQ(ThreadErrorText(), L"База закрыта");
}

TEST(ComErrorTest, AnOperationWhoseOnlyFailureIsEFailStillPublishesTheError)
{
    EXPECT_EQ(
        ComBoundaryWith(CurrentExceptionAsFail, [] { throw ECOMError(E_ACCESSDENIED, L"База закрыта"); }),
        E_FAIL);
    EXPECT_EQ(ThreadErrorText(), L"База закрыта");
    EXPECT_EQ(ComBoundaryWith(CurrentExceptionAsFail, [] { return S_FALSE; }), S_FALSE);
}

TEST(ComErrorTest, AnOperationThatAnswersAnErrorsCodeOrEFailAnswersEFailForALackOfMemory)
{
    const auto closed = [] { throw ECOMError(E_ACCESSDENIED, L"База закрыта"); };
    const auto full = [] { throw std::bad_alloc(); };

    EXPECT_EQ(ComBoundaryWith(CurrentExceptionCodeOrFail, closed), E_ACCESSDENIED);
    EXPECT_EQ(ThreadErrorText(), L"База закрыта");
    EXPECT_EQ(ComBoundaryWith(CurrentExceptionCodeOrFail, full), E_FAIL);
    EXPECT_EQ(ThreadErrorText(), SystemText(E_OUTOFMEMORY));

    // The unpublished answer leaves the thread's error information as it was.
    ErrorToHResult(ECOMError(E_ABORT, L"Прежняя ошибка"));
    EXPECT_EQ(ComBoundaryWith(CurrentExceptionCodeUnpublished, closed), E_ACCESSDENIED);
    EXPECT_EQ(ComBoundaryWith(CurrentExceptionCodeUnpublished, full), E_FAIL);
    EXPECT_EQ(ComBoundaryWith(CurrentExceptionCodeUnpublished, [] { throw 42; }), E_FAIL);
    EXPECT_EQ(ThreadErrorText(), L"Прежняя ошибка");
}

TEST(ComErrorTest, AStepThatSwallowsAFailureLeavesTheThreadsErrorInformationAsItWas)
{
    const auto closed = [] { throw ECOMError(E_ACCESSDENIED, L"База закрыта"); };
    ErrorToHResult(ECOMError(E_ABORT, L"Прежняя ошибка"));

    EXPECT_EQ(ComValueBoundaryWith(IgnoreCurrentException, -1, [] { return 7; }), 7);
    EXPECT_EQ(ComValueBoundaryWith(IgnoreCurrentException, -1,
                                   [&] {
                                       closed();
                                       return 7;
                                   }),
              -1);
    EXPECT_EQ(ComValueBoundaryWith(IgnoreCurrentException, 0.0, []() -> double { throw std::bad_alloc(); }),
              0.0);
    ComVoidBoundaryWith(IgnoreCurrentException, closed);
    EXPECT_EQ(ThreadErrorText(), L"Прежняя ошибка");
}

} // namespace
