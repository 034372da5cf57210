#pragma once

// What every line object shares: the wrapped host line, the interface entry that is passed on to it, the
// common operations that answer alike everywhere, and the identity (sync id) rules.

#include "common/host_text.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/host_line.h"
#include "host/line_objects.h"
#include "host/line_records.h"
#include "master/expense/line_kinds.h"
#include "master/lines/resource_record.h"
#include "platform/com_object.h"

#include <cstring>
#include <type_traits>

namespace lineobjects {

/// The identity fields of a record: its marker, its GUID and, for the layouts that have one, the 16-bit
/// field just before the marker that a new identity clears.
struct SyncIdentity
{
    std::uint16_t* marker = nullptr;
    GUID* guid = nullptr;
    std::uint16_t* before = nullptr;

    static SyncIdentity Of(SINGLE_EXPENSE* rate);
    static SyncIdentity Of(EXP_MATERIAL2* material);
    static SyncIdentity Of(EXP_MACHINE2* machine);
};

/// Kind 1 or 2 gives a new identity unless one is there (S_FALSE), kind 0 clears it.
HRESULT AssignSyncId(int kind, const SyncIdentity& identity);
/// 0 none, 1 and 2 the two markers, 3 anything else or no record.
int SyncIdKind(const SyncIdentity& identity);

/// The code as 8-bit text, in square brackets for status 2, or 5 when `bracketFive` is set.
HRESULT FormatDisplayCode(IHostText** text, const wchar_t* code, int status, bool bracketFive);

template <size_t N>
HRESULT TextOut(const wchar_t (&field)[N], IHostText** text)
{
    return MakeHostTextOut(TextOf(field), text);
}

template <class T>
HRESULT ValueOut(T value, T* out)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

/// A line's own record, as far as the line holds it: the line's block read as a `Record`. Lines of older
/// layouts hold shorter records, which end before the last fields of the present layout: a field that ends
/// beyond the record is not there, and no byte past the record is ever read.
template <class Record>
class CHeldRecord
{
public:
    CHeldRecord() = default;
    CHeldRecord(void* record, int32_t size) : m_block(record, size > 0 ? static_cast<size_t>(size) : 0) {}

    /// The field when the record holds all of it, else null.
    template <class Field, class Owner>
    Field* Find(Field Owner::*member) const
    {
        return m_block.FieldOf<Record>(member);
    }
    /// The field's value, or `fallback` when the record does not hold it.
    template <class Field, class Owner>
    Field ValueOr(Field Owner::*member, std::type_identity_t<Field> fallback) const
    {
        const Field* field = Find(member);
        return field ? *field : fallback;
    }
    /// The record when it holds every field up to the end of `last`, else null.
    template <class Field, class Owner>
    Record* Through(Field Owner::*last) const
    {
        return Find(last) ? static_cast<Record*>(m_block.Data()) : nullptr;
    }

private:
    CResourceRecord m_block;
};

/// Base of every line object: `Top` is its own interface, `Answered` the bases it also answers for.
template <class Top, class... Answered>
class CExpDataLineImpl : public ComObject<WithBases<Top, Answered...>>
{
public:
    explicit CExpDataLineImpl(ComPtr<IFormLine> line) : m_line(std::move(line))
    {
        if (m_line)
            m_lineData = QueryAs<IExpenseLineData>(m_line);
    }

    /// The host line's own interface is the line's: asked of it, and refused without a line.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override
    {
        if (iid != IID_ILineObject)
            return ComObject<WithBases<Top, Answered...>>::QueryInterface(iid, result);
        if (!result)
            return E_POINTER;
        *result = nullptr;
        return m_line ? m_line->QueryInterface(iid, result) : E_NOINTERFACE;
    }

    int STDMETHODCALLTYPE GetLineID() override { return m_line ? m_line->GetLineID() : -1; }

protected:
    /// The wrapped line's own record, for the line kinds that have one, as far as the line holds it.
    template <class Record>
    CHeldRecord<Record> LineRecord() const
    {
        if (!m_lineData)
            return {};
        return {m_lineData->GetRecord(), m_lineData->GetRecordSize()};
    }

