#pragma once

// A rate reloaded from its own code with its resources priced anew, which must not lose what the estimator
// gave the line: its quantity and its identity.
//
//     CExpenseReloadHolder reload;
//     reload.Load(master, line->GetData(), lookupText, baseCode);
//     if (const _EXTENDED_DATA* fresh = reload.LastRecord())
//         line->SetData(fresh);

#include "host/line_records.h"
#include "master/rates/expenses_loader.h"

#include <cstdint>
#include <memory>
#include <string>

struct CQVKMaster;

class CExpenseReloadHolder
{
public:
    /// Reloads the rate of a rate record by its code, with the loader's lookup text and rate bases; holds
    /// nothing for any other record, nor for a rate without a code. Whatever it held before is let go.
    void Load(CQVKMaster* master, const _EXTENDED_DATA* data, const std::string& lookupText,
              const std::string& baseCode);
    /// The reloaded rate with the kept quantity and identity; null when nothing was reloaded. It stays the
    /// holder's until the next Load or Release.
    _EXTENDED_DATA* LastRecord() const;
    void Release();

private:
    std::unique_ptr<CExpensesLoader> m_loader;
    double m_quantity = 0.0;
    std::uint16_t m_marker = 0;
    GUID m_identity{};
};
