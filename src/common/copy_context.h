#pragma once

#include "host/copy_context.h"
#include "platform/com_object.h"

#include <map>

/// The identities of one copy of lines between masters. Created by the code that starts the copy and handed
/// to the loaders of the copied data.
class CCopyContext : public ComObject<ICopyContext, ErrorInfoFor<ICopyContext>>
{
public:
    HRESULT STDMETHODCALLTYPE SetValue(const GUID* key, const GUID* value) override;
    HRESULT STDMETHODCALLTYPE GetValue(const GUID* key, GUID* value) override;

private:
    std::map<GUID, GUID, GuidLess> m_values;
};
