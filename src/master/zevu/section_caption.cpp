// The caption of the master's section, which section-name lines show.

#include "common/host_text.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/host_document.h"
#include "host/jobkind_record.h"
#include "master/expense/field_texts.h"
#include "master/expense/section_number.h"
#include "master/zevu/expense_master_pi.h"
#include "master/zevu/line_fields.h"
#include "platform/com_error.h"

namespace {

// Form properties: whether sections are numbered, and the format of the number.
constexpr int32_t kNumberedSections = 165;
constexpr int32_t kSectionNumberFormat = 167;

constexpr wchar_t kNoJobKind[] = L"<Нет вида работ>";

/// Without the placeholders of missing job kinds, and then without their separators.
std::wstring WithoutNoJobKind(const std::wstring& text)
{
    const std::wstring stripped = ReplaceAll(text, kNoJobKind, L"");
    return stripped == text ? text : ReplaceAll(stripped, L"; ", L"");
}

/// The numbered title of the section. The format is the user's: the number goes in where it says "%d",
/// never through printf, so that no format can read what it was not given.
std::string SectionTitle(CExpenseMasterPI& master, IHostForm* form)
{
    if (GetFormPropertyInt(form, kNumberedSections) == 0)
        return {};
    std::string format = GetFormPropertyText(form, kSectionNumberFormat);
    const std::string stored = format;
    if (SanitizeIntFormat(&format) && format != stored)
        SetObjectFieldText(form, kSectionNumberFormat, format);
    return ReplaceAll(format, "%d", std::to_string(GetSectionNumber(master)));
}

/// Moves the master into the section of that name, which the form adds when it lacks it.
void MoveToSection(CExpenseMasterPI& master, IHostForm* form, const std::wstring& name)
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

} // namespace

HRESULT CExpenseMasterPI::GetJobKindText(IHostText** full, IHostText** part)
{
    return ComBoundary([&]() -> HRESULT {
        IHostForm* form = FormProxy().Form();
        ComPtr<IHostSection> section;
        FormProxy().FormCall48(GetSection(), section.Put());
        if (!section)
            return E_FAIL;
        const std::string title = SectionTitle(*this, form);

        const std::wstring name = HostTextW(section.Get());
        const uint32_t options = Options().jobKindOptions;
        const bool indexationBySection = (options & SELECT_SECTION_INDICIAL) != 0;
        const bool indirectBySection = (options & SELECT_SECTION_INDIRECT) != 0;
        std::wstring shown;
        if (indexationBySection == indirectBySection) {
            shown = WithoutNoJobKind(name);
        } else if (const std::size_t separator = name.rfind(L';'); separator != std::wstring::npos) {
            // The name holds the indexation job kind, "; " and the indirect-cost one.
            const std::wstring indexation = name.substr(0, separator);
            const std::wstring indirect =
                name.size() - separator - 1 >= 2 ? name.substr(separator + 2) : std::wstring(kNoJobKind);
            const std::wstring caption =
                indexationBySection ? indexation + L"; " + kNoJobKind : kNoJobKind + (L"; " + indirect);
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
