#pragma once

// The exchange objects that the selection window makes where the reference databases have none: the "no
// job kind" of the job-kind panes, coefficients made from records (the user's base, the job kinds' lists,
// the coefficients the positions carry) and the enumerator of the chosen coefficients.

#include "host/expense_factor.h"
#include "refdb/exchange_objects.h"

#include <vector>

/// "No job kind": id -1, type 1, text 1 "<Нет вида работ>".
class CQVExpJobkind
    : public ComExtend<QVEXP::CQVExpObject<IQVExpJobkind>, ErrorInfoFor<IQVExpObject, IQVExpJobkind>>
{
public:
    CQVExpJobkind();

    int STDMETHODCALLTYPE GetType() override { return m_type; }
    HRESULT STDMETHODCALLTYPE GetFactors(int, IEnumUnknown**) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved12(void*, void*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetSubEntries(IEnumString**) override { return S_OK; }

private:
    int m_type = 1;
};

/// What a coefficient adds to an exchange object: its kind, flags, source and origin.
class CQVExpCoeff_Base : public QVEXP::CQVExpObject<IQVExpCoeff>
{
public:
    int STDMETHODCALLTYPE GetType() override { return m_type; }
    int STDMETHODCALLTYPE GetFlags() override { return static_cast<int>(m_flags); }
    /// Null for every coefficient the module makes.
    HRESULT STDMETHODCALLTYPE GetSource(IUnknown** source) override;
    int STDMETHODCALLTYPE Reserved13(void*) override { return 1; }
    int STDMETHODCALLTYPE GetOrigin() override { return m_origin; }
    HRESULT STDMETHODCALLTYPE SetOrigin(int origin) override;

protected:
    int m_type = 0;
    std::uint32_t m_flags = 0;
    ComPtr<IUnknown> m_source;
    int m_origin = 0;
};

/// Where a coefficient object comes from (IQVExpCoeff::GetOrigin).
namespace CoeffOrigin {
enum : int
{
    TechPart = 0, ///< A technical part of a base, or a record that a position carries.
    JobKind = 1,
    UserBase = 2,
};
} // namespace CoeffOrigin

/// A coefficient made from a record.
class CQVExpCoeff_TechPart_CatSel
    : public ComExtend<CQVExpCoeff_Base, ErrorInfoFor<IQVExpCoeff, IQVExpObject>>
{
public:
    /// Once, after creation.
    int Init(int type, std::uint32_t flags, int origin, int id);
};

/// The objects made from records count their ids down from 0: -1, -2... in the order they are made.
class COwnIdCounter
{
public:
    int Next() { return --m_last; }
    void Reset() { m_last = 0; }

private:
    int m_last = 0;
};

/// A coefficient object from the record: texts 0 code, 1 name and 7 reason, numbers 0x22 to 0x28 from the
/// multipliers (no document name, no material rate). `id` 0 takes the next id of the counter. Answers S_OK
/// with one reference in `object`, E_POINTER for a null `object`, or the failure to make it.
HRESULT BuildCoefficientObject(const EXPENSE_FACTOR& record, IQVExpCoeff** object, int origin, int id,
                               COwnIdCounter& ids);

/// An enumerator at the start of a copy of the list; `holder` stays empty when none can be made.
HRESULT CreateCoeffEnumerator(ComPtr<IEnumUnknown>& holder, const std::vector<ComPtr<IQVExpCoeff>>& items);
