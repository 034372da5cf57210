#pragma once

// Streams of the master's storage that go through the platform's stream directly, as older versions wrote
// them: nothing is posted when one cannot be made or opened.

#include "platform/com_ptr.h"

#include <objidl.h>

/// Null when the stream cannot be created.
ComPtr<IStream> CreatePlainStream(IStorage* storage, const wchar_t* name);
