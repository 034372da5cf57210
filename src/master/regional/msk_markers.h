#pragma once

#include "host/regional_master.h"
#include "platform/com_object.h"

/// The marks of the calculation that the regional master follows, whose answer is their whole meaning.
class CMskMarkers final : public ComPart<INewCalcUnusedMat407x, IMtsnCmltResQtyCount4123>
{
public:
    explicit CMskMarkers(ComRoot& identity) : ComExtend(identity) {}
};
