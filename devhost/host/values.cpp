#include "devhost/host/values.h"

#include "common/storage.h"
#include "common/text.h"
#include "platform/automation.h"

namespace devhost {
namespace {

// A stored text longer than this is damage.
constexpr int32_t kLongestStoredText = 0x100000;

HRESULT HandOut(IHostText** out, std::wstring text)
{
    return ComBoundary([&] {
        auto& target = Deref(out);
        target = MakeText(std::move(text)).Detach();
    });
}

} // namespace

HostText::HostText(std::wstring text) : m_wide(std::move(text)) {}

const char* HostText::GetTextA()
{
    if (!m_ansi)
        m_ansi = ToAnsi(m_wide);
    return m_ansi->c_str();
}

ComPtr<IHostText> MakeText(std::wstring text)
{
    return MakeCom<HostText>(std::move(text));
}

std::wstring HostTextOf(IHostText* text)
{
    return text ? std::wstring(text->GetTextW()) : std::wstring();
}

HRESULT TextFactory::CreateTextW(const wchar_t* characters, IHostText** text)
{
    return HandOut(text, characters ? characters : L"");
}

HRESULT TextFactory::CreateTextA(const char* characters, IHostText** text)
{
    return ComBoundary([&] { return HandOut(text, ToWide(characters)); });
}

CellValue::CellValue(ValueClass valueClass, bool isJobKindEditor, CLSID classId)
    : m_state(valueClass), m_isJobKindEditor(isJobKindEditor), m_classId(classId)
{
    if (m_classId == GUID_NULL)
        m_classId = ClassIdOf(valueClass);
}

CLSID CellValue::ClassIdOf(ValueClass valueClass)
{
    switch (valueClass) {
    case ValueClass::Number:
        return CLSID_NumberValue;
    case ValueClass::YesNo:
        return CLSID_BoolValue;
    case ValueClass::List:
        return CLSID_ListValue;
    case ValueClass::Date:
        return CLSID_DateValue;
    case ValueClass::Text:
        return CLSID_TextValue;
    case ValueClass::General:
        break;
    }
    return GUID_NULL;
}

std::optional<ValueClass> CellValue::ClassOf(REFCLSID classId, bool* isJobKindEditor)
{
    if (isJobKindEditor)
        *isJobKindEditor = classId == CLSID_JobKindEditor;
    if (classId == CLSID_NumberValue || classId == CLSID_NumberEditor)
        return ValueClass::Number;
    if (classId == CLSID_BoolValue)
        return ValueClass::YesNo;
    if (classId == CLSID_ListValue)
        return ValueClass::List;
    if (classId == CLSID_DateValue)
        return ValueClass::Date;
    if (classId == CLSID_TextValue || classId == CLSID_JobKindEditor)
        return ValueClass::Text;
    return std::nullopt;
}

IUnknown* CellValue::FindInterface(REFIID iid)
{
    const ValueClass valueClass = m_state.Class();
    if (iid == IID_IQVDateCellData && valueClass != ValueClass::Date)
        return nullptr;
    if (iid == IID_IQVEnumCellAssociation && valueClass != ValueClass::List)
        return nullptr;
    if (iid == IID_IJobKindCellData && !m_isJobKindEditor)
        return nullptr;
    if (iid == IID_IPersistStream && m_classId == GUID_NULL)
        return nullptr;
    const bool isField = valueClass == ValueClass::General;
    if (!isField && (iid == IID_ICalcContextReceiver || iid == IID_IQVCellState || iid == IID_IFieldValue ||
                     iid == IID_IFieldFormat))
        return nullptr;
    return ComExtend::FindInterface(iid);
}

HRESULT CellValue::SetInt(int32_t value)
{
    m_state.SetInt(value);
    return S_OK;
}

HRESULT CellValue::SetDouble(double value)
{
    m_state.SetDouble(value);
    return S_OK;
}

HRESULT CellValue::SetText(const wchar_t* text)
{
    return ComBoundary([&] { return Accept(m_state.SetText(text ? text : L"")); });
}

HRESULT CellValue::SetFromText(IHostText* text)
{
    return ComBoundary([&] { return Accept(m_state.SetText(HostTextOf(text))); });
}

HRESULT CellValue::SetStringAlt(const wchar_t* text)
{
    return SetText(text);
}

int32_t CellValue::GetInt()
{
    return m_state.GetInt();
}

double CellValue::GetDouble()
{
    return m_state.GetDouble();
}

double CellValue::GetDoubleAt(int32_t index)
{
    return index == 0 ? m_state.GetDouble() : 0.0;
}

HRESULT CellValue::GetText(IHostText** text)
{
    return HandOut(text, m_state.GetText());
}

HRESULT CellValue::GetTextString(BSTR* text)
{
    return ComBoundary([&] {
        auto& target = Deref(text);
        target = Bstr(m_state.GetText()).Detach();
    });
}

int32_t CellValue::GetKind()
{
    return m_state.Kind();
}

HRESULT CellValue::Clone(IQVCellData** copy)
{
    return ComBoundary([&] {
        Deref(copy) = nullptr;
        ComPtr<CellValue> clone = MakeCom<CellValue>(*this);
        *copy = static_cast<IQVDateCellData*>(clone.Detach());
    });
}

HRESULT CellValue::Assign(IQVCellData* source)
{
    return ComBoundary([&] {
        IQVCellData& from = Deref(source);
        switch (m_state.Class()) {
        case ValueClass::Date: {
            const ComPtr<IQVDateCellData> date = QueryAs<IQVDateCellData>(&from);
            if (!date)
                return E_INVALIDARG;
            SYSTEMTIME value{};
            ThrowIfFailed(date->GetDate(&value));
            m_state.SetDate(value);
            return S_OK;
        }
        case ValueClass::Number:
        case ValueClass::YesNo:
        case ValueClass::List:
            m_state.SetDouble(from.GetDouble());
            return S_OK;
        case ValueClass::General:
            if (from.GetKind() != CellKind::Text) {
                m_state.SetDouble(from.GetDouble());
                return S_OK;
            }
            [[fallthrough]];
        case ValueClass::Text:
            break;
        }
        ComPtr<IHostText> text;
        ThrowIfFailed(from.GetText(text.Put()));
        m_state.SetText(HostTextOf(text.Get()));
        return S_OK;
    });
}

HRESULT CellValue::SetRounder(IRoundingService* rounder)
{
    m_rounder = rounder;
    return S_OK;
}

HRESULT CellValue::SetDate(const SYSTEMTIME* date)
{
    return ComBoundary([&] { m_state.SetDate(Deref(date)); });
}

HRESULT CellValue::GetDate(SYSTEMTIME* date)
{
    return ComBoundary([&] { Deref(date) = m_state.GetDate(); });
}

HRESULT CellValue::SetDisplayFormat(IHostText* format)
{
    return ComBoundary([&] { m_state.SetDisplayFormat(HostTextOf(format)); });
}

HRESULT CellValue::Clear()
{
    m_state.Items().clear();
    return S_OK;
}

HRESULT CellValue::AddItem(int32_t key, IHostText* caption, int32_t)
{
    return ComBoundary([&] { m_state.AddItem(key, HostTextOf(caption)); });
}

int32_t CellValue::GetCount()
{
    return static_cast<int32_t>(m_state.Items().size());
}

HRESULT CellValue::GetItem(int32_t index, int32_t* key, IHostText** caption, int32_t* value)
{
    return ComBoundary([&] {
        if (index < 0 || static_cast<size_t>(index) >= m_state.Items().size())
            return E_INVALIDARG;
        const ListItem& item = m_state.Items()[index];
        if (key)
            *key = item.index;
        if (value)
            *value = 0;
        return HandOut(caption, item.text);
    });
}

HRESULT CellValue::GetJobKindID(int32_t* id)
{
    return ComBoundary([&] { Deref(id) = m_jobKindId; });
}

HRESULT CellValue::SetJobKindID(int32_t id)
{
    m_jobKindId = id;
    return S_OK;
}

HRESULT CellValue::GetJobKindType(int32_t* type)
{
    return ComBoundary([&] { Deref(type) = m_jobKindType; });
}

HRESULT CellValue::SetJobKindType(int32_t type)
{
    m_jobKindType = type;
    return S_OK;
}

HRESULT CellValue::GetJobKindName(IHostText** name)
{
    return HandOut(name, m_jobKindName);
}

HRESULT CellValue::SetJobKindName(IHostText* name)
{
    return ComBoundary([&] {
        m_jobKindName = HostTextOf(name);
        m_state.SetText(m_jobKindName);
    });
}

HRESULT CellValue::GetByComponents(int32_t* byComponents)
{
    return ComBoundary([&] { Deref(byComponents) = m_byComponents; });
}

HRESULT CellValue::SetByComponents(int32_t byComponents)
{
    m_byComponents = byComponents;
    return S_OK;
}

HRESULT CellValue::SetCalcContext(IUnknown* context)
{
    m_context = context;
    return S_OK;
}

HRESULT CellValue::SetText(IHostText* text)
{
    return SetFromText(text);
}

HRESULT CellValue::GetCalcContext(IUnknown** context)
{
    return ComBoundary([&] {
        auto& target = Deref(context);
        target = ComPtr<IUnknown>(m_context).Detach();
    });
}

HRESULT CellValue::SetState(int32_t on)
{
    m_stateSet = on != 0;
    return S_OK;
}

HRESULT CellValue::IsStateSet()
{
    return m_stateSet ? S_OK : S_FALSE;
}

int32_t CellValue::GetFlag()
{
    return m_state.Flag();
}

HRESULT CellValue::SetFlag(int32_t on)
{
    m_state.SetFlag(on != 0);
    return S_OK;
}

HRESULT CellValue::SetSecondText(IHostText* text)
{
    return ComBoundary([&] { m_secondText = HostTextOf(text); });
}

HRESULT CellValue::GetFirstValue(IHostText** value)
{
    return HandOut(value, m_state.GetText());
}

HRESULT CellValue::GetSecondValue(IHostText** value)
{
    return HandOut(value, m_secondText);
}

HRESULT CellValue::SetFirstValue(IUnknown* value)
{
    return ComBoundary([&] {
        if (const ComPtr<IHostText> text = QueryAs<IHostText>(&Deref(value)))
            return SetFromText(text.Get());
        return Assign(QueryOrThrow<IQVCellData>(value).Get());
    });
}

HRESULT CellValue::GetNumber(double* number)
{
    return ComBoundary([&] { Deref(number) = m_state.GetDouble(); });
}

HRESULT CellValue::QueryFirstState(int32_t)
{
    return m_stateSet ? S_OK : S_FALSE;
}

HRESULT CellValue::QuerySecondState(int32_t)
{
    return m_state.Flag() ? S_OK : S_FALSE;
}

HRESULT CellValue::GetShownValue(IHostText** value)
{
    return HandOut(value, m_state.GetText());
}

HRESULT CellValue::SetDigits(int32_t digits)
{
    m_digits = digits;
    return S_OK;
}

HRESULT CellValue::ExchangeValue(int32_t*)
{
    return S_OK;
}

HRESULT CellValue::GetClassID(CLSID* classId)
{
    return ComBoundary([&] { Deref(classId) = m_classId; });
}

HRESULT CellValue::Save(IStream* stream, BOOL)
{
    return ComBoundary([&] {
        switch (m_state.Class()) {
        case ValueClass::Date: {
            const SYSTEMTIME date = m_state.GetDate();
            ThrowIfFailed(WriteStreamExact(stream, &date, sizeof date));
            return;
        }
        case ValueClass::Text:
        case ValueClass::General: {
            std::wstring made;
            const std::wstring_view text = m_state.TextView(made);
            const auto length = static_cast<int32_t>(text.size());
            ThrowIfFailed(WriteStreamExact(stream, &length, sizeof length));
            ThrowIfFailed(
                WriteStreamExact(stream, text.data(), static_cast<ULONG>(length * sizeof(wchar_t))));
            return;
        }
        case ValueClass::Number:
        case ValueClass::YesNo:
        case ValueClass::List: {
            const double value = m_state.GetDouble();
            ThrowIfFailed(WriteStreamExact(stream, &value, sizeof value));
            return;
        }
        }
    });
}

HRESULT CellValue::Load(IStream* stream)
{
    return ComBoundary([&] {
        switch (m_state.Class()) {
        case ValueClass::Date: {
            SYSTEMTIME date{};
            ThrowIfFailed(ReadStreamExact(stream, &date, sizeof date));
            m_state.SetDate(date);
            return S_OK;
        }
        case ValueClass::Text:
        case ValueClass::General: {
            int32_t length = 0;
            ThrowIfFailed(ReadStreamExact(stream, &length, sizeof length));
            if (length < 0 || length > kLongestStoredText)
                return E_FAIL;
            std::wstring text(static_cast<std::size_t>(length), L'\0');
            ThrowIfFailed(ReadStreamExact(stream, text.data(), static_cast<ULONG>(length * sizeof(wchar_t))));
            m_state.SetText(std::move(text));
            return S_OK;
        }
        case ValueClass::Number:
        case ValueClass::YesNo:
        case ValueClass::List:
            break;
        }
        double value = 0;
        ThrowIfFailed(ReadStreamExact(stream, &value, sizeof value));
        m_state.SetDouble(value);
        return S_OK;
    });
}

HRESULT CellValue::GetSizeMax(ULARGE_INTEGER*)
{
    return E_NOTIMPL;
}

ComPtr<CellValue> MakeValue(ValueClass valueClass)
{
    return MakeCom<CellValue>(valueClass);
}

} // namespace devhost
