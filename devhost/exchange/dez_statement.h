#pragma once

// The host's DEZ component as a statement that tests write: sections of rate items by code, read by the
// master through either form of the reader. The second form reads the items of the section it was last
// asked the name or the count of.

#include "host/exchange_objects.h"
#include "platform/com_object.h"

#include <set>
#include <string>
#include <vector>

namespace devhost {

struct DezItem
{
    std::wstring code;
    double quantity = 0;
    int32_t kind = 1; ///< Low bits 1: a rate.
    std::wstring name;
    std::wstring unit;
    std::wstring note;
};

struct DezSection
{
    std::wstring name;
    std::vector<DezItem> items;
};

class DezStatement : public ComObject<IAVSReader, IAVSReader2>
{
public:
    // IAVSReader
    HRESULT STDMETHODCALLTYPE GetSection(int32_t section, AVS_SECTION* record) override;
    HRESULT STDMETHODCALLTYPE GetItem(int32_t section, int32_t index, AVS_ITEM* record) override;

    // IAVSReader2
    HRESULT STDMETHODCALLTYPE GetSectionName(int32_t section, wchar_t* name) override;
    HRESULT STDMETHODCALLTYPE GetItemCount(int32_t section, int32_t* count) override;
    HRESULT STDMETHODCALLTYPE GetItemKind(int32_t index, int32_t* kind) override;
    HRESULT STDMETHODCALLTYPE GetItemName(int32_t index, wchar_t* name) override;
    HRESULT STDMETHODCALLTYPE GetItemCode(int32_t index, wchar_t* code) override;
    HRESULT STDMETHODCALLTYPE GetItemNote(int32_t index, wchar_t* note) override;
    HRESULT STDMETHODCALLTYPE GetItemUnit(int32_t index, wchar_t* unit) override;

    std::vector<DezSection> sections;
    /// Items of the statement whose texts of these kinds the reader does not give: "name", "unit", "note".
    std::set<std::pair<int32_t, std::string>> missingTexts;

private:
    const DezItem* Item(int32_t index) const;
    size_t m_current = 0;
    HRESULT Text(int32_t index, const char* kind, const std::wstring DezItem::*field, wchar_t* out) const;
};

} // namespace devhost
