#include "master/recalc/nested_calls.h"

#include "common/host_log.h"

namespace {

int32_t g_lineChanges = 0;
int32_t g_recalcs = 0;

int32_t& CounterOf(NestedCall call)
{
    return call == NestedCall::Recalc ? g_recalcs : g_lineChanges;
}

const char* NestedText(NestedCall call)
{
    switch (call) {
    case NestedCall::AddLine:
        return "Вложенный AddLine в ZID";
    case NestedCall::DeleteLine:
        return "Вложенный DeleteLine в ZID";
    case NestedCall::Recalc:
        return "Вложенный Recalc в ZID";
    }
    return "";
}

} // namespace

CNestedCallGuard::CNestedCallGuard(NestedCall call) : m_counter(CounterOf(call))
{
    if (m_counter != 0)
        ReportToHostLogA(NestedText(call), 0);
    ++m_counter;
}

CNestedCallGuard::~CNestedCallGuard()
{
    --m_counter;
}

int32_t CNestedCallGuard::Depth(NestedCall call)
{
    return CounterOf(call);
}
