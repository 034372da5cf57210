#include "common/form_lists.h"

#include "common/host_text.h"
#include "common/host_values.h"
#include "host/host_ids.h"
#include "platform/task_memory.h"

namespace {

/// Every entry of a list property that can be read, by its caption.
template <class Visit>
void ForEachListEntry(IHostForm* form, int id, Visit visit)
{
    const auto list = QueryAs<IQVEnumCellAssociation>(GetFormProperty(form, id));
    if (!list)
        return;
    const int32_t count = list->GetCount();
    for (int32_t index = 0; index < count; ++index) {
        ComPtr<IHostText> caption;
        if (SUCCEEDED(list->GetItem(index, nullptr, caption.Put(), nullptr)))
            visit(HostTextW(caption.Get()));
    }
}

int CountEntries(IHostForm* form, int id, bool definedOnly)
{
    int count = 0;
    ForEachListEntry(form, id, [&](const std::wstring& caption) {
        if (!definedOnly || IsDefinedText(caption))
            ++count;
    });
    return count;
}

} // namespace

bool SelectFormItemByName(IHostForm* form, CQVKMaster* target, AnsiView name)
{
    if (!form || !target || name.empty())
        return false;
    form->AddSection(ToWide(name).c_str());
    TaskArray<int32_t> ids;
    form->GetSectionIds(ids.Put(), 0);
    for (const int32_t id : ids) {
        ComPtr<IHostSection> section;
        form->GetFormSection(id, section.Put());
        if (section && AnsiView(section->GetTextA()) == name) {
            target->SetSection(id);
            return true;
        }
    }
    return false;
}

int CountFormListEntries(IHostForm* form)
{
    return CountEntries(form, FormProperty::FirstList, false);
}

bool IsFormListEmpty(IHostForm* form)
{
    return CountFormListEntries(form) == 0;
}

int CountDefinedFormEntries(IHostForm* form)
{
    return CountEntries(form, FormProperty::SecondList, true);
}

bool HasNoDefinedFormEntries(IHostForm* form)
{
    return CountDefinedFormEntries(form) == 0;
}
