#include "master/persist/plain_streams.h"

ComPtr<IStream> CreatePlainStream(IStorage* storage, const wchar_t* name)
{
    ComPtr<IStream> stream;
    if (!storage || FAILED(storage->CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                                                 0, stream.Put())))
        return nullptr;
    return stream;
}
