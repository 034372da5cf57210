#include "tests/support/host_lines.h"

#include "host/master_protocol.h"

#include <gtest/gtest.h>

ComPtr<devhost::FormLine> AddHostLine(CQVKMaster& table, int32_t type, const _EXTENDED_DATA* data,
                                      int32_t variant)
{
    auto line = MakeCom<devhost::FormLine>();
    line->InitLine(type, 0, variant, -1);
    if (data) {
        EXPECT_EQ(line->SetData(data), S_OK);
    }
    table.AddLine(-1, line.Get(), 0);
    return line;
}
