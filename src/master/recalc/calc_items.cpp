#include "master/recalc/calc_items.h"

#include "host/host_line.h"
#include "platform/com_ptr.h"
#include "platform/task_memory.h"

#include <algorithm>
#include <cstring>
#include <utility>

LINE_CALC_ITEM MakeCalcItem()
{
    LINE_CALC_ITEM item;
    std::memset(&item, 0, sizeof(item));
    for (std::size_t i = 0; i < std::size(item.dblResults1); i += 2)
        item.dblResults1[i] = 1.0;
    item.iParentLineID = -1;
    item.dblFactor1 = 1.0;
    item.dblFactor2 = 1.0;
    item.iIndexJobKindID = -1;
    item.iIndexJobKindType = 1;
    item.iIndirectJobKindID = -1;
    item.iIndirectJobKindType = 1;
    return item;
}

void ReleaseCalcItem(LINE_CALC_ITEM& item)
{
    for (char*& text : item.pTexts)
        FreeField(text);
    ReleaseField(item.pLine);
}

CCalcItems::CCalcItems(CalcItemStorage& spare) : m_items(std::move(spare)), m_spare(&spare)
{
    spare = {};
    m_items.clear();
}

void CCalcItems::Reserve(std::size_t count)
{
    if (m_items.capacity() / 2 > count)
        m_items = {};
    m_items.reserve(count);
}

void CCalcItems::ReleaseUpTo(std::size_t end)
{
    for (end = std::min(end, m_items.size()); m_released < end; ++m_released)
        ReleaseCalcItem(m_items[m_released]);
}

CCalcItems::~CCalcItems()
{
    ReleaseUpTo(m_items.size());
    if (m_spare) {
        // The items hold nothing any more; a sequence made and ended meanwhile left its own, which goes.
        m_items.clear();
        *m_spare = std::move(m_items);
    }
}
