#include "exchange/arps/dez_load.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "exchange/arps/arps_records.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "platform/com_error.h"

#include <array>
#include <optional>

namespace {

/// The variant of a rate loaded by its code.
constexpr int kRateVariant = 1;
/// A rate item of the second form has these low bits of its kind.
constexpr int32_t kItemKindMask = 0x7;
constexpr int32_t kRateItemKind = 1;
/// The name of an item that begins so is added to the rate's name.
constexpr wchar_t kAppendMark = L'+';

/// The loader option of each form.
constexpr int32_t kFirstFormLoader = 1;
constexpr int32_t kSecondFormLoader = 0;

struct OwnedAvsSection
{
    AVS_SECTION record{};

    OwnedAvsSection() = default;
    OwnedAvsSection(const OwnedAvsSection&) = delete;
    OwnedAvsSection& operator=(const OwnedAvsSection&) = delete;
    ~OwnedAvsSection() { SysFreeString(record.bstrName); }
};

struct OwnedAvsItem
{
    AVS_ITEM record{};

    OwnedAvsItem() = default;
    OwnedAvsItem(const OwnedAvsItem&) = delete;
    OwnedAvsItem& operator=(const OwnedAvsItem&) = delete;
    ~OwnedAvsItem() { SysFreeString(record.bstrCode); }
};

/// A text of the second reader, cleared before each call and terminated after it.
class AvsText
{
public:
    template <class Read>
    bool Take(Read read)
    {
        m_text.fill(L'\0');
        const bool taken = SUCCEEDED(read(m_text.data()));
        m_text.back() = L'\0';
        if (!taken)
            m_text.fill(L'\0');
        return taken;
    }
    WideView View() const { return WideView(m_text.data()); }

private:
    std::array<wchar_t, kAvsTextCapacity> m_text{};
};

/// The ids of the form's sections; empty without a form.
std::vector<int32_t> FormSectionIds(CExpenseMaster& master)
{
    TaskArray<int32_t> ids;
    if (FAILED(master.FormProxy().FormCall47(ids.Put(), 0)))
        return {};
    return ids.ToVector();
}

/// Appends a section of that name and puts the master into it: the host numbers it by the sections
/// before it.
void MoveIntoNewSection(CExpenseMaster& master, WideView name, size_t sectionsBefore)
{
    const std::wstring text(name);
    master.FormProxy().FormCall49(text.c_str());
    master.SetSection(static_cast<int32_t>(sectionsBefore));
}

ComPtr<IFormLine> NewRateLine(CExpenseMaster& master, int32_t anchor)
{
    return NewLine(&master, anchor, {master.LineTypes().base + LT_EXPENSE, 0, kRateVariant},
                   CreateMode::ImportPrepared);
}

/// The statement's texts in place of the base's, where it gives them.
void TakeItemTexts(SINGLE_EXPENSE& rate, IAVSReader2* reader, int32_t item, WideView code)
{
    const size_t compared = std::min(code.size(), std::size(rate.wcCode) - 1);
    if (!code.empty() && TextOf(rate.wcCode).substr(0, compared) != code.substr(0, compared))
        CopyText(rate.wcCode, code);
    AvsText unit;
    if (unit.Take([&](wchar_t* text) { return reader->GetItemUnit(item, text); }))
        CopyText(rate.wcUnit, unit.View());
    AvsText name;
    if (!name.Take([&](wchar_t* text) { return reader->GetItemName(item, text); }))
        return;
    if (!name.View().empty() && name.View().front() == kAppendMark) {
        std::wstring extended(TextOf(rate.wcName));
        extended += name.View().substr(1);
        CopyText(rate.wcName, extended);
    } else {
        CopyText(rate.wcName, name.View());
    }
}

void LoadItem(CExpenseMaster& master, IAVSReader2* reader, int32_t item, int32_t anchor, bool keepBaseTexts)
{
    int32_t kind = 0;
    if (FAILED(reader->GetItemKind(item, &kind)) || (kind & kItemKindMask) != kRateItemKind)
        return;
    const ComPtr<IFormLine> line = NewRateLine(master, anchor);
    if (!line)
        return;
    AvsText code;
    if (code.Take([&](wchar_t* text) { return reader->GetItemCode(item, text); })) {
        const std::wstring wanted(code.View());
        master.FillExpenseLineFromCode(line.Get(), wanted.c_str(), kSecondFormLoader, nullptr, false, nullptr,
                                       0);
    }
    if (!keepBaseTexts) {
        SINGLE_EXPENSE* rate = GetLineExpenseRecord(line.Get());
        if (!rate)
            return;
        TakeItemTexts(*rate, reader, item, code.View());
    }
    AvsText note;
    if (note.Take([&](wchar_t* text) { return reader->GetItemNote(item, text); }))
        SetLinePropertyText(line.Get(), LineField::Note, std::wstring(note.View()).c_str());
}

} // namespace

HRESULT LoadAvsSection(CExpenseMaster& master, IAVSReader* reader, int* section)
{
    if (!reader || !section)
        return E_POINTER;
    return ComBoundary([&] {
        const int32_t anchor = FindImportInsertionPoint(master);
        OwnedAvsSection received;
        if (FAILED(reader->GetSection(*section, &received.record)))
            throw ECOMError(E_FAIL);
        MoveIntoNewSection(master, WideView(received.record.bstrName), FormSectionIds(master).size());
        for (int32_t item = 0; item < received.record.iItemCount; ++item) {
            OwnedAvsItem entry;
            if (FAILED(reader->GetItem(*section, item, &entry.record)))
                continue;
            const ComPtr<IFormLine> line = NewRateLine(master, anchor);
            if (!line)
                continue;
            const std::wstring code(WideView(entry.record.bstrCode));
            master.FillExpenseLineFromCode(line.Get(), code.c_str(), kFirstFormLoader, nullptr, false,
                                           nullptr, 0);
            if (SINGLE_EXPENSE* rate = GetLineExpenseRecord(line.Get())) {
                if (TextOf(rate->wcCode).empty())
                    CopyText(rate->wcCode, code);
                rate->dblQuantity = entry.record.dblQuantity;
            }
        }
    });
}

HRESULT CAvsLoad2::Load(IAVSReader2* reader, int* section, int keepBaseTexts)
{
    if (!reader || !section)
        return E_POINTER;
    return ComBoundary([&] {
        const int32_t anchor = FindImportInsertionPoint(m_master);
        AvsText name;
        name.Take([&](wchar_t* text) { return reader->GetSectionName(*section, text); });

        const std::vector<int32_t> sections = FormSectionIds(m_master);
        std::optional<int32_t> same;
        for (const int32_t id : sections) {
            ComPtr<IHostSection> existing;
            if (SUCCEEDED(m_master.FormProxy().FormCall48(id, existing.Put())) && existing &&
                WideView(existing->GetTextW()) == name.View()) {
                same = id;
                break;
            }
        }
        if (same)
            m_master.SetSection(*same);
        else
            MoveIntoNewSection(m_master, name.View(), sections.size());

        int32_t count = 0;
        if (FAILED(reader->GetItemCount(*section, &count)))
            count = 0;
        for (int32_t item = 0; item < count; ++item)
            LoadItem(m_master, reader, item, anchor, keepBaseTexts != 0);
    });
}
