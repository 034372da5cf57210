// Rate replacement from a normative base.

#include "master/basechange/rate_replacement.h"

#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/host_services.h"
#include "host/job_kind_data.h"
#include "host/jobkind_record.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/sections/section_number.h"
#include "platform/com_error.h"
#include "platform/message_box.h"

#include <cstring>
#include <cwctype>
#include <set>
#include <vector>

namespace {

constexpr wchar_t kStopQuestion[] =
    L"Смена СНБ еще не закончена. Часть расценок не была заменена.\n"
    L"Вы действительно хотите прервать операцию смены сметно-нормативной базы?";
constexpr wchar_t kAttention[] = L"Внимание";
constexpr wchar_t kSkippedByBase[] = L"%s -> расценка пропущена из-за ограничения на базу: %s";
constexpr wchar_t kUnknownBase[] = L"база неизвестна";
constexpr wchar_t kNotFound[] =
    L"%s -> замена не произведена (код заменяемой расценки не найден в СНБ) (Раздел №%d, позиция %s)";
constexpr wchar_t kReplaced[] = L"%s -> %s (Раздел №%d, позиция %s)";
constexpr wchar_t kCancelled[] =
    L"%s -> замена не произведена (замена отменена пользователем) (Раздел №%d, позиция %s)";

/// The job kinds of a rate are not chosen anew while its rate is replaced.
constexpr uint32_t kReplacementJobKindOptions = SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT;

/// The 40 bytes of a rate that end with its sync marker and identity, kept across the reload.
constexpr size_t kKeptBlockOffset = 1580;
constexpr size_t kKeptBlockSize = 40;

/// The search status of a load: 1 only with a rate.
constexpr int32_t kNoneFound = 0;
constexpr int32_t kLoaded = 1;
constexpr int32_t kCancelledChoice = 2;

EXPENSE_FACTOR FactorTemplate()
{
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.dwFlags = LF_COMPONENT;
    return factor;
}

bool KeepsNoNeutralFactor(int type)
{
    return type == SI_NONE || type == SI_TIGHTNESS || type == SI_USER_DEFINED;
}

/// The job-kind option word of the run, restored on every way out.
class CJobKindOptionsGuard
{
public:
    explicit CJobKindOptionsGuard(CExpenseMaster& master)
        : m_master(master), m_saved(master.Options().jobKindOptions)
    {
        master.Options().jobKindOptions = kReplacementJobKindOptions;
    }
    CJobKindOptionsGuard(const CJobKindOptionsGuard&) = delete;
    CJobKindOptionsGuard& operator=(const CJobKindOptionsGuard&) = delete;
    ~CJobKindOptionsGuard() { m_master.Options().jobKindOptions = m_saved; }

private:
    CExpenseMaster& m_master;
    uint32_t m_saved;
};

/// What the user attached to a rate: its coefficients and job kinds with theirs.
struct KeptAttachments
{
    std::vector<EXPENSE_FACTOR> factors;
    bool keepsNoNeutral = false;
    JOBKIND_RECORD indexing{};
    JOBKIND_RECORD indirect{};
    std::vector<EXPENSE_FACTOR> indexingFactors;
    std::vector<EXPENSE_FACTOR> indirectFactors;
};

template <class Read>
std::vector<EXPENSE_FACTOR> ReadFactors(int32_t count, Read read)
{
    std::vector<EXPENSE_FACTOR> factors;
    for (int32_t i = 0; i < count; ++i) {
        EXPENSE_FACTOR factor = FactorTemplate();
        if (SUCCEEDED(read(i, &factor)))
            factors.push_back(factor);
    }
    return factors;
}

KeptAttachments KeepAttachments(IFormLine* line)
{
    KeptAttachments kept;
    if (const auto coefficients = QueryAs<ICoefficient>(line))
        for (const EXPENSE_FACTOR& factor :
             ReadFactors(coefficients->GetCount(),
                         [&](int32_t i, EXPENSE_FACTOR*f) { return coefficients->GetFactor(i, f); })) {
            if (factor.iType == SI_TECH_UNIT)
                continue;
            kept.keepsNoNeutral = kept.keepsNoNeutral || KeepsNoNeutralFactor(factor.iType);
            kept.factors.push_back(factor);
        }
    if (const auto jobKinds = QueryAs<IJobKindData>(line)) {
        jobKinds->GetIndexingJobKind(&kept.indexing);
        int32_t count = 0;
        if (SUCCEEDED(jobKinds->GetIndexingFactorCount(&count)))
            kept.indexingFactors = ReadFactors(
                count, [&](int32_t i, EXPENSE_FACTOR* f) { return jobKinds->GetIndexingFactor(i, f); });
        jobKinds->GetIndirectJobKind(&kept.indirect);
        count = 0;
        if (SUCCEEDED(jobKinds->GetIndirectFactorCount(&count)))
            kept.indirectFactors = ReadFactors(
                count, [&](int32_t i, EXPENSE_FACTOR* f) { return jobKinds->GetIndirectFactor(i, f); });
    }
    return kept;
}

void RestoreAttachments(IFormLine* line, const KeptAttachments& kept)
{
    if (const auto jobKinds = QueryAs<IJobKindData>(line)) {
        jobKinds->SetIndexingJobKind(&kept.indexing);
        jobKinds->ClearIndexingFactors();
        for (const EXPENSE_FACTOR& factor : kept.indexingFactors)
            jobKinds->AddIndexingFactor(&factor);
        jobKinds->SetIndirectJobKind(&kept.indirect);
        jobKinds->ClearIndirectFactors();
        for (const EXPENSE_FACTOR& factor : kept.indirectFactors)
            jobKinds->AddIndirectFactor(&factor);
    }
    const auto coefficients = QueryAs<ICoefficient>(line);
    if (!coefficients)
        return;
    std::vector<EXPENSE_FACTOR> techParts;
    for (const EXPENSE_FACTOR& factor :
         ReadFactors(coefficients->GetCount(),
                     [&](int32_t i, EXPENSE_FACTOR*f) { return coefficients->GetFactor(i, f); }))
        if (factor.iType == SI_TECH_UNIT)
            techParts.push_back(factor);
    coefficients->ClearFactors();
    for (const EXPENSE_FACTOR& factor : techParts)
        coefficients->AddFactor(&factor);
    if (!kept.keepsNoNeutral && techParts.empty()) {
        const EXPENSE_FACTOR neutral = FactorTemplate();
        coefficients->AddFactor(&neutral);
    }
    for (const EXPENSE_FACTOR& factor : kept.factors)
        coefficients->AddFactor(&factor);
}

void Report(IRateReplacementLog* log, int32_t lineId, const std::wstring& text, int32_t kind)
{
    if (log)
        ThrowIfFailed(log->AddEntry(lineId, text.c_str(), kind));
}

/// Asks whether to stop when the user pressed stop; throws E_ABORT when the answer is yes.
void CheckStop(IRateReplacementLog* log)
{
    if (!log || log->IsRunning() != 0)
        return;
    if (ShowMessageBox(std::wstring(kStopQuestion), std::wstring(kAttention),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
        throw ECOMError(E_ABORT, L"Смена сметно-нормативной базы прервана");
    log->Resume();
}

} // namespace

std::wstring MakeRateCodePattern(const wchar_t* code)
{
    if (!code)
        return {};
    const std::wstring text(code);
    size_t first = 0;
    while (first < text.size() && std::iswalpha(text[first]) && std::iswupper(text[first]))
        ++first;
    if (first == text.size())
        return {};
    if (std::iswdigit(text[first]))
        return L"~" + text.substr(first);
    return text.substr(first);
}

HRESULT ReplaceRatesFromBase(CExpenseMaster& master, const CountedArray<int>* lineIds,
                             const CountedArray<LPCWSTR>* skippedBases,
                             const CountedArray<LPCWSTR>* targetBase, IRateReplacementLog* log)
{
    return ComBoundary([&] {
        const int32_t section = GetSectionNumber(master);
        const std::vector<int> ids =
            lineIds ? std::vector<int>(lineIds->begin(), lineIds->end()) : std::vector<int>();
        if (ids.empty())
            return;
        const std::wstring target = targetBase && !targetBase->empty() && (*targetBase)[0]
                                        ? std::wstring((*targetBase)[0])
                                        : std::wstring();
        std::set<std::string> skipped;
        if (skippedBases)
            for (LPCWSTR base : *skippedBases)
                skipped.insert(ToAnsi(WideView(base ? base : L"")));
        const CJobKindOptionsGuard options(master);

        for (const int id : ids) {
            ComPtr<IFormLine> line;
            if (FAILED(master.GetLine(id, line.Put())) || !line)
                continue;
            if (!IsRateLine(master, line.Get())) {
                Report(log, id, std::wstring(), ReplacementReport::NotARate);
                continue;
            }
            const SINGLE_EXPENSE* old = GetLineExpenseRecord(line.Get());
            if (!old)
                continue;
            const std::wstring oldCode(TextOf(old->wcCode));
            CheckStop(log);

            const std::string baseCode = GetLineItemBaseCode(line.Get());
            if (!baseCode.empty() && skipped.count(baseCode)) {
                const std::string name = GetLineItemBaseName(line.Get());
                Report(log, id,
                       StrFormat(kSkippedByBase, oldCode,
                                 name.empty() ? std::wstring(kUnknownBase) : ToWide(name)),
                       ReplacementReport::Replaced);
                continue;
            }

            const double quantity = old->dblQuantity;
            uint8_t keptBlock[kKeptBlockSize];
            std::memcpy(keptBlock, reinterpret_cast<const uint8_t*>(old) + kKeptBlockOffset, kKeptBlockSize);
            const std::wstring pattern = MakeRateCodePattern(oldCode.c_str());
            const KeptAttachments kept = KeepAttachments(line.Get());
            int32_t definer = 0;
            line->GetDefiner(&definer);

            // A code of capitals only names no rate: nothing is loaded. A code that is its own pattern is
            // looked up again as it stands.
            int32_t status = 0;
            bool loaded = false;
            if (!pattern.empty()) {
                const uint32_t flags =
                    RateCodeFlag::Quiet |
                    (Trim(WideView(pattern)) == Trim(WideView(oldCode)) ? RateCodeFlag::Reload : 0u);
                loaded = master.FillExpenseLineFromCode(line.Get(), pattern.c_str(), 0, &status, true,
                                                        target.c_str(), flags);
            }
            line->SetDefiner(definer);
            if (loaded)
                RestoreAttachments(line.Get(), kept);

            SINGLE_EXPENSE* now = GetLineExpenseRecord(line.Get());
            const std::wstring newCode = now ? std::wstring(TextOf(now->wcCode)) : std::wstring();
            if (now) {
                now->dblQuantity = quantity;
                std::memcpy(reinterpret_cast<uint8_t*>(now) + kKeptBlockOffset, keptBlock, kKeptBlockSize);
            }
            if (!log)
                continue;
            const std::wstring position = GetLinePropertyText(line.Get(), LineField::Caption);
            // A load that left the rate as it was is no replacement, whatever its status said; a status
            // other than these three (several rates and none of them taken) has no entry.
            if (loaded)
                Report(log, id, StrFormat(kReplaced, oldCode, newCode, section, position),
                       ReplacementReport::Replaced);
            else if (status == kCancelledChoice)
                Report(log, id, StrFormat(kCancelled, oldCode, section, position),
                       ReplacementReport::Cancelled);
            else if (status == kNoneFound || status == kLoaded)
                Report(log, id, StrFormat(kNotFound, oldCode, section, position),
                       ReplacementReport::CodeNotFound);
        }
    });
}
