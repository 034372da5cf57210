#include "host/job_kind_info.h"

#include "common/host_records.h"

JOBKIND_INFO::JOBKIND_INFO() : jkIndexing(NoJobKind()), jkIndirect(NoJobKind()) {}
