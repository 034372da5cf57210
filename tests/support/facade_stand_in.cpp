#include "tests/support/facade_stand_in.h"

FacadeStandIn::FacadeStandIn() : m_facade(*QVEXP::GetWrapper())
{
    m_facade.m_mapViews.clear();
    m_facade.m_lstTechPartViews.clear();
    m_replaced = QVEXP::ReplaceWrapper(&m_facade);
}

FacadeStandIn::~FacadeStandIn()
{
    QVEXP::ReplaceWrapper(m_replaced);
}
