#pragma once

#include "refdb/facade.h"

/// Puts a copy of the facade in use in its place while it lives, so that a test may change the copy's
/// entries:
///
///     FacadeStandIn facade;
///     facade->GetBaseInfo = &UnknownBase;
///     EXPECT_EQ(recalc->RecalcPrice(RecalcFlag::RefreshBaseNames, &receiver, nullptr), S_OK);
///
/// The copy opens with the entries of the facade it replaces and with no views. However the test ends, the
/// facade before is in use again, and no other test sees the entries of this one.
class FacadeStandIn
{
public:
    FacadeStandIn();
    FacadeStandIn(const FacadeStandIn&) = delete;
    FacadeStandIn& operator=(const FacadeStandIn&) = delete;
    ~FacadeStandIn();

    QVEXP::CQVExpWrapperNew& operator*() { return m_facade; }
    QVEXP::CQVExpWrapperNew* operator->() { return &m_facade; }

private:
    QVEXP::CQVExpWrapperNew m_facade;
    const QVEXP::CQVExpWrapperNew* m_replaced;
};
