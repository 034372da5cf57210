#pragma once

#include "dataaccess/data_access.h"
#include "platform/com_object.h"

/// Base of the layer's row sets: a row set reads its current row as an IDBRow too, and publishes error
/// information for both. It is its own row set. One that describes its statement or hands out a row that
/// outlives the current one overrides GetQueryInfo or GetRow, which answer E_NOTIMPL here.
class CDBRowsetObject : public ComObject<ErrorInfoFor<IDBRowset, IDBRow>, WithBases<IDBRowset, IDBRow>>
{
public:
    HRESULT STDMETHODCALLTYPE GetQueryInfo(IDBQueryInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRow(IDBRow**) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetRowset(IDBRowset** rowset) final
    {
        if (!rowset)
            return E_POINTER;
        *rowset = ComPtr<IDBRowset>(this).Detach();
        return S_OK;
    }
};
