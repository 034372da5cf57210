#include "master/summary/resumptive_master.h"

HRESULT CResumptiveExpenseMaster::CollectChildData(int, const CountedArray<CHILD_MASTER_REF>*)
{
    return E_NOTIMPL;
}
