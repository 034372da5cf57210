#include "ui/pages/job_kind_page.h"

#include "common/host_records.h"

namespace {

template <class Variant>
struct SharedJobKind
{
    JOBKIND_RECORD record = NoJobKind();
    Variant variant{};
    BYTE changed = FALSE;

    bool IsSet() const { return record.iID != -1; }

    void Reset() { *this = {}; }

    void Change(const JOBKIND_RECORD* given, const Variant* value)
    {
        if (!given || given->iID == record.iID)
            return;
        record = *given;
        if (value)
            variant = *value;
        changed = TRUE;
    }

    /// True when the rate page had changed it; the flag is cleared only when the job kind is copied.
    bool TakeOut(JOBKIND_RECORD* copy, Variant* value, BYTE* wasChanged)
    {
        const bool was = changed != FALSE;
        if (wasChanged)
            *wasChanged = changed;
        if (copy) {
            *copy = record;
            if (value)
                *value = variant;
            changed = FALSE;
        }
        return was;
    }
};

// One property sheet is open at a time, on the user interface thread.
SharedJobKind<int> g_indexation;
SharedJobKind<BYTE> g_indirect;
bool g_coeffPageInitialised = false;

} // namespace

CCommonJobKind::CCommonJobKind(std::string title, CCategoryIdentifier category, UINT templateId, HWND parent,
                               const JOBKIND_RECORD* indexation, const JOBKIND_RECORD* indirect)
    : CDlgPropBaseTamsorel(std::move(title), std::move(category), templateId, parent)
{
    if (!g_indexation.IsSet() && indexation)
        g_indexation.record = *indexation;
    if (!g_indirect.IsSet() && indirect)
        g_indirect.record = *indirect;
}

CCommonJobKind::~CCommonJobKind()
{
    g_indexation.Reset();
    g_indirect.Reset();
}

bool GetSharedJobKinds(JOBKIND_RECORD* indexation, int* indexationVariant, JOBKIND_RECORD* indirect,
                       BYTE* indirectVariant, BYTE* indexationChanged, BYTE* indirectChanged)
{
    const bool first = g_indexation.TakeOut(indexation, indexationVariant, indexationChanged);
    const bool second = g_indirect.TakeOut(indirect, indirectVariant, indirectChanged);
    return first || second;
}

void SetSharedJobKinds(const JOBKIND_RECORD* indexation, const int* indexationVariant,
                       const JOBKIND_RECORD* indirect, const BYTE* indirectVariant)
{
    g_indexation.Change(indexation, indexationVariant);
    g_indirect.Change(indirect, indirectVariant);
}

bool IsCoeffPageInitialised()
{
    return g_coeffPageInitialised;
}

void SetCoeffPageInitialised(bool initialised)
{
    g_coeffPageInitialised = initialised;
}
