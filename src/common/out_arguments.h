#pragma once

// Handing results to out arguments of COM operations.

#include "platform/com_ptr.h"
#include "platform/task_memory.h"

/// Gives the caller the reference: E_POINTER, with the object released, for a null out argument.
template <class Interface>
HRESULT ReturnInterface(ComPtr<Interface> object, Interface** result)
{
    if (!result)
        return E_POINTER;
    *result = object.Detach();
    return S_OK;
}

/// Frees the task memory that `holder` points to and empties it. The old address comes back, for comparison
/// only.
template <class T>
T* FreeCoTaskPointer(T** holder)
{
    T* old = *holder;
    FreeField(*holder);
    return old;
}

template <class T>
T* FreeCoTaskArrayPointer(T** holder)
{
    return FreeCoTaskPointer(holder);
}
