#pragma once

// The host's value objects, which carry every master property, form property and line field and serve as
// cell editors, and its text objects. Texts from the host are UTF-16 unless a slot says ANSI.

#include "platform/guid.h"

#include <oleauto.h>

#include <cstdint>

struct IRoundingService;

/// A host text. Its characters belong to the object and live as long as it does.
struct IHostText : IUnknown
{
    /// Never null; an empty text gives L"".
    virtual const wchar_t* STDMETHODCALLTYPE GetTextW() = 0;
    /// The text in the ANSI code page; never null.
    virtual const char* STDMETHODCALLTYPE GetTextA() = 0;
    virtual BOOL STDMETHODCALLTYPE IsEmpty() = 0;
};
DECLARE_IID(IHostText, "93F65565-D9E2-4E0E-8B4E-547DBFB51B2D")

/// Makes host texts; one object serves the process.
struct IHostTextFactory : IUnknown
{
    /// The text receives a copy of the characters and a reference for the caller.
    virtual HRESULT STDMETHODCALLTYPE CreateTextW(const wchar_t* characters, IHostText** text) = 0;
    /// The same from ANSI characters.
    virtual HRESULT STDMETHODCALLTYPE CreateTextA(const char* characters, IHostText** text) = 0;
};
DECLARE_IID(IHostTextFactory, "B2DFF910-6FA9-42C1-BEEA-22A8A32A45A0")

inline constexpr CLSID CLSID_HostTextFactory = MakeGuid("0905453E-4244-4AE6-B2AA-99B7FBE530D4");

/// What a value object holds (IQVCellData::GetKind).
namespace ValueKind {
enum : int
{
    Text = 4,
};
} // namespace ValueKind

/// A value object: one value, read and written as an integer, a double or a text. Objects handed out by the
/// master are shared with the host: change a clone and hand it back rather than the object itself.
struct IQVCellData : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE SetInt(int32_t value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDouble(double value) = 0;
    /// Takes a copy of the characters.
    virtual HRESULT STDMETHODCALLTYPE SetText(const wchar_t* text) = 0;
    /// Takes the value of a host text (a list chooses the entry of that caption).
    virtual HRESULT STDMETHODCALLTYPE SetFromText(IHostText* text) = 0;
    /// The same as SetText.
    virtual HRESULT STDMETHODCALLTYPE SetStringAlt(const wchar_t* text) = 0;
    /// The integer, for a list the key of the current entry.
    virtual int32_t STDMETHODCALLTYPE GetInt() = 0;
    virtual double STDMETHODCALLTYPE GetDouble() = 0;
    /// One of several numbers a value may hold; the module asks for 0.
    virtual double STDMETHODCALLTYPE GetDoubleAt(int32_t index) = 0;
    /// The value as text, with a reference for the caller.
    virtual HRESULT STDMETHODCALLTYPE GetText(IHostText** text) = 0;
    /// The same as a new BSTR, which the caller frees.
    virtual HRESULT STDMETHODCALLTYPE GetTextString(BSTR* text) = 0;
    /// A ValueKind.
    virtual int32_t STDMETHODCALLTYPE GetKind() = 0;
    /// A new object of the same class holding the same value.
    virtual HRESULT STDMETHODCALLTYPE Clone(IQVCellData** copy) = 0;
    /// Takes the value of another object of the same class.
    virtual HRESULT STDMETHODCALLTYPE Assign(IQVCellData* source) = 0;
    UNUSED_SLOT(16)
    UNUSED_SLOT(17)
    UNUSED_SLOT(18)
    /// The rounding by which a number shows its digits; the value keeps a reference.
    virtual HRESULT STDMETHODCALLTYPE SetRounder(IRoundingService* rounder) = 0;
};
DECLARE_IID(IQVCellData, "A9108B7E-596D-4982-830F-9F22C358157D")

/// The date form of a value object.
struct IQVDateCellData : IQVCellData
{
    virtual HRESULT STDMETHODCALLTYPE SetDate(const SYSTEMTIME* date) = 0;
    /// Fills the year and month words (and the rest the value knows).
    virtual HRESULT STDMETHODCALLTYPE GetDate(SYSTEMTIME* date) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDisplayFormat(IHostText* format) = 0;
};
DECLARE_IID(IQVDateCellData, "A1BE0B36-E2DD-11D4-8863-0050044AA744")

/// The entries of a list value. The same object is a value whose integer is the current entry's key.
struct IQVEnumCellAssociation : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
    /// Appends an entry; the list keeps a reference to the caption. The module passes 0 as `value`.
    virtual HRESULT STDMETHODCALLTYPE AddItem(int32_t key, IHostText* caption, int32_t value) = 0;
    virtual int32_t STDMETHODCALLTYPE GetCount() = 0;
    /// Entry `index`: the caption with a reference (required); key and value where pointers are given.
    virtual HRESULT STDMETHODCALLTYPE GetItem(int32_t index, int32_t* key, IHostText** caption,
                                              int32_t* value) = 0;
};
DECLARE_IID(IQVEnumCellAssociation, "93409BC2-BD6F-4099-89EF-490B9091A97A")

