#pragma once

// The host's texts and value objects.

#include "devhost/host/cell_state.h"
#include "host/host_document.h"
#include "host/host_line.h"
#include "host/host_values.h"
#include "platform/com_object.h"

namespace devhost {

/// A host text: the wide characters and their ANSI form.
class HostText : public ComObject<IHostText>
{
public:
    explicit HostText(std::wstring text);

    const wchar_t* STDMETHODCALLTYPE GetTextW() override { return m_wide.c_str(); }
    /// Made when it is first asked for: most texts are only read wide.
    const char* STDMETHODCALLTYPE GetTextA() override;
    BOOL STDMETHODCALLTYPE IsEmpty() override { return m_wide.empty(); }

private:
    std::wstring m_wide;
    std::optional<std::string> m_ansi;
};

ComPtr<IHostText> MakeText(std::wstring text);
/// The characters of a host text; empty for null.
std::wstring HostTextOf(IHostText* text);

/// The one text factory of the process. The module keeps it until it is unloaded, so it holds no lock on
/// this program and never counts as a leak.
class TextFactory : public ComObject<IHostTextFactory>
{
public:
    TextFactory() { GiveUpModuleLock(); }

    HRESULT STDMETHODCALLTYPE CreateTextW(const wchar_t* characters, IHostText** text) override;
    HRESULT STDMETHODCALLTYPE CreateTextA(const char* characters, IHostText** text) override;
};

/// Every value object of the host: the class decides which interfaces it answers. Fields of lines are
/// general cells, which also take a calculation context, a state, a second text and a format. A value made
/// from a class id stores itself under that id (IPersistStream), as the masters store their properties.
class CellValue
    : public ComObject<WithBases<IQVDateCellData, IQVCellData>, IQVEnumCellAssociation, IJobKindCellData,
                       ICalcContextReceiver, IQVCellState, IFieldValue, IFieldFormat, IPersistStream>
{
public:
    /// `classId` is what the value reports when it stores itself; the class's own by default, none for a
    /// general cell.
    explicit CellValue(ValueClass valueClass, bool isJobKindEditor = false, CLSID classId = GUID_NULL);

    /// The value class of a class id; none for an id that is no value class.
    static std::optional<ValueClass> ClassOf(REFCLSID classId, bool* isJobKindEditor = nullptr);
    /// The class id of the values of a class; none for general cells.
    static CLSID ClassIdOf(ValueClass valueClass);

    CellState& State() { return m_state; }
    IUnknown* Context() const { return m_context.Get(); }

    IUnknown* FindInterface(REFIID iid) override;

    // IQVCellData
    HRESULT STDMETHODCALLTYPE SetInt(int32_t value) override;
    HRESULT STDMETHODCALLTYPE SetDouble(double value) override;
    HRESULT STDMETHODCALLTYPE SetText(const wchar_t* text) override;
    HRESULT STDMETHODCALLTYPE SetFromText(IHostText* text) override;
    HRESULT STDMETHODCALLTYPE SetStringAlt(const wchar_t* text) override;
    int32_t STDMETHODCALLTYPE GetInt() override;
    double STDMETHODCALLTYPE GetDouble() override;
    double STDMETHODCALLTYPE GetDoubleAt(int32_t index) override;
    HRESULT STDMETHODCALLTYPE GetText(IHostText** text) override;
    HRESULT STDMETHODCALLTYPE GetTextString(BSTR* text) override;
    int32_t STDMETHODCALLTYPE GetKind() override;
    HRESULT STDMETHODCALLTYPE Clone(IQVCellData** copy) override;
    HRESULT STDMETHODCALLTYPE Assign(IQVCellData* source) override;
    HRESULT STDMETHODCALLTYPE SetRounder(IRoundingService* rounder) override;

    // IQVDateCellData
    HRESULT STDMETHODCALLTYPE SetDate(const SYSTEMTIME* date) override;
    HRESULT STDMETHODCALLTYPE GetDate(SYSTEMTIME* date) override;
    HRESULT STDMETHODCALLTYPE SetDisplayFormat(IHostText* format) override;

    // IQVEnumCellAssociation
    HRESULT STDMETHODCALLTYPE Clear() override;
    HRESULT STDMETHODCALLTYPE AddItem(int32_t key, IHostText* caption, int32_t value) override;
    int32_t STDMETHODCALLTYPE GetCount() override;
    HRESULT STDMETHODCALLTYPE GetItem(int32_t index, int32_t* key, IHostText** caption,
                                      int32_t* value) override;

    // IJobKindCellData
    HRESULT STDMETHODCALLTYPE GetJobKindID(int32_t* id) override;
    HRESULT STDMETHODCALLTYPE SetJobKindID(int32_t id) override;
    HRESULT STDMETHODCALLTYPE GetJobKindType(int32_t* type) override;
    HRESULT STDMETHODCALLTYPE SetJobKindType(int32_t type) override;
    HRESULT STDMETHODCALLTYPE GetJobKindName(IHostText** name) override;
    HRESULT STDMETHODCALLTYPE SetJobKindName(IHostText* name) override;
    HRESULT STDMETHODCALLTYPE GetByComponents(int32_t* byComponents) override;
    HRESULT STDMETHODCALLTYPE SetByComponents(int32_t byComponents) override;

    // ICalcContextReceiver
    HRESULT STDMETHODCALLTYPE SetCalcContext(IUnknown* context) override;
    HRESULT STDMETHODCALLTYPE SetText(IHostText* text) override;
    HRESULT STDMETHODCALLTYPE GetCalcContext(IUnknown** context) override;

    // IQVCellState
    HRESULT STDMETHODCALLTYPE SetState(int32_t on) override;
    HRESULT STDMETHODCALLTYPE IsStateSet() override;
    int32_t STDMETHODCALLTYPE GetFlag() override;
    HRESULT STDMETHODCALLTYPE SetFlag(int32_t on) override;

    // IFieldValue
    HRESULT STDMETHODCALLTYPE SetSecondText(IHostText* text) override;
    HRESULT STDMETHODCALLTYPE GetFirstValue(IHostText** value) override;
    HRESULT STDMETHODCALLTYPE GetSecondValue(IHostText** value) override;
    HRESULT STDMETHODCALLTYPE SetFirstValue(IUnknown* value) override;
    HRESULT STDMETHODCALLTYPE GetNumber(double* number) override;
    HRESULT STDMETHODCALLTYPE QueryFirstState(int32_t mode) override;
    HRESULT STDMETHODCALLTYPE QuerySecondState(int32_t mode) override;

    // IFieldFormat
    HRESULT STDMETHODCALLTYPE GetShownValue(IHostText** value) override;
    HRESULT STDMETHODCALLTYPE SetDigits(int32_t digits) override;
    HRESULT STDMETHODCALLTYPE ExchangeValue(int32_t* value) override;

    // IPersistStream: the value alone; a list's choices, a date's display format and the rounding are the
    // owner's to give again.
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override;
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clearDirty) override;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;

private:
    HRESULT Accept(bool accepted) const { return accepted ? S_OK : E_INVALIDARG; }

    CellState m_state;
    bool m_isJobKindEditor;
    CLSID m_classId;
    ComPtr<IRoundingService> m_rounder;
    ComPtr<IUnknown> m_context;
    std::wstring m_secondText;
    bool m_stateSet = false;
    int m_digits = -1;
    int m_jobKindId = -1;
    int m_jobKindType = 1;
    std::wstring m_jobKindName;
    int m_byComponents = 0;
};

/// A new value object of a class.
ComPtr<CellValue> MakeValue(ValueClass valueClass);

} // namespace devhost
