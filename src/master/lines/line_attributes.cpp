#include "master/lines/line_attributes.h"

#include "common/host_values.h"
#include "common/line_items.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "refdb/facade_results.h"
#include "host/calc_engine.h"
#include "host/host_line.h"
#include "host/line_records.h"
#include "platform/task_memory.h"

namespace {

constexpr size_t kBaseNameCapacity = 99;

} // namespace

std::string GetLineBaseCode(CExpenseMaster& master, IFormLine* line)
{
    std::string code = Trim(GetLineItemBaseCode(line));
    const bool rate = IsRateLine(master, line);
    if (rate &&
        (code.empty() || GetFormPropertyInt(master.FormProxy().Form(), FormProperty::IndexSelector))) {
        // The kind of base whose current one a rate takes by default.
        constexpr int kRateBase = 0;
        const std::wstring current = FindCurrentBaseCode(kRateBase);
        if (!current.empty())
            code = ToAnsi(current);
    }
    return code;
}

void SetLineBaseCode(IFormLine* line, AnsiView code)
{
    SetLineBaseCode(line, code, FindBaseName);
}

void SetLineBaseCode(IFormLine* line, AnsiView code,
                     const std::function<std::optional<std::wstring>(const std::wstring&)>& findName)
{
    if (!line || GetLineItemBaseCode(line) == code)
        return;
    SetLineItemBaseCode(line, code);
    const std::optional<std::wstring> name = code.empty() ? std::nullopt : findName(ToWide(code));
    SetLineBaseName(line, name ? ToAnsi(*name) : std::string());
}

void SetLineBaseName(IFormLine* line, AnsiView name)
{
    if (line)
        SetLineItemBaseName(line, name.substr(0, kBaseNameCapacity));
}

std::string GetLineDbText(IFormLine* line)
{
    return GetLineItemDbText(line);
}

void SetLineDbText(IFormLine* line, AnsiView text)
{
    SetLineItemDbText(line, text);
}
