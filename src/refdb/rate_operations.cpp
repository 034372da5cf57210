#include "refdb/rate_operations.h"

#include "common/extended_data.h"
#include "common/text.h"
#include "platform/automation.h"
#include "platform/message_box.h"
#include "platform/task_memory.h"
#include "refdb/exchange_objects.h"
#include "refdb/server_access.h"

#include <string>
#include <vector>

namespace QVEXP {

namespace {

/// Where a search by code ended.
struct RateSearch
{
    ComPtr<IQVExpExpense> rate;
    std::wstring baseCode; ///< Of the base that holds the rate.
    int status = RateSearchStatus::NotFound;
};

std::vector<std::wstring> SplitBaseCodes(const std::wstring& list)
{
    std::vector<std::wstring> codes;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(L',', start);
        codes.push_back(list.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (comma == std::wstring::npos)
            return codes;
        start = comma + 1;
    }
}

/// The module looks the code up base by base itself.
RateSearch SearchBaseByBase(IQVExpServer& server, const std::wstring& code, const std::wstring& baseCodes)
{
    RateSearch search;
    const std::string key = ToAnsi(code);
    if (baseCodes.empty()) {
        const ComPtr<IUnknown> base = FindCurrentBase(server, BaseKind::Rates);
        if (!base)
            throw EFail();
        const auto rates = BaseInterface<IQVExpRateBase>(base.Get());
        CheckResultWithErrorInfo(rates->FindExpense(key.c_str(), search.rate.Put()), rates);
        search.baseCode = BaseCode(base.Get());
    } else {
        for (const std::wstring& baseCode : SplitBaseCodes(baseCodes)) {
            const ComPtr<IUnknown> base = FindBaseByCode(server, BaseKind::Rates, ToAnsi(baseCode));
            const auto rates = QueryAs<IQVExpRateBase>(base);
            if (!rates)
                continue;
            CheckResultWithErrorInfo(rates->FindExpense(key.c_str(), search.rate.Put()), rates);
            if (search.rate) {
                search.baseCode = BaseCode(base.Get());
                break;
            }
        }
    }
    if (search.rate)
        search.status = RateSearchStatus::Found;
    return search;
}

/// The bases that an empty list stands for: the current rate base.
std::wstring CurrentRateBaseCode(IQVExpServer& server)
{
    const ComPtr<IUnknown> base = FindCurrentBase(server, BaseKind::Rates);
    if (!base)
        throw EFail();
    return BaseCode(base.Get());
}

/// The server looks the code up in the bases of `baseCodes`, given as they go to it.
RateSearch SearchByServer(IQVExpServer& server, const std::wstring& code, const std::wstring& baseCodes,
                          int flags, int& count, bool ownerNamesBase)
{
    RateSearch search;
    const HRESULT result =
        server.FindExpenses(baseCodes.c_str(), code.c_str(), search.rate.Put(), flags, &count);
    if (result != QVEXP_E_NOTFOUND)
        CheckResultWithErrorInfo(result, &server);
    if (result == S_OK && count > 1 && !search.rate)
        search.status = RateSearchStatus::Ambiguous;
    else if (result == S_OK && search.rate)
        search.status = RateSearchStatus::Found;
    else if (result == S_FALSE)
        search.status = RateSearchStatus::Declined;
    if (search.rate)
        search.baseCode = ownerNamesBase ? BaseCode(OwnerOf(*search.rate).Get()) : baseCodes;
    return search;
}

RateSearch SearchRate(IQVExpServer& server, const std::wstring& code, const std::wstring& baseCodes,
                      int flags, int& count)
{
    if (flags & kSearchBaseByBase)
        return SearchBaseByBase(server, code, baseCodes);
    if (baseCodes.empty())
        return SearchByServer(server, code, CurrentRateBaseCode(server), flags, count, false);
    return SearchByServer(server, code, baseCodes, flags, count, true);
}

/// Runs a rate operation; a failure gives `failure`, and a missing rate base tells the user first.
template <class Result, class Body>
Result GuardedRates(Result failure, Body&& body)
{
    try {
        return body();
    } catch (const ECOMError& error) {
        if (error.Code() == E_NOINTERFACE)
            ShowMessageBox(std::string("Не выбрана ни одна база расценок.\nДобавление расценок невозможно!"),
                           MB_OK);
        return failure;
    }
}

/// Text 4 of the rate for an optional out, only when it is not empty.
void GiveWorkType(wchar_t** out, IQVExpExpense& rate)
{
    const std::wstring text = TextOrEmpty(rate, ExpText::WorkType);
    if (out && !text.empty())
        *out = CopyToTaskString(text).Detach();
}

ExpenseRecordPtr RecordOf(IQVExpExpense& rate)
{
    _EXTENDED_DATA* record = nullptr;
    CheckResultWithErrorInfo(MakeExpenseRecord(&rate, &record), &rate);
    return ExpenseRecordPtr(record);
}

/// The rate record of a search, with the texts and numbers that the caller wants.
_EXTENDED_DATA* HandOutRate(const RateSearch& search, int* variant, wchar_t** foundBaseCode,
                            wchar_t** workType, int* rateId, int* status)
{
    if (!search.rate)
        return nullptr;
    ExpenseRecordPtr record = RecordOf(*search.rate);
    TaskPtr<wchar_t> baseCode = foundBaseCode ? CopyToTaskString(search.baseCode) : TaskPtr<wchar_t>();
    const std::wstring type = TextOrEmpty(*search.rate, ExpText::WorkType);
    TaskPtr<wchar_t> typeText = workType && !type.empty() ? CopyToTaskString(type) : TaskPtr<wchar_t>();
    if (foundBaseCode)
        *foundBaseCode = baseCode.Detach();
    if (workType && typeText)
        *workType = typeText.Detach();
    if (variant)
        *variant = WholeNumber(*search.rate, ExpNumber::Variant);
    if (rateId)
        *rateId = WholeNumber(*search.rate, ExpNumber::RateId);
    if (status)
        *status = RateSearchStatus::Found;
    return record.release();
}

} // namespace

_EXTENDED_DATA* GetExpenseByCode(const wchar_t* code, int* variant, const wchar_t* baseCodes,
                                 wchar_t** foundBaseCode, int* status, int flags, int* matchCount,
                                 wchar_t** workType, int* rateId)
{
    // Without a server there is no rate: the status must not tell of one.
    if (status)
        *status = RateSearchStatus::NotFound;
    if (matchCount)
        *matchCount = 0;
    return GuardedRates<_EXTENDED_DATA*>(nullptr, [&]() -> _EXTENDED_DATA* {
        Deref(code);
        Deref(baseCodes);
        Deref(status);
        Deref(matchCount);
        const ComPtr<IQVExpServer> server = CreateServer();
        const RateSearch search = SearchRate(*server, code, baseCodes, flags, *matchCount);
        if (search.status != RateSearchStatus::Found) {
            *status = search.status;
            return nullptr;
        }
        return HandOutRate(search, variant, foundBaseCode, workType, rateId, status);
    });
}

int GetExpenseByCode2(const wchar_t* code, const wchar_t* baseCodes, wchar_t** foundBaseCode,
                      wchar_t** workType, int* status, int flags, int* matchCount, IQVExpExpense** rate)
{
    if (status)
        *status = RateSearchStatus::NotFound;
    if (matchCount)
        *matchCount = 0;
    return GuardedRates(0, [&] {
        Deref(code);
        Deref(baseCodes);
        Deref(status);
        Deref(matchCount);
        Deref(rate);
        const ComPtr<IQVExpServer> server = CreateServer();
        RateSearch search = SearchRate(*server, code, baseCodes, flags, *matchCount);
        *status = search.status;
        if (!search.rate)
            return 0;
        TaskPtr<wchar_t> baseCode = foundBaseCode ? CopyToTaskString(search.baseCode) : TaskPtr<wchar_t>();
        GiveWorkType(workType, *search.rate);
        if (foundBaseCode)
            *foundBaseCode = baseCode.Detach();
        *rate = search.rate.Detach();
        *status = RateSearchStatus::Found;
        return 1;
    });
}

_EXTENDED_DATA* LookupExpenseByCode(const wchar_t* code, int, int, int, int, const wchar_t* baseCodes,
                                    wchar_t** foundBaseCode, int* status, int baseByBase)
{
    if (status)
        *status = RateSearchStatus::NotFound;
    return GuardedRates<_EXTENDED_DATA*>(nullptr, [&]() -> _EXTENDED_DATA* {
        Deref(code);
        Deref(baseCodes);
        const ComPtr<IQVExpServer> server = CreateServer();
        int count = 0;
        const RateSearch search =
            SearchRate(*server, code, baseCodes, baseByBase ? kSearchBaseByBase : 0, count);
        if (search.status == RateSearchStatus::Declined && status)
            *status = search.status;
        return HandOutRate(search, nullptr, foundBaseCode, nullptr, nullptr, status);
    });
}

_EXTENDED_DATA* LookupExpenseByCodeWithFallback(const wchar_t* code, int, int, int, int,
                                                const wchar_t* baseCode, wchar_t** foundBaseCode, int* status)
{
    if (status)
        *status = RateSearchStatus::NotFound;
    return GuardedRates<_EXTENDED_DATA*>(nullptr, [&]() -> _EXTENDED_DATA* {
        Deref(code);
        const ComPtr<IQVExpServer> server = CreateServer();
        const std::wstring given(WideView{baseCode});
        const bool current = given.empty();
        int count = 0;
        RateSearch search =
            SearchByServer(*server, code, current ? CurrentRateBaseCode(*server) : given, 0, count, !current);
        if (!search.rate && search.status != RateSearchStatus::Declined)
            search = SearchByServer(*server, code, std::wstring(), 0, count, true);
        if (search.status == RateSearchStatus::Declined && status)
            *status = search.status;
        return HandOutRate(search, nullptr, foundBaseCode, nullptr, nullptr, status);
    });
}

_EXTENDED_DATA** GetExpenses(int, int, int, int* count, EXPENSE_REF_LIST* references)
{
    return GuardedRates<_EXTENDED_DATA**>(nullptr, [&] {
        Deref(count);
        const ComPtr<IQVExpServer> server = CreateServer();
        const ComPtr<IUnknown> current = FindCurrentBase(*server, BaseKind::Rates);
        const auto rates = BaseInterface<IQVExpRateBase>(current.Get());
        ComPtr<IEnumUnknown> chosen;
        CheckResultWithErrorInfo(rates->ChooseExpenses(chosen.Put()), rates);
        const std::vector<ComPtr<IQVExpExpense>> items = CollectExpenseEnumItems(chosen.Get());

        std::vector<ExpenseRecordPtr> records;
        if (references)
            references->Allocate(static_cast<std::uint32_t>(items.size()), true);
        ComPtr<IUnknown> lastOwner = current;
        std::wstring baseCode = BaseCode(current.Get());
        for (size_t i = 0; i < items.size(); ++i) {
            IQVExpExpense& rate = *items[i].Get();
            _EXTENDED_DATA* record = nullptr;
            MakeExpenseRecord(&rate, &record);
            records.emplace_back(record);
            if (!references)
                continue;
            ComPtr<IUnknown> owner;
            rate.GetOwner(owner.Put());
            if (owner && !IsSameObject(owner.Get(), lastOwner.Get())) {
                baseCode = BaseCode(owner.Get());
                lastOwner = owner;
            }
            references->SetItem(static_cast<std::uint32_t>(i), baseCode.c_str(),
                                TextOrEmpty(rate, ExpText::WorkType).c_str(),
                                WholeNumber(rate, ExpNumber::RateId));
        }
        // Even an empty choice is a block for the caller to free.
        TaskPtr<_EXTENDED_DATA*> array = MakeTaskMemory<_EXTENDED_DATA*>(std::max<size_t>(items.size(), 1));
        for (size_t i = 0; i < records.size(); ++i)
            array[i] = records[i].release();
        *count = static_cast<int>(items.size());
        return array.Detach();
    });
}

_EXTENDED_DATA** SelectExpenses(int a, int month, int year, int* count, wchar_t** firstBaseCode)
{
    CExpenseRefList references;
    _EXTENDED_DATA** records = GetExpenses(a, month, year, count, &references);
    if (records && firstBaseCode && references.uCount > 0 && references.ppwcBaseCodes[0] && *count > 0)
        *firstBaseCode = CopyToTaskString(std::wstring_view(references.ppwcBaseCodes[0])).Detach();
    return records;
}

int ShowRateBase(IEnumUnknown** selection, int, const char* baseCode)
{
    return GuardedRates(0, [&] {
        Deref(selection);
        const ComPtr<IQVExpServer> server = CreateServer();
        const ComPtr<IUnknown> base =
            OpenBase(*server, BaseByCodeOrCurrent(BaseKind::Rates, std::string(AnsiView(baseCode))));
        const auto rates = BaseInterface<IQVExpRateBase>(base.Get());
        CheckResultWithErrorInfo(rates->ChooseExpenses(selection), rates);
        return 1;
    });
}

_EXTENDED_DATA* GetExpenseByID(const BASE_POSITION* position, int, wchar_t** baseCode, wchar_t** workType,
                               int* rateId)
{
    if (!position)
        return nullptr;
    return AskBase<IQVExpRateBase, _EXTENDED_DATA*>(
        nullptr, BaseById(position->iBaseID), [&](const BaseAccess<IQVExpRateBase>& access) {
            ComPtr<IQVExpExpense> rate;
            access.Check(access.face.GetExpense(position->iExpenseID, rate.Put()));
            if (!rate)
                throw EPointer();
            const RateSearch search{rate, BaseCode(&access.base), RateSearchStatus::Found};
            return HandOutRate(search, nullptr, baseCode, workType, rateId, nullptr);
        });
}

int GetExpenseData(const BASE_POSITION* position, int, IQVExpExpense** rate)
{
    if (!position || !rate)
        return 0;
    *rate = nullptr;
    return AskBase<IQVExpRateBase>(
        0, BaseById(position->iBaseID), [&](const BaseAccess<IQVExpRateBase>& access) {
            ComPtr<IQVExpExpense> found;
            access.Check(access.face.GetExpense(position->iExpenseID, found.Put()));
            *rate = found.Detach();
            return *rate ? 1 : 0;
        });
}

namespace {

int HandOutText(HRESULT result, const Bstr& text, wchar_t** out)
{
    if (result == S_FALSE)
        return 0;
    *out = CopyToTaskString(text.View()).Detach();
    return 1;
}

} // namespace

int GetExpenseText2(int rateId, wchar_t** text, const wchar_t* baseCode)
{
    if (rateId == 0 || !text || !baseCode)
        return 0;
    return AskBase<IQVExpRateBase>(0, BaseByCodeOrCurrent(BaseKind::Rates, ToAnsi(baseCode)),
                                   [&](const BaseAccess<IQVExpRateBase>& access) {
                                       Bstr found;
                                       const HRESULT result =
                                           access.Check(access.face.GetExpenseText(rateId, found.Put()));
                                       return HandOutText(result, found, text);
                                   });
}

int GetExpenseText(const BASE_POSITION* position, wchar_t** text)
{
    if (!position || !text)
        return 0;
    return AskBase<IQVExpRateBase>(
        0, BaseById(position->iBaseID), [&](const BaseAccess<IQVExpRateBase>& access) {
            Bstr found;
            const HRESULT result =
                access.Check(access.face.GetExpenseTextEx(position->iExpenseID, found.Put()));
            return HandOutText(result, found, text);
        });
}

int FindExpenseInBase(const _EXTENDED_DATA* record, int, int, int, const char* workType, const int* rateId)
{
    return Guarded(0, [&] {
        Deref(record);
        const ComPtr<IQVExpServer> server = CreateServer();
        ComPtr<CQVExpExpense> rate;
        ThrowIfFailed(CreateQVExpExpense(rate));
        if (!rate)
            throw ECOMError(E_NOINTERFACE);
        rate->LoadExpense(record, server.Get(), workType, rateId ? *rateId : 0);
        ComPtr<IUnknown> owner;
        rate->GetOwner(owner.Put());
        const auto rates = BaseInterface<IQVExpRateBase>(owner.Get());
        return CheckResultWithErrorInfo(rates->ContainsExpense(rate.Get()), rates) == S_OK ? 1 : 0;
    });
}

int FindExpenseResources(IUnknown** rate, int, const char* baseCode)
{
    return Guarded(0, [&] {
        const auto expense = QueryAs<IQVExpExpense>(Deref(rate));
        if (!expense)
            throw ECOMError(E_NOINTERFACE);
        const ComPtr<IQVExpServer> server = CreateServer();
        // The base of the code is looked up as the server expects, though the rate's own base decides.
        OpenBase(*server, BaseByCodeOrCurrent(BaseKind::Rates, std::string(AnsiView(baseCode))));
        const auto rates = BaseInterface<IQVExpRateBase>(OwnerOf(*expense).Get());
        return CheckResultWithErrorInfo(rates->ContainsExpense(expense.Get()), rates) == S_OK ? 1 : 0;
    });
}

int CheckExpenseInBase(void*, int*)
{
    return 1;
}

int FreeExpense(_EXTENDED_DATA* record)
{
    FreeExtendedData(&record);
    return 1;
}

} // namespace QVEXP
