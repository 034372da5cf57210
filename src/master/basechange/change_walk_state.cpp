#include "master/basechange/change_walk_state.h"

#include "common/text.h"
#include "refdb/facade_results.h"

ComPtr<IConflictInfo> CChangeWalkState::Find(const ConflictList& list, const ConflictCriteria& criteria,
                                             bool includeSolved)
{
    if (m_walk && &list == m_walk->earlier)
        return m_walk->earlierIndex.Find(criteria, includeSolved);
    if (m_walk && &list == m_walk->conflicts)
        return m_walk->conflictIndex.Find(criteria, includeSolved);
    return FindConflict(list, criteria, includeSolved);
}

std::string CChangeWalkState::BaseName(const std::wstring& code)
{
    if (!m_walk)
        return ReportedBaseName(code);
    const auto known = m_walk->baseNames.find(code);
    if (known != m_walk->baseNames.end())
        return known->second;
    const std::string name =
        code.empty() ? ReportedBaseName(code) : ToAnsi(FoundBaseName(code).value_or(code));
    return m_walk->baseNames.emplace(code, name).first->second;
}

std::optional<std::wstring> CChangeWalkState::FoundBaseName(const std::wstring& code)
{
    if (!m_walk)
        return FindBaseName(code);
    const auto known = m_walk->foundNames.find(code);
    if (known != m_walk->foundNames.end())
        return known->second;
    return m_walk->foundNames.emplace(code, FindBaseName(code)).first->second;
}

CChangeWalkScope::CChangeWalkScope(CChangeWalkState& state, const ConflictList& conflicts,
                                   const ConflictList& earlier)
    : m_state(state), m_outer(std::move(state.m_walk))
{
    m_state.m_walk = std::make_unique<CChangeWalkState::Walk>(conflicts, earlier);
}

CChangeWalkScope::~CChangeWalkScope()
{
    m_state.m_walk = std::move(m_outer);
}
