// The master's properties: descriptors, kept value objects and the values computed from the master's fields.

#include "common/host_text.h"
#include "common/host_values.h"
#include "common/date_formats.h"
#include "common/quellmark_client.h"
#include "host/host_ids.h"
#include "master/base/counted_arrays.h"
#include "master/base/property_values.h"
#include "master/base/standard_master.h"

namespace {

constexpr wchar_t kDayFormat[] = L"DD.MM.YYYY";
constexpr wchar_t kMonthFormat[] = L"MMMM YYYY г.";

/// A value object of the descriptor with its default text; null when its class cannot be created.
ComPtr<IQVCellData> NewValue(const PROPERTY_DESCRIPTOR& descriptor, const wchar_t* dateFormat,
                             IRoundingService* rounder)
{
    ComPtr<IQVCellData> value;
    CreateHostObject(value, *descriptor.pClass);
    if (!value)
        return nullptr;
    if (descriptor.pDefault)
        value->SetFromText(MakeHostText(descriptor.pDefault).Get());
    if (descriptor.iID == Property::BaseDate)
        SetValueDisplayFormat(value.Get(), dateFormat);
    value->SetRounder(rounder);
    return value;
}

/// The exact text of a value; false when it has none.
bool TextOf(IQVCellData* value, std::wstring& text)
{
    ComPtr<IHostText> held;
    if (!value || FAILED(value->GetText(held.Put())) || !held)
        return false;
    text = held->GetTextW();
    return true;
}

} // namespace

void CStandardMaster::InitProperties()
{
    if (!m_properties.HasValues()) {
        for (const PROPERTY_DESCRIPTOR& descriptor : m_properties.First()) {
            if (descriptor.iFlags & PropertyFlag::Kept)
                CreatePropertyValue(descriptor);
        }
    }
    for (const PROPERTY_DESCRIPTOR& descriptor : m_properties.Second()) {
        if (m_properties.Value(descriptor.iID)) {
            const PROPERTY_DESCRIPTOR* first = m_properties.FindInFirst(descriptor.iID);
            if (!first || DescribeAlike(descriptor, *first))
                continue;
            m_properties.Drop(descriptor.iID);
        }
        if (!(descriptor.iFlags & PropertyFlag::Kept))
            continue;
        // A value that takes over from the first table shows its date by month, unlike a first one.
        if (ComPtr<IQVCellData> value = NewValue(descriptor, kMonthFormat, m_rounder.Get()))
            m_properties.Keep(descriptor.iID, value);
    }
}

ComPtr<IQVCellData> CStandardMaster::CreatePropertyValue(const PROPERTY_DESCRIPTOR& descriptor)
{
    ComPtr<IQVCellData> value = NewValue(descriptor, kDayFormat, m_rounder.Get());
    if (value)
        m_properties.Keep(descriptor.iID, value);
    return value;
}

HRESULT CStandardMaster::GetPropertyIds(LineIdArray* ids)
{
    if (!ids)
        return S_OK;
    return ComBoundary([&] { MakeCountedArrayFromVector(*ids, m_properties.Ids()); });
}

HRESULT CStandardMaster::GetPropertyInfo(int32_t id, IHostText** name, int32_t* flags)
{
    return ComBoundary([&] {
        const PROPERTY_DESCRIPTOR* descriptor = m_properties.Find(id);
        if (!descriptor)
            return E_INVALIDARG;
        if (name)
            *name = MakeHostText(descriptor->pName).Detach();
        if (flags)
            *flags = descriptor->iFlags;
        return S_OK;
    });
}

