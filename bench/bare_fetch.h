// The floor of the fetch measurements: the rows of the fetch table read by a bare loop of the engine's
// own calls, as a program of its own would write it.
#pragma once

#include "bench/measurement.h"

#include <functional>

/// `work`, which reads the fetch table its own way, against the bare loop; the two are taken in turns, so
/// that a busy moment of the machine weighs on both alike.
Figures AgainstBareFetch(const std::function<void()>& work);
/// The line of what the rounds of `AgainstBareFetch` found, against the limit of their ratio.
Measurement::Report AgainstBareFetchLine(double limit);
