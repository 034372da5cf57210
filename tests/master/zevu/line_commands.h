#pragma once

// The list of commands that the host offers for a line and asks the table about.

#include "host/host_document.h"
#include "platform/com_object.h"

#include <vector>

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