HRESULT CStandardMaster::GetProperty(int32_t id, IQVCellData** value)
{
    return ComBoundary([&] {
        const PROPERTY_DESCRIPTOR* descriptor = m_properties.Find(id);
        if (!descriptor)
            return E_INVALIDARG;
        const bool computed = descriptor->iFlags & PropertyFlag::Computed;
        const bool isField =
            id == Property::NumberDigits || id == Property::MoneyDigits || id == Property::PriceDate;
        const auto handOut = [&](ComPtr<IQVCellData> object) {
            if (value)
                *value = object.Detach();
            return S_OK;
        };
        const auto fresh = [&]() {
            ComPtr<IQVCellData> object;
            CreateHostObject(object, *descriptor->pClass);
            if (object)
                object->SetRounder(m_rounder.Get());
            return object;
        };

        if (computed && isField) {
            ComPtr<IQVCellData> object = fresh();
            if (!object)
                return E_FAIL;
            if (id == Property::NumberDigits || id == Property::MoneyDigits) {
                object->SetInt(id == Property::NumberDigits ? m_numberDigits : m_moneyDigits);
            } else {
                const ComPtr<IQVDateCellData> date = QueryAs<IQVDateCellData>(object);
                if (!date)
                    return E_FAIL;
                const SYSTEMTIME first = FirstOfMonth(m_month, m_year);
                date->SetDate(&first);
                date->SetDisplayFormat(MakeHostText(kMonthFormat).Get());
            }
            return handOut(object);
        }
        if ((descriptor->iFlags & PropertyFlag::Kept) && !computed) {
            if (IQVCellData* kept = m_properties.Value(id)) {
                SetLineProperty(id, kept, false);
                return handOut(kept);
            }
        }
        if (descriptor->iFlags & PropertyFlag::NoValue)
            return S_OK;
        ComPtr<IQVCellData> object = fresh();
        if (!object)
            return E_FAIL;
        // Derived masters fill such a value themselves.
        return handOut(object);
    });
}

HRESULT CStandardMaster::SetProperty(int32_t id, IQVCellData* value)
{
    return ComBoundary([&] {
        ComPtr<IQVCellData> current;
        GetProperty(id, current.Put());
        std::wstring before;
        std::wstring after;
        if (current && TextOf(current.Get(), before) && TextOf(value, after) && before != after) {
            // The notice carries the value from before the change.
            ComPtr<IQVCellData> previous;
            current->Clone(previous.Put());
            NotifyDocumentEx(Notice::PropertyChanged, nullptr, id, previous.Get());
        }

        const PROPERTY_DESCRIPTOR* descriptor = m_properties.Find(id);
        if (!descriptor)
            return E_INVALIDARG;
        if (!value)
            return S_OK;
        if (descriptor->iFlags & PropertyFlag::Computed) {
            if (id == Property::NumberDigits) {
                m_numberDigits = value->GetInt();
            } else if (id == Property::MoneyDigits) {
                m_moneyDigits = value->GetInt();
            } else if (id == Property::PriceDate) {
                SYSTEMTIME date{};
                if (const ComPtr<IQVDateCellData> asDate = QueryAs<IQVDateCellData>(value)) {
                    asDate->GetDate(&date);
                    m_month = date.wMonth;
                    m_year = date.wYear;
                }
            }
            return S_OK;
        }
        if (descriptor->iFlags & PropertyFlag::Kept) {
            IQVCellData* kept = m_properties.Value(id);
            if (kept)
                kept->Assign(value);
            SetLineProperty(id, kept, true);
        }
        return S_OK;
    });
}

HRESULT CStandardMaster::GetPropertyAlias(int32_t id, IQVCellData** value)
{
    return GetProperty(id, value);
}

void CStandardMaster::SetPropertyFlag(IUnknown* object, int32_t id, int32_t flag)
{
    const ComPtr<IFormLine> line = QueryAs<IFormLine>(object);
    ComPtr<IQVCellData> field;
    if (!line || FAILED(line->GetProperty(id, field.Put())))
        return;
    const ComPtr<IQVCellState> state = QueryAs<IQVCellState>(field);
    if (state && (state->GetFlag() != 0) == (flag != 0))
        state->SetFlag(flag);
}
