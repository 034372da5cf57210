#pragma once

#include "master/base/standard_master.h"
#include "platform/com_object.h"

/// The cost table under the ZEVU aggregated price norms: the one master the host creates from this module.
class CExpenseTabrelon : public CStandardMaster
{
public:
    static constexpr int32_t kLineTypeBase = 4900;

    CExpenseTabrelon();

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override;
};

/// The COM object of the master, aggregatable.
class CExpenseTabrelonObject final
    : public ComExtend<ComRoot, WithIids<CExpenseTabrelon, IID_CQVKMaster>, ErrorInfoFor<CQVKMaster>>
{
};
