#include "master/jobkinds/job_kind_cache.h"

#include "common/quellmark_client.h"
#include "host/host_ids.h"

ComPtr<IJobKindCache> CreateJobKindCache()
{
    ComPtr<IJobKindCache> cache;
    if (FAILED(CreateHostObject(cache, CLSID_JobKindCache)))
        cache = nullptr;
    return cache;
}