    ComPtr<IFormLine> m_line;
    ComPtr<IExpenseLineData> m_lineData;
};

/// Adds the operations of IExpDataCommon that answer alike in every class, and the identity operations
/// over the record that Identity names.
template <class Top, class... Answered>
class CExpDataCommonImpl : public CExpDataLineImpl<Top, Answered...>
{
public:
    using CExpDataLineImpl<Top, Answered...>::CExpDataLineImpl;

    HRESULT STDMETHODCALLTYPE GetSyncId(GUID* id) override
    {
        if (!id)
            return E_POINTER;
        const SyncIdentity identity = Identity();
        if (!identity.guid)
            return E_FAIL;
        *id = *identity.guid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateSyncId(int kind) override
    {
        const SyncIdentity identity = Identity();
        const HRESULT result = AssignSyncId(kind, identity);
        // An identity that was already there answers S_FALSE, as a new one answers S_OK.
        if (identity.before && result >= 0)
            *identity.before = 0;
        return result;
    }
    int STDMETHODCALLTYPE GetSyncIdKind() override { return SyncIdKind(Identity()); }

    /// The text of the line's first field; an empty text without a line.
    HRESULT STDMETHODCALLTYPE GetLineText(IHostText** text) override;

    HRESULT STDMETHODCALLTYPE Reserved13(void*, void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved16(void* pointer, void*) override
    {
        return pointer ? E_NOTIMPL : E_POINTER;
    }
    HRESULT STDMETHODCALLTYPE Reserved17(void* pointer, void*) override
    {
        return pointer ? E_NOTIMPL : E_POINTER;
    }
    HRESULT STDMETHODCALLTYPE Reserved18(void* block) override { return ClearBlock(block); }
    HRESULT STDMETHODCALLTYPE Reserved19(void* block) override { return ClearBlock(block); }
    HRESULT STDMETHODCALLTYPE Reserved20(void* block, void*) override { return ClearBlock(block); }
    HRESULT STDMETHODCALLTYPE Reserved21(void* block, void*) override { return ClearBlock(block); }
    HRESULT STDMETHODCALLTYPE Reserved22(void* pointer) override { return pointer ? E_NOTIMPL : E_POINTER; }
    HRESULT STDMETHODCALLTYPE Reserved23(void*) override { return E_NOTIMPL; }

protected:
    /// The record whose identity the object shows; none by default.
    virtual SyncIdentity Identity() { return {}; }
    /// The line whose first field GetLineText shows.
    virtual IFormLine* TextLine() { return this->m_line.Get(); }
    /// Whether that text goes through the 8-bit code page.
    virtual bool NarrowLineText() { return false; }

private:
    static HRESULT ClearBlock(void* block)
    {
        if (!block)
            return E_POINTER;
        const double zero = 0.0;
        std::memcpy(static_cast<BYTE*>(block) + 48, &zero, sizeof(zero));
        return E_NOTIMPL;
    }
};

/// The text of line field 0, narrow or wide as the object gives it.
HRESULT LineText(IFormLine* line, bool narrow, IHostText** text);

template <class Top, class... Answered>
HRESULT CExpDataCommonImpl<Top, Answered...>::GetLineText(IHostText** text)
{
    return LineText(TextLine(), NarrowLineText(), text);
}

/// Adds the defaults of IExpResourceData, for the classes whose interface derives from it.
template <class Top, class... Answered>
class CExpResourceDataImpl : public CExpDataCommonImpl<Top, Answered...>
{
public:
    using CExpDataCommonImpl<Top, Answered...>::CExpDataCommonImpl;

    int STDMETHODCALLTYPE GetRateLineID() override { return -1; }
    int STDMETHODCALLTYPE Reserved26() override { return 0; }
    HRESULT STDMETHODCALLTYPE MarkOldDBID(int) override { return S_FALSE; }
    int STDMETHODCALLTYPE GetPos() override { return -1; }
    double STDMETHODCALLTYPE GetRate() override { return 1.0; }
    HRESULT STDMETHODCALLTYPE GetCalcQuantity(double*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCalcPrice(double*, double) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCalcTotal(double*, double) override { return E_NOTIMPL; }
};

} // namespace lineobjects
