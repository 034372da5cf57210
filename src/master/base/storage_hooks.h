#pragma once

// What a master may change in the streams of its own storage. Each answers false for a null storage;
// failures throw unless said otherwise. Derived masters run the base operation first, then their own.

#include "host/host_values.h"

#include <objidl.h>

#include <cstdint>

class CMasterStorageHooks
{
public:
    virtual ~CMasterStorageHooks() = default;

    /// The version this master writes, packed 0xMMmmpppp.
    virtual uint32_t GetDataVersion() = 0;
    /// Whether a document of the loaded version can be read.
    virtual bool IsCurrentVersion() = 0;
    virtual bool SaveVersion(IStorage* storage) = 0;
    virtual bool SaveSettings(IStorage* storage) = 0;
    virtual bool LoadSettings(IStorage* storage) = 0;
    /// Every failure throws ECOMError: one that is no COM error, a lack of memory among them, with E_FAIL.
    virtual bool SaveProperties(IStorage* storage) = 0;
    /// Stops quietly at the first fault; the properties before it keep what they read.
    virtual bool LoadProperties(IStorage* storage) = 0;
    /// Around each stored property of the first table.
    virtual HRESULT OnPropertySaving(int32_t*) { return S_OK; }
    virtual HRESULT OnPropertyLoaded(int32_t*) { return S_OK; }
    /// A missing or short stream gives the default value.
    virtual bool SaveCompatibility36(IStorage* storage) = 0;
    virtual bool LoadCompatibility36(IStorage* storage) = 0;
    virtual bool SaveCompatibility40(IStorage* storage) = 0;
    virtual bool LoadCompatibility40(IStorage* storage) = 0;
    virtual bool SaveCompatibility41(IStorage* storage) = 0;
    virtual bool LoadCompatibility41(IStorage* storage) = 0;
    virtual bool SaveAmounts(IStorage* storage) = 0;
    /// Falls back on the older streams; never fails.
    virtual bool LoadAmounts(IStorage* storage) = 0;
    virtual int32_t SaveLineTree(IStorage* storage) = 0;
    /// Never fails; answers the number of lines lost, after saying which in the host's log.
    virtual int32_t LoadLineTree(IStorage* storage) = 0;
    /// Has a list value take the precision switch of compatibility value 40; true when it took it.
    virtual bool ApplyCompat40Flag(IFieldValue* object, bool which) = 0;
};
