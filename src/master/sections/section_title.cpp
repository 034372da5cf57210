// The caption of the master's section, which section-name lines show.

#include "master/sections/section_title.h"

#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/host_document.h"
#include "host/jobkind_record.h"
#include "master/expense/expense_master.h"
#include "master/lines/field_texts.h"
#include "master/sections/section_number.h"
#include "platform/com_error.h"

#include <iterator>

namespace {

// Form properties: whether sections are numbered, and the format of the number.
constexpr int32_t kNumberedSections = 165;
constexpr int32_t kSectionNumberFormat = 167;

constexpr std::size_t kSeparatorLength = std::size(kJobKindSeparator) - 1;

std::string SectionTitle(CExpenseMaster& master, IHostForm* form)
{
    if (GetFormPropertyInt(form, kNumberedSections) == 0)
        return {};
    std::string format = GetFormPropertyText(form, kSectionNumberFormat);
    const std::string stored = format;
    if (SanitizeIntFormat(&format) && format != stored)
        SetObjectFieldText(form, kSectionNumberFormat, format);
    return ReplaceAll(format, "%d", std::to_string(GetSectionNumber(master)));
}

} // namespace

bool ReadSectionCaption(CExpenseMaster& master, std::string& title, std::wstring& name)
{
    ComPtr<IHostSection> section;
    master.FormProxy().FormCall48(master.GetSection(), section.Put());
    if (!section)
        return false;
    title = SectionTitle(master, master.FormProxy().Form());
    name = HostTextW(section.Get());
    return true;
}

std::optional<SectionJobKinds> SplitSectionName(const std::wstring& name)
{
    const std::size_t separator = name.rfind(L';');
    if (separator == std::wstring::npos)
        return std::nullopt;
    const std::size_t indirect = separator + kSeparatorLength;
    return SectionJobKinds{name.substr(0, separator),
                           indirect <= name.size() ? name.substr(indirect) : std::wstring()};
}

std::wstring WithoutNoJobKind(const std::wstring& text)
{
    const std::wstring stripped = ReplaceAll(text, kNoJobKindName, L"");
    return stripped == text ? text : ReplaceAll(stripped, kJobKindSeparator, L"");
}

void MoveToSection(CExpenseMaster& master, IHostForm* form, const std::wstring& name)
{
    form->AddSection(name.c_str());
    TaskArray<int32_t> ids;
    if (FAILED(form->GetSectionIds(ids.Put(), 0)))
        return;
    for (const int32_t id : ids) {
        ComPtr<IHostSection> section;
        if (SUCCEEDED(form->GetFormSection(id, section.Put())) && section &&
            HostTextW(section.Get()) == name) {
            master.SetSection(id);
            return;
        }
    }
}

HRESULT CExpenseMaster::GetJobKindText(IHostText** full, IHostText** part)
{
    return ComBoundary([&]() -> HRESULT {
        std::string title;
        std::wstring shown;
        if (!ReadSectionCaption(*this, title, shown))
            return E_FAIL;
        IHostForm* form = FormProxy().Form();
        const uint32_t options = Options().jobKindOptions;
        const bool indexationBySection = (options & SELECT_SECTION_INDICIAL) != 0;
        const bool indirectBySection = (options & SELECT_SECTION_INDIRECT) != 0;
        if (indexationBySection == indirectBySection) {
            shown = WithoutNoJobKind(shown);
        } else if (const std::optional<SectionJobKinds> parts = SplitSectionName(shown)) {
            // The section is the one named by the job kind taken per section alone.
            std::wstring wanted = indexationBySection ? parts->indexation : parts->indirect;
            if (wanted.empty())
                wanted = kNoJobKindName;
            if (wanted != shown && form)
                MoveToSection(*this, form, wanted);
            shown = wanted;
        }
        const MEMBER_TEXTS texts{title, ToAnsi(shown)};
        return texts.ReturnMemberText(full, part);
    });
}
