#pragma once

#include "master/expense/expense_master.h"

/// Keeps the master from recalculating for the life of the scope: the recalculation suppression counter is
/// one higher meanwhile, and back where it was on every way out.
class CRecalcSuppressGuard
{
public:
    explicit CRecalcSuppressGuard(CExpenseMaster& master) : m_counter(master.RecalcState().m_nRecalcLock)
    {
        ++m_counter;
    }
    ~CRecalcSuppressGuard() { --m_counter; }

    CRecalcSuppressGuard(const CRecalcSuppressGuard&) = delete;
    CRecalcSuppressGuard& operator=(const CRecalcSuppressGuard&) = delete;

private:
    int32_t& m_counter;
};
