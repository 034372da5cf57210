#pragma once

#include "platform/com_object.h"

#include <functional>

/// Creates one object, aggregated when `outer` is given; CreateComInstance<T> is one.
using InstanceCreator = std::function<HRESULT(IUnknown* outer, REFIID iid, void** result)>;

/// The class object of one class. It keeps the module loaded only through LockServer.
class ClassFactory : public ComObject<IClassFactory>
{
public:
    explicit ClassFactory(InstanceCreator create);

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** result) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

private:
    InstanceCreator m_create;
};
