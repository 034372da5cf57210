#include "master/lines/line_fields.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/host_document.h"
#include "host/host_line.h"
#include "host/host_values.h"
#include "host/line_extra_data.h"
#include "master/expense/line_setup_hooks.h"

namespace {

/// The colour that marks the fields of a line for the user.
constexpr int32_t kMarkingColour = 0xFF0000;
constexpr int32_t kMarkedFields[] = {103, 104, 105};

constexpr uint32_t kStateBits[] = {0x1, 0x1000000};

} // namespace

void ResetLineExtraData(IFormLine* line)
{
    if (const auto extra = QueryAs<ILineExtraData>(line)) {
        LINE_EXTRA_DATA empty;
        ClearLineExtraData(empty);
        extra->SetData(&empty);
    }
}

void MarkLineFields(IFormLine* line)
{
    if (!line)
        return;
    for (const int32_t field : kMarkedFields)
        line->SetCellAttribute1(field, kMarkingColour);
}

void SyncLineStateFlags(IFormLine* source, IFormLine* target)
{
    if (!source || !target)
        return;
    const uint32_t from = source->GetCalcFlags();
    for (const uint32_t bit : kStateBits) {
        const uint32_t to = target->GetCalcFlags();
        if ((from & bit) != (to & bit))
            target->SetCalcFlags(bit, from & bit);
    }
}

std::string GetLineCodeText(IFormLine* line)
{
    return ToAnsi(GetLinePropertyText(line, LineField::Caption));
}

bool CLineSetupHooks::SetLineFieldDouble(IFormLine* line, int32_t field, double value)
{
    return SetLinePropertyDouble(line, field, value);
}
