#pragma once

// The host's cache of the job kinds found for a rate code, which the look-ups of job kinds ask first.

#include "host/host_services.h"
#include "platform/com_ptr.h"

/// A new job-kind cache of the host, or null when it cannot be made.
ComPtr<IJobKindCache> CreateJobKindCache();
