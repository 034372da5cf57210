#pragma once

// The change notices that a document queues and later hands to its masters.

#include "host/host_document.h"
#include "host/host_line.h"
#include "platform/com_object.h"

#include <vector>

namespace devhost {

/// What a sender gave IHostDocument::NotifyChange.
struct NoticeRecord
{
    int32_t kind = 0;
    int32_t formId = -1;
    int32_t masterId = -1;
    int32_t lineId = -1;
    int32_t value = 0;
    ComPtr<CQVKMaster> master;
    ComPtr<IFormLine> line;
    ComPtr<IUnknown> valueObject;
};

class ChangeNotice : public ComObject<IChangeNotice>
{
public:
    explicit ChangeNotice(NoticeRecord record) : m_record(std::move(record)) {}

    int32_t STDMETHODCALLTYPE GetKind() override { return m_record.kind; }
    HRESULT STDMETHODCALLTYPE GetMaster(CQVKMaster** master) override;
    HRESULT STDMETHODCALLTYPE GetLine(IFormLine** line) override;
    int32_t STDMETHODCALLTYPE GetFormID() override { return m_record.formId; }
    int32_t STDMETHODCALLTYPE GetMasterID() override { return m_record.masterId; }
    int32_t STDMETHODCALLTYPE GetLineID() override { return m_record.lineId; }
    int32_t STDMETHODCALLTYPE GetValue() override { return m_record.value; }
    HRESULT STDMETHODCALLTYPE GetValueObject(IUnknown** value) override;

private:
    NoticeRecord m_record;
};

/// The notices of one delivery, in the order they were sent.
class ChangeNoticeList : public ComObject<IChangeNoticeList>
{
public:
    explicit ChangeNoticeList(const std::vector<NoticeRecord>& records);

    HRESULT STDMETHODCALLTYPE Next(IChangeNotice** notice) override;
    HRESULT STDMETHODCALLTYPE Reset() override;

private:
    std::vector<ComPtr<ChangeNotice>> m_notices;
    size_t m_position = 0;
};

} // namespace devhost
