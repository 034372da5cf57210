#pragma once

// What the lists derived from a statement form share: finding the statement form among the forms that the
// document lists with the master's own, the master's section name, the insert point the host gives, walking
// a statement master's lines and handing the lines to drop to the form.

#include "host/host_document.h"
#include "host/host_line.h"
#include "host/master_protocol.h"
#include "host/statement_masters.h"
#include "platform/com_ptr.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CStandardMaster;

/// The ids of the forms that the document lists for `formId` with the grouping value of the master's own
/// form `ownFormId` (by default `formId` itself); empty without a document.
std::vector<int32_t> GetRelatedFormIds(IHostDocument* document, int32_t formId, int32_t ownFormId = -1);

/// The first related form of the type; null when there is none or it gives no form object.
ComPtr<IHostForm> FindStatementForm(CStandardMaster& master, const GUID& type);

/// Whether the form has its lines take the coefficients and definers of the statement rows they follow.
bool TakesStatementFactors(IHostForm& form);

/// The statement form of `type` that a master following the defect statements takes its lines from, and
/// whether its lines take the statement rows' coefficients. None when the master does not follow them or
/// its document has no such form; throws Exception when the master has no form.
struct FollowedStatement
{
    ComPtr<IHostForm> form;
    bool takeFactors;
};
std::optional<FollowedStatement> FindFollowedStatement(CStandardMaster& master, const GUID& type);

/// The name of the master's section on its form; none without a section object.
std::optional<std::wstring> GetOwnSectionName(CStandardMaster& master);

/// The line at which the host places new lines of the master; -1 when it names none.
int32_t GetHostInsertPoint(CStandardMaster& master);

/// Walks the lines of every master of the form that answers `iid`, in master and line order. A master that
/// cannot be fetched or walked makes the result false (a master that only lacks the interface is skipped
/// and does not); the walk goes on with the next one.
bool ForEachStatementLine(IHostForm& form, REFIID iid,
                          const std::function<void(IUnknown& master, IFormLine& line)>& visit);

/// Hands the ids to the form for removal, as a task-memory counted array, also when there are none.
void HandLinesToFormForRemoval(CQVKMaster& master, const std::vector<int32_t>& ids);

/// Reads the rows that a host list object keeps for a master.
class CHostListReader
{
public:
    CHostListReader(IHostList* list, CQVKMaster* master) : m_list(list), m_master(master) {}

    /// The rows of `key` at the master's position in the list; nothing without a list, a master or `rows`.
    void ReadHostListRows(int32_t key, std::vector<int32_t>* rows) const;

private:
    ComPtr<IHostList> m_list;
    ComPtr<CQVKMaster> m_master;
};
