#pragma once

// The registered table built in the test's own process, so that its state and its helpers can be reached,
// on the form of the stand-in host.

#include "common/extended_data.h"
#include "devhost/host/form_line.h"
#include "master/expense/master_object.h"
#include "master/zevu/expense_tabrelon.h"
#include "master/zevu/zevu_line_types.h"
#include "tests/support/host_test.h"

class ZevuTableTest : public HostTest
{
protected:
    /// A new table on the form, prepared with InitNew.
    CExpenseTabrelon& AddTable()
    {
        const auto object = MakeCom<CMasterObject<CExpenseTabrelon>>();
        form.AddMaster(static_cast<CQVKMaster*>(object.Get()));
        object->InitNew();
        return *object;
    }

    ComPtr<IFormLine> Insert(LINE_TYPE_KEY key) { return form.InsertLine(table, -1, key); }

    /// A line of the kind inserted as the host does, holding `record` as its one block.
    template <class Record>
    ComPtr<IFormLine> AddRecordLine(int32_t kind, Record record)
    {
        const auto line = Insert({kZevuLineTypeBase + kind, 0, 0});
        const _EXTENDED_DATA data = MakeBlockData(record);
        ThrowIfFailed(line->SetData(&data));
        return line;
    }

    /// The stand-in's field of a line, made when missing.
    static devhost::CellValue& Field(IFormLine* line, int32_t id)
    {
        return static_cast<devhost::FormLine*>(line)->Field(id);
    }

    /// The notices of a kind that wait for delivery.
    size_t Pending(int32_t kind) const
    {
        size_t count = 0;
        for (const devhost::NoticeRecord& notice : document->PendingNotices())
            count += notice.kind == kind;
        return count;
    }

    CExpenseTabrelon& table = AddTable();
};