/// The job-kind cell editor: a value object that carries a job kind.
struct IJobKindCellData : IQVCellData
{
    virtual HRESULT STDMETHODCALLTYPE GetJobKindID(int32_t* id) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetJobKindID(int32_t id) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetJobKindType(int32_t* type) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetJobKindType(int32_t type) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetJobKindName(IHostText** name) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetJobKindName(IHostText* name) = 0;
    /// Non-zero: the job kind's coefficients act per cost component.
    virtual HRESULT STDMETHODCALLTYPE GetByComponents(int32_t* byComponents) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetByComponents(int32_t byComponents) = 0;
};
DECLARE_IID(IJobKindCellData, "42BD4707-A73E-44C8-85F0-5CB2AC5DCFF5")

/// The state switch that some line fields offer besides their value.
struct IQVCellState : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE SetState(int32_t on) = 0;
    /// S_OK when the state is set.
    virtual HRESULT STDMETHODCALLTYPE IsStateSet() = 0;
    /// The flag that is switched off around a quiet write.
    virtual int32_t STDMETHODCALLTYPE GetFlag() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFlag(int32_t on) = 0;
};
DECLARE_IID(IQVCellState, "EB3BA3DD-0EF9-435F-B07B-87057AADFE2F")

/// The texts of a line field: a first and a second value, each a host text.
struct IFieldValue : IUnknown
{
    UNUSED_SLOT(3)
    virtual HRESULT STDMETHODCALLTYPE SetSecondText(IHostText* text) = 0;
    UNUSED_SLOT(5)
    UNUSED_SLOT(6)
    /// With a reference; may be null.
    virtual HRESULT STDMETHODCALLTYPE GetFirstValue(IHostText** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSecondValue(IHostText** value) = 0;
    /// A host text or a value object.
    virtual HRESULT STDMETHODCALLTYPE SetFirstValue(IUnknown* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNumber(double* number) = 0;
    /// S_OK when the state holds; the argument is 1, or 0 for masters that keep the old behaviour.
    virtual HRESULT STDMETHODCALLTYPE QueryFirstState(int32_t mode) = 0;
    virtual HRESULT STDMETHODCALLTYPE QuerySecondState(int32_t mode) = 0;
};
DECLARE_IID(IFieldValue, "65BC75AC-2BC8-49FD-BC7E-E7A37754D3E7")

/// The display format of a line field.
struct IFieldFormat : IUnknown
{
    UNUSED_SLOT(3)
    UNUSED_SLOT(4)
    UNUSED_SLOT(5)
    UNUSED_SLOT(6)
    UNUSED_SLOT(7)
    UNUSED_SLOT(8)
    UNUSED_SLOT(9)
    UNUSED_SLOT(10)
    /// The field's shown value, with a reference.
    virtual HRESULT STDMETHODCALLTYPE GetShownValue(IHostText** value) = 0;
    UNUSED_SLOT(12)
    UNUSED_SLOT(13)
    UNUSED_SLOT(14)
    UNUSED_SLOT(15)
    UNUSED_SLOT(16)
    UNUSED_SLOT(17)
    UNUSED_SLOT(18)
    UNUSED_SLOT(19)
    virtual HRESULT STDMETHODCALLTYPE SetDigits(int32_t digits) = 0;
    UNUSED_SLOT(21)
    /// Takes a value the caller filled and may change it; the caller reads it back.
    virtual HRESULT STDMETHODCALLTYPE ExchangeValue(int32_t* value) = 0;
};
DECLARE_IID(IFieldFormat, "C04C5B1F-6E88-11D4-87C6-0050044AA744")

// Classes of value objects; each answers IQVCellData.
inline constexpr CLSID CLSID_NumberValue = MakeGuid("6A137E39-733C-11D4-87CA-0050044AA744");
inline constexpr CLSID CLSID_BoolValue = MakeGuid("871A8314-E608-11D4-8864-0050044AA744");
/// Also answers IQVEnumCellAssociation.
inline constexpr CLSID CLSID_ListValue = MakeGuid("D73EF32D-3D41-4E14-AA37-8470C3A0323F");
/// Also answers IQVDateCellData.
inline constexpr CLSID CLSID_DateValue = MakeGuid("A1BE0B37-E2DD-11D4-8863-0050044AA744");
inline constexpr CLSID CLSID_TextValue = MakeGuid("6B23EC27-8230-11D4-87DE-0050044AA744");
/// The number cell editor, which carries a double.
inline constexpr CLSID CLSID_NumberEditor = MakeGuid("A5D5994C-6E98-11D4-A1CC-005004806C81");
/// Also answers IJobKindCellData.
inline constexpr CLSID CLSID_JobKindEditor = MakeGuid("F3B7B1C2-F1AA-4E29-A294-13A6775AF820");
