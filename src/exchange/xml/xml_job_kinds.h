#pragma once

// The job kinds that an imported document names, looked up by name in the estimate's bases. One import asks
// the base once for each name; a name that the base does not know is posted to the host's log each time it
// is asked for. The document's own words for "no job kind" are no job kind without asking.

#include "host/jobkind_record.h"

#include <map>
#include <string>
#include <utility>

class CExpenseMaster;

class CXmlJobKindLookup
{
public:
    explicit CXmlJobKindLookup(CExpenseMaster& master) : m_master(master) {}
    CXmlJobKindLookup(const CXmlJobKindLookup&) = delete;
    CXmlJobKindLookup& operator=(const CXmlJobKindLookup&) = delete;

    CExpenseMaster& Master() const { return m_master; }

    /// The indexation job kind of that name, in the index base of the form's price zone and period; "no job
    /// kind" when the base does not know it, and also, without a word, when the base cannot look names up.
    JOBKIND_RECORD Indexing(const std::string& name);
    /// The indirect-cost job kind of that name; "no job kind" when the base does not know it.
    JOBKIND_RECORD Indirect(const std::string& name);

private:
    struct Answer
    {
        JOBKIND_RECORD record;
        bool known;
        bool asked; ///< False when the base offers no lookup: nothing is posted then.
    };

    JOBKIND_RECORD Take(const Answer& answer, const std::string& name);
    Answer AskIndexing(const std::string& name);
    Answer AskIndirect(const std::string& name);

    CExpenseMaster& m_master;
    std::map<std::pair<bool, std::string>, Answer> m_answers; ///< By (indirect, name).
};

/// While it lives, the positions imported into its master on this thread share its lookups.
class CXmlImportLookupScope
{
public:
    explicit CXmlImportLookupScope(CXmlJobKindLookup& lookup);
    CXmlImportLookupScope(const CXmlImportLookupScope&) = delete;
    CXmlImportLookupScope& operator=(const CXmlImportLookupScope&) = delete;
    ~CXmlImportLookupScope();

    /// The lookups of the import that runs into `master`; null when none does.
    static CXmlJobKindLookup* Current(CExpenseMaster& master);

private:
    CXmlJobKindLookup* m_previous;
};
