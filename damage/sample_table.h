#pragma once

// The table that every case damages: lines of every kind, with rates and resources from the sample base,
// saved by the host into real compound files and written as an XML exchange document.

#include "devhost/reference/reference_server.h"
#include "devhost/storage/bytes.h"
#include "devhost/storage/compound_file.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace damage {

class EstimateSession;

/// The streams of a storage at every depth, by path.
using Streams = std::map<std::wstring, devhost::Bytes>;

struct SavedTable
{
    /// The master's own storage, and the storage of its table in the document.
    Streams own;
    Streams table;
    /// The ids of the lines when they were saved, in table order: the storage names lines by them.
    std::vector<int32_t> ids;
    /// The element of the table in the host's XML exchange document.
    std::wstring xml;
};

/// Builds the table through the module as a user does, recalculates and saves it. The server answers the
/// rate picks. Throws ECOMError when the module refuses a step.
SavedTable BuildSampleTable(devhost::ReferenceServer& server);

/// The first table of the session saved by the host into real compound files, and its exchange document.
SavedTable SaveTable(EstimateSession& session);

/// A real compound file holding the streams.
devhost::CompoundFile CompoundFileOf(const Streams& streams);

} // namespace damage
