#pragma once

// What a master may change in how it keeps its properties (property_table.h holds the tables).

#include "host/host_values.h"
#include "master/base/property_table.h"
#include "platform/com_ptr.h"

#include <cstdint>

class CMasterPropertyHooks
{
public:
    virtual ~CMasterPropertyHooks() = default;

    /// Creates the kept value objects of the installed tables; derived constructors call it after installing
    /// a table.
    virtual void InitProperties() = 0;
    /// A new value object of the descriptor, kept for its id; null when its class cannot be created.
    virtual ComPtr<IQVCellData> CreatePropertyValue(const PROPERTY_DESCRIPTOR& descriptor) = 0;
    /// Refreshes (`set` false, before a kept value is handed out) or reacts to (`set` true) a kept value.
    virtual void SetLineProperty(int32_t id, IQVCellData* value, bool set) = 0;
    /// Sets the flag of a line field's state to `flag`, when its state already reads so.
    virtual void SetPropertyFlag(IUnknown* object, int32_t id, int32_t flag) = 0;
    /// Take over the defaults that the user stored for all masters, and for masters of this settings section.
    virtual HRESULT LoadCommonDefaults() = 0;
    virtual HRESULT LoadTypeDefaults() = 0;
    /// The digit count of a number format that the settings do not give.
    virtual int32_t GetDefaultDigits(const char*, int32_t defaultValue) { return defaultValue; }
};
