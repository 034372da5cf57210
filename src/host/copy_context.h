#pragma once

// The identities of one copy of lines between masters: the first time a source GUID is met a value is
// recorded for it, and every later occurrence takes the recorded value.

#include "platform/guid.h"

struct ICopyContext : IUnknown
{
    /// Records `value` for `key` unless the key has one: S_FALSE then, and the recorded value stays.
    /// E_INVALIDARG for a null key or value.
    virtual HRESULT STDMETHODCALLTYPE SetValue(const GUID* key, const GUID* value) = 0;
    /// Copies the recorded value; S_FALSE and `value` untouched when the key has none. E_INVALIDARG for a
    /// null key, E_POINTER for a null value.
    virtual HRESULT STDMETHODCALLTYPE GetValue(const GUID* key, GUID* value) = 0;
};
DECLARE_IID(ICopyContext, "C33F9CF7-ECDA-4ABF-9562-45DA9453D357")

/// The name under which the readers of copied lines know the copy context.
using IGuidRegistry = ICopyContext;
