#pragma once

// What a master may change in how it reads its lines.

#include "host/host_line.h"
#include "host/master_protocol.h"

#include <cstdint>

class CMasterLineHooks
{
public:
    virtual ~CMasterLineHooks() = default;

    /// The line before `line`, or (for a type id other than -1) the nearest one before it of that type.
    virtual HRESULT FindLine(IFormLine* line, int32_t typeId, IFormLine** found) = 0;
    virtual bool HasLineType(const LINE_TYPE_KEY& key) = 0;
    /// Whether the table holds only lines that an empty calculation may hold.
    virtual bool IsEmptyCalculation() = 0;
    /// Re-creates a resource line whose kind its record no longer fits; false when nothing was re-created.
    virtual bool RetypeResourceLine(IFormLine*) { return false; }
    virtual int32_t IsValidLine(IFormLine*) { return 0; }
    /// Non-zero when lines carry indirect-cost factors that their stored form must hold.
    virtual int32_t HasLineFactors(IFormLine*) { return 0; }
    /// Non-zero when the four factors were written.
    virtual int32_t GetLineIndexFactors(IFormLine*, double*, double*, double*, double*) { return 0; }
    /// -2 when the line has none.
    virtual int32_t GetLineIndirectJobKindID(IFormLine*) { return -2; }
    /// Gives a line its indirect-cost factors before the line stores itself.
    virtual void PublishLineFactors(IFormLine* line) = 0;
};
