#pragma once

// Runs one case: opens the damaged table as the host does (or imports the damaged document, or saves the
// sound table to a storage that fails), recalculates, saves and exports it, and answers what went wrong.

#include "damage/damage_cases.h"
#include "damage/damaged_tables.h"
#include "damage/estimate_session.h"
#include "devhost/host/host.h"
#include "devhost/module_dll.h"

#include <string>
#include <vector>

namespace damage {

class CaseRunner
{
public:
    /// Builds the table and opens it once, to learn what its lines show and what its save writes.
    CaseRunner(devhost::Host& host, const devhost::ModuleDll& module, const DamagedTable& table,
               devhost::ReferenceServer& server);

    const SavedTable& Saved() const { return m_saved; }
    int OwnSaveCalls() const { return m_ownSaveCalls; }
    int TableSaveCalls() const { return m_tableSaveCalls; }
    /// The sound table in the compound file of a saved estimate, its two storages side by side.
    const devhost::Bytes& TableFile() const { return m_tableFile; }

    const DamagedTable& Table() const { return m_table; }
    /// The faults of the case; none when it went well. With `verbose`, prints what the host's log said.
    std::vector<std::string> Run(const DamageCase& damage, bool verbose) const;

private:
    void RunStreamCase(const DamageCase& damage, bool verbose, std::vector<std::string>& faults) const;
    /// Opens the table from the two storages as the host does, from its own storage or from its table's,
    /// and checks and uses what it loaded.
    void CheckOpened(const DamageCase& damage, IStorage* own, IStorage* table, bool fromOwn, bool verbose,
                     std::vector<std::string>& faults) const;
    /// The saved estimate's file damaged: the host's side checks it, opens it and its two storages, and opens
    /// the table from them; or says that it cannot.
    void RunTableFileCase(const DamageCase& damage, bool verbose, std::vector<std::string>& faults) const;
    void RunSaveFailure(const DamageCase& damage, bool verbose, std::vector<std::string>& faults) const;
    void RunXmlCase(const DamageCase& damage, bool verbose, std::vector<std::string>& faults) const;
    /// Recalculates, saves into real compound files and exports the opened table. With `verbose`, says how
    /// many of the exported texts no XML file can hold.
    void UseTable(EstimateSession& session, bool verbose, std::vector<std::string>& faults) const;
    /// The lines that a damage of one line's stream must leave as the sound table shows them.
    /// A session whose tables are of this table's class.
    EstimateSession NewSession() const;
    void CheckOtherLines(const DamageCase& damage, const std::vector<LineView>& lines,
                         std::vector<std::string>& faults) const;

    /// Its log starts empty for each case, so that what the cases posted does not pile up.
    devhost::Host& m_host;
    const devhost::ModuleDll& m_module;
    const DamagedTable& m_table;
    SavedTable m_saved;
    /// What the lines of the sound table show, opened from its own storage and from its table's.
    std::vector<LineView> m_ownLines;
    std::vector<LineView> m_tableLines;
    /// What the host's log said while the sound table opened each way: a case's load is silent when it
    /// says no more than that.
    std::vector<std::wstring> m_ownLoadLog;
    std::vector<std::wstring> m_tableLoadLog;
    devhost::Bytes m_tableFile;
    /// The streams of that file, by their paths in it.
    Streams m_soundFileStreams;
    Streams m_soundOwnSave;
    Streams m_soundTableSave;
    int m_ownSaveCalls = 0;
    int m_tableSaveCalls = 0;
};

} // namespace damage
