#include "refdb/factor_operations.h"

#include "common/text.h"
#include "host/expense_factor.h"
#include "platform/task_memory.h"
#include "refdb/factor_fill.h"
#include "refdb/server_access.h"

#include <map>
#include <set>
#include <string>

namespace QVEXP {

namespace {

/// The filter count that asks for no filter.
constexpr int kAllCorrections = -1;

int HandOutFactors(IEnumUnknown* items, BASE_FACTOR** factors, bool withDocument)
{
    return HandOutRecords(CollectCoeffEnumItems(items), factors, [&](BASE_FACTOR& factor, IQVExpCoeff& item) {
        FillFactor(factor, item, withDocument);
    });
}

int HandOutIndexFactors(IEnumUnknown* items, BASE_INDEX_FACTOR** factors, double labour)
{
    return HandOutRecords(
        CollectCoeffEnumItems(items), factors,
        [&](BASE_INDEX_FACTOR& factor, IQVExpCoeff& item) { FillIndexFactor(factor, item, labour); });
}

/// The records of a job kind's texts in an index base, by mode.
int JobKindTexts(const char* code, const char* catalogue, const wchar_t* baseCode, int mode,
                 JOBKIND_TEXT_RECORD** texts)
{
    if (!code || !catalogue || !texts || !baseCode || !*baseCode)
        return 0;
    return AskBase<IQVExpJobkindBase>(
        0, BaseByCode(BaseKind::Indices, ToAnsi(baseCode)), [&](const BaseAccess<IQVExpJobkindBase>& access) {
            ComPtr<IEnumUnknown> items;
            access.Check(access.face.GetJobKindTexts(code, mode, items.Put()));
            return HandOutRecords(CollectCoeffEnumItems(items.Get()), texts,
                                  [](JOBKIND_TEXT_RECORD& record, IQVExpCoeff& item) {
                                      CopyText(record.szName,
                                               AnsiView(ToAnsi(TextOrEmpty(item, ExpText::NAME))));
                                      record.dblK = item.GetNumber(ExpNumber::FDIRECTCOST);
                                      record.dblKSalary = item.GetNumber(ExpNumber::FSALARY);
                                      record.iType = item.GetType();
                                  });
        });
}

/// The overhead or the profit part of a correction, with its document.
void WriteCorrection(BASE_FACTOR_KZ& record, IQVExpCoeff& item, bool overhead)
{
    const std::wstring document = TextOrEmpty(item, ExpText::REFERENCE);
    if (overhead) {
        record.dblOverhead = item.GetNumber(ExpNumber::OverheadCorrection);
        CopyText(record.wcDocumentOverheadNames, document);
    } else {
        record.dblProfit = item.GetNumber(ExpNumber::ProfitCorrection);
        CopyText(record.wcDocumentProfitNames, document);
    }
}

} // namespace

int GetFactorsByCode(const char* code, const char* baseCode, BASE_FACTOR** factors)
{
    if (!code || !factors)
        return 0;
    return AskBase<IQVExpRateBase>(0, BaseByCodeOrCurrent(BaseKind::Rates, std::string(AnsiView(baseCode))),
                                   [&](const BaseAccess<IQVExpRateBase>& access) {
                                       ComPtr<IEnumUnknown> items;
                                       access.Check(access.face.GetFactorsByCode(code, items.Put()));
                                       return HandOutFactors(items.Get(), factors, true);
                                   });
}

int GetFactorsById(const BASE_POSITION* position, BASE_FACTOR** factors)
{
    if (!position || !factors)
        return 0;
    return AskBase<IQVExpRateBase>(
        0, BaseById(position->iBaseID), [&](const BaseAccess<IQVExpRateBase>& access) {
            ComPtr<IEnumUnknown> items;
            access.Check(access.face.GetFactorsById(position->iExpenseID, items.Put()));
            return HandOutFactors(items.Get(), factors, false);
        });
}

void GetFactorListByCode(std::wstring code, const char* baseCode, IEnumUnknown** factors)
{
    if (!factors)
        return;
    AskBase<IQVExpRateBase>(0, BaseByCodeOrCurrent(BaseKind::Rates, std::string(AnsiView(baseCode))),
                            [&](const BaseAccess<IQVExpRateBase>& access) {
                                access.Check(access.face.GetFactorsByCode(ToAnsi(code).c_str(), factors));
                                return 0;
                            });
}

void GetFactorListById(const BASE_POSITION* position, IEnumUnknown** factors)
{
    if (!position || !factors)
        return;
    AskBase<IQVExpRateBase>(0, BaseById(position->iBaseID), [&](const BaseAccess<IQVExpRateBase>& access) {
        access.Check(access.face.GetFactorsById(position->iExpenseID, factors));
        return 0;
    });
}

int GetResourceIndexingFactors(const char* resourceCode, const char* catalogue, int, int,
                               const wchar_t* baseCode, BASE_INDEX_FACTOR** factors)
{
    if (!resourceCode || !catalogue || !factors || !baseCode || !*baseCode)
        return 0;
    return AskBase<IQVExpJobkindBase>(
        0, BaseByCode(BaseKind::Indices, ToAnsi(baseCode)), [&](const BaseAccess<IQVExpJobkindBase>& access) {
            ComPtr<IEnumUnknown> items;
            access.Check(access.face.GetResourceFactors(resourceCode, items.Put(), 0));
            return HandOutIndexFactors(items.Get(), factors, 1.0);
        });
}

int GetJobKindIndexingFactors(const char* catalogue, int, int, int jobKindId, const wchar_t* baseCode,
                              BASE_INDEX_FACTOR** factors)
{
    if (!catalogue || jobKindId == 0 || !factors || !baseCode || !*baseCode)
        return 0;
    return AskBase<IQVExpJobkindBase>(
        0, BaseByCode(BaseKind::Indices, ToAnsi(baseCode)), [&](const BaseAccess<IQVExpJobkindBase>& access) {
            ComPtr<IUnknown> item;
            access.Check(access.face.GetJobKind(jobKindId, item.Put()));
            const auto jobKind = QueryAs<IQVExpJobkind>(item);
            if (!jobKind)
                return 0;
            ComPtr<IEnumUnknown> items;
            CheckResultWithErrorInfo(jobKind->GetFactors(0, items.Put()), jobKind);
            return HandOutIndexFactors(items.Get(), factors, 0.0);
        });
}

int GetFactorsKZ(const char* catalogue, int, BASE_FACTOR_KZ** corrections, const wchar_t* baseCode)
{
    if (!catalogue || !corrections || !baseCode || !*baseCode)
        return 0;
    return AskBase<IQVExpJobkindBase2>(
        0, BaseByCode(BaseKind::Indirect, ToAnsi(baseCode)),
        [&](const BaseAccess<IQVExpJobkindBase2>& access) {
            ComPtr<IEnumUnknown> items;
            access.Check(access.face.EnumCorrectionFactors(items.Put()));
            std::map<std::wstring, BASE_FACTOR_KZ> byName;
            for (const ComPtr<IQVExpCoeff>& item : CollectCoeffEnumItems(items.Get())) {
                const std::wstring name = TextOrEmpty(*item.Get(), ExpText::NAME);
                BASE_FACTOR_KZ record{};
                if (const auto known = byName.find(name); known != byName.end()) {
                    record = known->second;
                } else {
                    record.dblOverhead = 1.0;
                    record.dblProfit = 1.0;
                }
                CopyText(record.wcCorrectFactor, name);
                // Here only the correction type counts as overhead.
                WriteCorrection(record, *item.Get(), item->GetType() == SI_OVERHEAD_CORRECTION);
                record.iID = item->GetId();
                byName[name] = record;
            }
            if (byName.empty())
                return 0;
            TaskPtr<BASE_FACTOR_KZ> block = MakeTaskMemory<BASE_FACTOR_KZ>(byName.size());
            size_t index = 0;
            for (const auto& [name, record] : byName)
                block[index++] = record;
            *corrections = block.Detach();
            return static_cast<int>(byName.size());
        });
}

int GetJobKindIndirectCorrections(const char* catalogue, int, int jobKindId, const char* const* names,
                                  int nameCount, BASE_FACTOR_KZ** corrections, const wchar_t* baseCode)
{
    if (nameCount < 1 && nameCount != kAllCorrections)
        return 0;
    if (!catalogue || !corrections || !baseCode || !*baseCode)
        return 0;
    return AskBase<IQVExpJobkindBase2>(
        0, BaseByCode(BaseKind::Indirect, ToAnsi(baseCode)),
        [&](const BaseAccess<IQVExpJobkindBase2>& access) {
            ComPtr<IEnumUnknown> items;
            access.Check(access.face.GetCorrectionFactors(jobKindId, items.Put()));
            const std::vector<ComPtr<IQVExpCoeff>> factors = CollectCoeffEnumItems(items.Get());
            if (factors.empty())
                return 0;
            // A count of -1 asks for every correction of the job kind, whatever names come with it.
            const bool filtered = names && nameCount != kAllCorrections;
            std::set<std::string> wanted;
            if (filtered)
                for (int i = 0; i < nameCount; ++i)
                    if (names[i])
                        wanted.insert(names[i]);
            TaskPtr<BASE_FACTOR_KZ> block = MakeTaskMemory<BASE_FACTOR_KZ>(factors.size());
            int count = 0;
            for (const ComPtr<IQVExpCoeff>& item : factors) {
                const std::wstring name = TextOrEmpty(*item.Get(), ExpText::NAME);
                if (filtered && !wanted.contains(ToAnsi(name)))
                    continue;
                BASE_FACTOR_KZ& record = block[count++];
                record.iID = item->GetId();
                CopyText(record.wcCorrectFactor, name);
                // Here the plain overhead counts as overhead too, unlike in the list of a whole base.
                const int type = item->GetType();
                record.dblOverhead = 1.0;
                record.dblProfit = 1.0;
                WriteCorrection(record, *item.Get(), type == SI_OVERHEAD || type == SI_OVERHEAD_CORRECTION);
            }
            // A block of which the filter kept nothing is not handed out: an answer of 0 hands out nothing.
            if (count == 0)
                return 0;
            *corrections = block.Detach();
            return count;
        });
}

int GetJobKindIndirectCorrections2(const char* catalogue, int year, int jobKindId,
                                   BASE_FACTOR_KZ** corrections, const wchar_t* baseCode)
{
    return GetJobKindIndirectCorrections(catalogue, year, jobKindId, nullptr, kAllCorrections, corrections,
                                         baseCode);
}

int GetJobKindIndirectNorms(const char* catalogue, int year, int jobKindId, BASE_FACTOR_KZ** norms,
                            const CORRECTION_FILTER* filter, const wchar_t* baseCode)
{
    if (!catalogue || !norms || !baseCode || !*baseCode)
        return 0;
    return AskBase<IQVExpJobkindBase2>(
        0, BaseByCode(BaseKind::Indirect, ToAnsi(baseCode)),
        [&](const BaseAccess<IQVExpJobkindBase2>& access) {
            TaskPtr<int> ids;
            ID_LIST list{};
            if (filter && filter->iCount != 0) {
                TaskPtr<BASE_FACTOR_KZ> found;
                const int count = GetJobKindIndirectCorrections(catalogue, year, jobKindId, filter->ppszNames,
                                                                filter->iCount, found.Put(), baseCode);
                std::set<int> unique;
                for (int i = 0; i < count; ++i)
                    unique.insert(found[i].iID);
                ids = CopyToTaskMemory(std::span<const int>(std::vector<int>(unique.begin(), unique.end())));
                list = {static_cast<int>(unique.size()), ids.Get()};
            }
            ComPtr<IEnumUnknown> items;
            access.Check(access.face.GetIndirectNorms(jobKindId, items.Put(), 0,
                                                      filter && filter->iCount ? &list : nullptr, 0));
            const std::vector<ComPtr<IQVExpCoeff>> objects = CollectCoeffEnumItems(items.Get());
            if (objects.empty())
                return 0;
            const size_t count = (objects.size() + 1) / 2;
            TaskPtr<BASE_FACTOR_KZ> block = MakeTaskMemory<BASE_FACTOR_KZ>(count);
            for (size_t i = 0; i < count; ++i) {
                // A norm that the base does not give is the whole cost.
                block[i].iID = -1;
                block[i].dblOverhead = 100.0;
                block[i].dblProfit = 100.0;
            }
            for (size_t i = 0; i < objects.size(); ++i) {
                BASE_FACTOR_KZ& record = block[i / 2];
                IQVExpCoeff& item = *objects[i].Get();
                record.iID = item.GetId();
                (item.GetType() == SI_OVERHEAD ? record.dblOverhead : record.dblProfit) =
                    item.GetNumber(ExpNumber::FSALARY);
            }
            *norms = block.Detach();
            return static_cast<int>(count);
        });
}

int GetJobKindBaseTexts0(const char* code, const char* catalogue, int, int, const wchar_t* baseCode,
                         JOBKIND_TEXT_RECORD** texts)
{
    return JobKindTexts(code, catalogue, baseCode, 0, texts);
}

int GetJobKindBaseTexts1(const char* code, const char* catalogue, int, int, const wchar_t* baseCode,
                         JOBKIND_TEXT_RECORD** texts)
{
    return JobKindTexts(code, catalogue, baseCode, 1, texts);
}

} // namespace QVEXP
