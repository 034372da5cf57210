#include "common/copy_context.h"

HRESULT CCopyContext::SetValue(const GUID* key, const GUID* value)
{
    return ComBoundary([&] {
        if (!key || !value)
            throw EInvalidArg();
        return m_values.try_emplace(*key, *value).second ? S_OK : S_FALSE;
    });
}

HRESULT CCopyContext::GetValue(const GUID* key, GUID* value)
{
    return ComBoundary([&] {
        if (!key)
            throw EInvalidArg();
        GUID& result = Deref(value);
        const auto found = m_values.find(*key);
        if (found == m_values.end())
            return S_FALSE;
        result = found->second;
        return S_OK;
    });
}
