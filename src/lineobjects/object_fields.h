#pragma once

// Small helpers that the line objects of every kind share.

#include "host/expense_master.h"
#include "host/host_values.h"
#include "host/master_protocol.h"
#include "platform/com_ptr.h"
#include "lineobjects/line_object_base.h"

namespace lineobjects {

inline ComPtr<CQVKMaster> MasterOf(IExpenseMaster* model)
{
    return QueryAs<CQVKMaster>(model, IID_CQVKMaster);
}

inline ComPtr<ICmltSpecificCalc> CalculatorOf(IExpenseMaster* model)
{
    return QueryAs<ICmltSpecificCalc>(model);
}

/// A text field of a record as a host text; E_FAIL without the record.
template <class Record, class Owner, size_t N>
HRESULT RecordText(const Record* record, const wchar_t (Owner::*field)[N], IHostText** text)
{
    if (!text)
        return E_POINTER;
    return record ? TextOut(record->*field, text) : E_FAIL;
}

/// A number field of a record; E_FAIL without the record.
template <class Record, class Owner>
HRESULT RecordValue(const Record* record, double Owner::*field, double* value)
{
    if (!value)
        return E_POINTER;
    return record ? ValueOut(record->*field, value) : E_FAIL;
}

/// A text field of a line's record; E_FAIL when the record does not hold it.
template <class Record, class Owner, size_t N>
HRESULT RecordText(const CHeldRecord<Record>& record, const wchar_t (Owner::*field)[N], IHostText** text)
{
    if (!text)
        return E_POINTER;
    const wchar_t(*held)[N] = record.Find(field);
    return held ? TextOut(*held, text) : E_FAIL;
}

/// A number field of a line's record; E_FAIL when the record does not hold it.
template <class Record, class Owner>
HRESULT RecordValue(const CHeldRecord<Record>& record, double Owner::*field, double* value)
{
    if (!value)
        return E_POINTER;
    const double* held = record.Find(field);
    return held ? ValueOut(*held, value) : E_FAIL;
}

} // namespace lineobjects
