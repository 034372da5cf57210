// The caption of the master's section, which section-name lines show.

#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/host_document.h"
#include "host/jobkind_record.h"
#include "master/lines/field_texts.h"
#include "master/sections/section_title.h"
#include "master/zevu/expense_master_pi.h"
#include "master/zevu/line_fields.h"
#include "platform/com_error.h"

HRESULT CExpenseMasterPI::GetJobKindText(IHostText** full, IHostText** part)
{
    return ComBoundary([&]() -> HRESULT {
        std::string title;
        std::wstring name;
        if (!ReadSectionCaption(*this, title, name))
            return E_FAIL;
        IHostForm* form = FormProxy().Form();
        const uint32_t options = Options().jobKindOptions;
        const bool indexationBySection = (options & SELECT_SECTION_INDICIAL) != 0;
        const bool indirectBySection = (options & SELECT_SECTION_INDIRECT) != 0;
        std::wstring shown;
        if (indexationBySection == indirectBySection) {
            shown = WithoutNoJobKind(name);
        } else if (const std::optional<SectionJobKinds> parts = SplitSectionName(name)) {
            const std::wstring indirect =
                parts->indirect.empty() ? std::wstring(kNoJobKindName) : parts->indirect;
            const std::wstring caption = indexationBySection
                                             ? parts->indexation + kJobKindSeparator + kNoJobKindName
                                             : kNoJobKindName + (kJobKindSeparator + indirect);
            if (caption != name && form)
                MoveToSection(*this, form, caption);
            shown = WithoutNoJobKind(caption);
        }
        const MEMBER_TEXTS texts{title, ToAnsi(shown)};
        return texts.ReturnMemberText(full, part);
    });
}

bool CExpenseMasterPI::SetupExpenseLineData(IFormLine* line)
{
    if (!line)
        return false;
    ComPtr<IHostText> full;
    ComPtr<IHostText> part;
    if (GetJobKindText(full.Put(), part.Put()) != S_OK)
        return false;
    SetLineFieldValueText(line, 0, HostTextA(full.Get()));
    SetCellText(line, 0, HostTextA(part.Get()));
    return true;
}
