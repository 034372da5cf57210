#pragma once

#include "devhost/host/form_line.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"
#include "master/zevu/create_master.h"
#include "tests/support/host_lines.h"
#include "tests/support/host_test.h"

/// The registered master built into this program and put on the form, so that the operations behind its
/// interfaces can be called as its subjects call them.
class InProcessMasterTest : public HostTest
{
protected:
    static constexpr int kBase = 4900;

    InProcessMasterTest()
    {
        ComPtr<IUnknown> object;
        EXPECT_EQ(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
        CQVKMaster& added = form.AddMaster(object.Get());
        added.InitNew();
        master = &dynamic_cast<CExpenseMaster&>(added);
    }

    /// A line as the host places it at the end, with its data when given.
    ComPtr<devhost::FormLine> Add(int kind, const _EXTENDED_DATA* data = nullptr, int variant = 0)
    {
        auto line = AddHostLine(*master, kBase + kind, data, variant);
        return line;
    }

    CExpenseMaster* master = nullptr;
};
