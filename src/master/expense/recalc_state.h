#pragma once

// What the master keeps of its recalculations while they run: the lock that holds them, the lines a change
// notice names, the test log and tester, and what one run keeps for the next.

#include "host/calc_engine.h"
#include "host/test_log.h"
#include "master/expense/test_settings.h"
#include "platform/com_ptr.h"

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

/// The emptied storage that one sequence of a recalculation's items leaves for the next.
using CalcItemStorage = std::vector<LINE_CALC_ITEM>;

/// Nesting of the recalculation and what a change notice names.
struct CRecalcState
{
    /// While non-zero a recalculation returns at once. Raised by new-line initialisation and bulk work.
    int32_t m_nRecalcLock = 0;
    /// The line ids named by the change notice being handled; empty outside one.
    std::set<int32_t> changedLines;
    ComPtr<ITestLog> testLog;
    /// The tester's program that takes the engine's own output, when one is attached.
    ComPtr<ITestHost> testHost;
    /// Read from and stored in the master's storage by the test regime.
    CTestSettings test;

    /// The per-unit digit counts (number, money), which the set-up of every line asks for: while a
    /// recalculation applies and sets up its lines they are read once and kept here, and any property the
    /// master is given meanwhile empties them again.
    struct KeptPrecision
    {
        bool keeping = false;
        std::optional<std::pair<int32_t, int32_t>> digits;
    } singlePrecision;
    /// The emptied storage of the last recalculation's items, which the next one fills again.
    CalcItemStorage spareItems;
};
