#include "devhost/host/notices.h"

namespace devhost {
namespace {

template <class Interface>
HRESULT HandOut(const ComPtr<Interface>& object, Interface** out)
{
    return ComBoundary([&] {
        auto& target = Deref(out);
        target = ComPtr<Interface>(object).Detach();
    });
}

} // namespace

HRESULT ChangeNotice::GetMaster(CQVKMaster** master)
{
    return HandOut(m_record.master, master);
}

HRESULT ChangeNotice::GetLine(IFormLine** line)
{
    return HandOut(m_record.line, line);
}

HRESULT ChangeNotice::GetValueObject(IUnknown** value)
{
    return HandOut(m_record.valueObject, value);
}

ChangeNoticeList::ChangeNoticeList(const std::vector<NoticeRecord>& records)
{
    for (const NoticeRecord& record : records)
        m_notices.push_back(MakeCom<ChangeNotice>(record));
}

HRESULT ChangeNoticeList::Next(IChangeNotice** notice)
{
    return ComBoundary([&] {
        Deref(notice) = nullptr;
        if (m_position >= m_notices.size())
            return S_FALSE;
        *notice = ComPtr<ChangeNotice>(m_notices[m_position++]).Detach();
        return S_OK;
    });
}

HRESULT ChangeNoticeList::Reset()
{
    m_position = 0;
    return S_OK;
}

} // namespace devhost
