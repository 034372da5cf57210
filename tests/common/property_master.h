#pragma once

// A master for the helpers that read and change a master: it keeps property values, counts how often one
// was stored, rounds through the host's service and remembers the section it was given. The stand-in host
// brings no master of its own, and the module's cannot be made by these tests.

#include "common/host_objects.h"
#include "devhost/host/form_line.h"
#include "devhost/host/services.h"
#include "devhost/host/values.h"
#include "tests/support/recording_master.h"

#include <map>

/// A new value object of the stand-in host.
inline ComPtr<IQVCellData> Value(devhost::ValueClass valueClass)
{
    return QueryAs<IQVCellData>(devhost::MakeValue(valueClass));
}

/// A new line of the stand-in host.
inline ComPtr<IFormLine> MakeLine()
{
    return QueryAs<IFormLine>(MakeCom<devhost::FormLine>());
}

class PropertyMaster : public devhost::RecordingMaster, public CLineMaker
{
public:
    /// The lines that the module asks for come through the host's call.
    ComPtr<IFormLine> MakeNewLine(int32_t anchor, const LINE_TYPE_KEY& key, int32_t mode) override
    {
        ComPtr<IFormLine> line;
        CreateLine(anchor, key.iTypeID, key.iSubID, key.iKey, mode, line.Put());
        return line;
    }

    std::map<int32_t, ComPtr<IQVCellData>> properties;
    int stores = 0;
    int32_t section = -1;
    bool canRound = true;

    /// A number property of the value.
    void SetNumber(int32_t id, int32_t value)
    {
        const ComPtr<IQVCellData> number = Value(devhost::ValueClass::Number);
        number->SetInt(value);
        properties[id] = number;
    }

    HRESULT STDMETHODCALLTYPE GetProperty(int32_t id, IQVCellData** value) override
    {
        const auto found = properties.find(id);
        *value = found == properties.end() ? nullptr : ComPtr<IQVCellData>(found->second).Detach();
        return *value ? S_OK : E_INVALIDARG;
    }

    HRESULT STDMETHODCALLTYPE SetProperty(int32_t id, IQVCellData* value) override
    {
        ++stores;
        properties[id] = value;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetRounder(IRoundingService** rounder) override
    {
        *rounder = canRound ? ComPtr<IRoundingService>(m_rounder).Detach() : nullptr;
        return canRound ? S_OK : E_FAIL;
    }

    void STDMETHODCALLTYPE SetSection(int32_t id) override { section = id; }

private:
    ComPtr<IRoundingService> m_rounder = MakeCom<devhost::RoundingService>();
};
