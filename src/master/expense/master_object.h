#pragma once

// The COM object of a creatable master: the master protocol as its identity, then the secondary
// interfaces that the master added, in their order.

#include "host/master_protocol.h"
#include "master/expense/expense_master.h"
#include "platform/com_object.h"

template <class Master>
class CMasterObject final : public ComExtend<ComRoot, WithIids<Master, IID_CQVKMaster>>
{
    using Base = ComExtend<ComRoot, WithIids<Master, IID_CQVKMaster>>;

public:
    CMasterObject() { this->AddInterfaces(*this); }

    IUnknown* FindInterface(REFIID iid) override
    {
        IUnknown* found = Base::FindInterface(iid);
        return found ? found : this->InterfaceParts().Find(iid);
    }
};
