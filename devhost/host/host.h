#pragma once

#include "platform/com_ptr.h"
#include "platform/guid.h"

#include "host/jobkind_record.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace devhost {

/// A text posted to the host's message log.
struct LogEntry
{
    std::wstring text;
    int kind;
    /// Posted through the log's second way of presenting a text.
    bool extended;
};

/// The host application in this process: while it lives, the module can create the host's classes (lines,
/// value objects, texts, rounding, the message log, the class catalogue and the storage services) by their
/// class ids, from this thread, and the stand-in calculation engine. It keeps the log and the catalogue. One
/// lives at a time.
class Host
{
public:
    Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    ~Host();

    /// The Host alive, or null.
    static Host* Running();

    const std::vector<LogEntry>& Log() const { return m_log; }
    std::vector<std::wstring> LogTexts() const;
    void ClearLog() { m_log.clear(); }
    void Post(LogEntry entry) { m_log.push_back(std::move(entry)); }
    /// The page numbers that property pages passed to the log.
    const std::vector<int>& PostedCodes() const { return m_codes; }
    void PostCode(int code) { m_codes.push_back(code); }

    /// Lists a class in the catalogue, after those listed before.
    void ListClass(REFCLSID classId, std::wstring name, std::vector<GUID> categories = {});
    std::vector<GUID> ClassesOfCategory(REFGUID category) const;
    std::optional<std::wstring> ClassName(REFCLSID classId) const;

    /// From now on objects of the class come from `factory`, as from a program of the installation that
    /// serves it (the module's cost table, for one), in place of what served it before.
    void Offer(REFCLSID classId, ComPtr<IClassFactory> factory);
    /// From now on objects of the class cannot be created, as on an installation that lacks it.
    void Withdraw(REFCLSID classId);

    /// What the job-kind cache keeps: a job kind for each (first, second, key) of a lookup.
    using JobKindKey = std::tuple<int32_t, int32_t, std::wstring>;
    const JOBKIND_RECORD* KeptJobKind(const JobKindKey& key) const;
    void KeepJobKind(const JobKindKey& key, const JOBKIND_RECORD& jobKind) { m_jobKinds[key] = jobKind; }

private:
    struct ListedClass
    {
        CLSID classId;
        std::wstring name;
        std::vector<GUID> categories;
    };

    std::map<CLSID, DWORD, GuidLess> m_registrations;
    std::vector<ListedClass> m_catalogue;
    std::map<JobKindKey, JOBKIND_RECORD> m_jobKinds;
    std::vector<LogEntry> m_log;
    std::vector<int> m_codes;
};

} // namespace devhost
