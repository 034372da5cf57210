#pragma once

// What the tests of the grid share: the columns of a line, the texts the table hands out, and the list of
// commands that the host offers for a line and asks the table about.

#include "common/host_text.h"
#include "host/host_document.h"
#include "host/master_protocol.h"
#include "platform/com_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// The ids of the columns that a line shows, in their order.
inline std::vector<int32_t> ColumnIds(CQVKMaster& table, IFormLine* line)
{
    COLUMN_INFO* columns = nullptr;
    int32_t count = 0;
    EXPECT_EQ(table.GetColumns(line, &columns, &count), S_OK);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < count; ++i)
        ids.push_back(columns[i].iColumnID);
    CoTaskMemFree(columns);
    return ids;
}

/// The wide string of a text that the table handed out, which is let go.
inline std::wstring TakeText(IHostText* text)
{
    std::wstring result = HostTextW(text);
    if (text)
        text->Release();
    return result;
}

/// Each command with the state it was left in; -1 while untouched.
class StateList : public ComObject<ILineCommandList>
{
public:
    explicit StateList(std::vector<GUID> commands)
        : m_commands(std::move(commands)), m_states(m_commands.size(), -1)
    {
    }

    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_next = 0;
        return S_OK;
    }
    const GUID* STDMETHODCALLTYPE Next() override
    {
        return m_next < m_commands.size() ? &m_commands[m_next++] : nullptr;
    }
    HRESULT STDMETHODCALLTYPE SetState(int32_t state) override
    {
        m_states[m_next - 1] = state;
        return S_OK;
    }

    const std::vector<int>& States() const { return m_states; }

private:
    std::vector<GUID> m_commands;
    std::vector<int> m_states;
    size_t m_next = 0;
};
