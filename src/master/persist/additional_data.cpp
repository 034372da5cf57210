// The additional data of a line: objects that other components attach to it under GUID keys, which the
// master stores in the line's "AssignedData" without looking inside them.

#include "common/host_log.h"
#include "common/quellmark_client.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "common/text.h"
#include "host/host_line.h"
#include "host/host_values.h"
#include "master/expense/expense_master.h"
#include "master/persist/job_kind_data_stream.h"

namespace {

constexpr int kAdditionalDataLogKind = 2;

/// In registry form, as the log shows it.
std::wstring ClassText(const CLSID& classId)
{
    wchar_t text[40] = {};
    StringFromGUID2(classId, text, static_cast<int>(std::size(text)));
    return text;
}

std::vector<GUID> KeysOf(IFormLine* line)
{
    TaskArray<GUID> keys;
    CheckResultWithErrorInfo(line->GetAdditionalDataKeys(&keys), line, IID_ILineObject);
    return keys.ToVector();
}

void Clear(IFormLine* line)
{
    for (const GUID& key : KeysOf(line))
        CheckResultWithErrorInfo(line->SetAdditionalData(key, nullptr), line, IID_ILineObject);
}

} // namespace

HRESULT CLineStorageHooks::SaveLineAdditionalData(IFormLine* line, IStream* stream)
{
    if (!line || !stream)
        return E_INVALIDARG;
    return ComBoundary([&] {
        const std::vector<GUID> keys = KeysOf(line);
        CStreamWriter out(stream);
        out.WriteCount(keys.size());
        for (const GUID& key : keys) {
            out.Write(key);
            ComPtr<IUnknown> item;
            CheckResultWithErrorInfo(line->GetAdditionalData(key, item.Put()), line, IID_ILineObject);
            const auto persist = QueryAs<IPersistStream>(item.Get());
            out.Write(static_cast<uint8_t>(persist ? 1 : 0));
            if (!persist)
                continue;
            CLSID classId{};
            CheckResultWithErrorInfo(persist->GetClassID(&classId), persist);
            out.Write(classId);
            CheckResultWithErrorInfo(persist->Save(out.Stream(), TRUE), persist);
        }
        out.Flush();
        ThrowIfFailed(stream->Commit(STGC_DEFAULT));
    });
}

HRESULT CLineStorageHooks::LoadLineAdditionalData(IFormLine* line, IStream* stream)
{
    if (!line || !stream)
        return E_INVALIDARG;
    return ComBoundary([&] {
        Clear(line);
        CStreamReader in(stream);
        const int32_t count = in.Read<int32_t>();
        for (int32_t i = 0; i < count; ++i) {
            const GUID key = in.Read<GUID>();
            if (in.Read<uint8_t>() == 0)
                continue;
            const CLSID classId = in.Read<CLSID>();
            ComPtr<IUnknown> item;
            CreateHostObject(item, classId);
            const auto persist = QueryAs<IPersistStream>(item.Get());
            if (!persist) {
                // Its data has no length: what follows cannot be told from it, so the stream ends here.
                ReportToHostLog(
                    StrFormat(L"Не удалось загрузить дополнительные данные %s", ClassText(classId).c_str()),
                    kAdditionalDataLogKind);
                CheckResultWithErrorInfo(line->SetAdditionalData(key, nullptr), line, IID_ILineObject);
                return;
            }
            if (const auto value = QueryAs<IQVCellData>(item.Get()))
                value->SetRounder(MasterOf(*this).Rounder());
            ThrowIfFailed(in.Lend([&](IStream* rest) { return persist->Load(rest); }));
            CheckResultWithErrorInfo(line->SetAdditionalData(key, item.Get()), line, IID_ILineObject);
        }
    });
}

HRESULT CLineStorageHooks::CopyLineAdditionalData(IFormLine* source, IFormLine* target)
{
    if (!source || !target)
        return E_INVALIDARG;
    return ComBoundary([&] {
        Clear(target);
        for (const GUID& key : KeysOf(source)) {
            ComPtr<IUnknown> item;
            CheckResultWithErrorInfo(source->GetAdditionalData(key, item.Put()), source, IID_ILineObject);
            CheckResultWithErrorInfo(target->SetAdditionalData(key, item.Get()), target, IID_ILineObject);
        }
    });
}

HRESULT CLineStorageHooks::SaveJobKindData(IStream* stream, IJobKindData* data)
{
    if (!stream || !data)
        return E_INVALIDARG;
    return ComBoundary([&] {
        CStreamWriter out(stream);
        WriteJobKindData(out, data);
    });
}

HRESULT CLineStorageHooks::LoadJobKindData(IStream* stream, IJobKindData* data)
{
    if (!stream || !data)
        return E_INVALIDARG;
    return ComBoundary([&] {
        CStreamReader in(stream);
        ReadJobKindData(in, data);
    });
}
