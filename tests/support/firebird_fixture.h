// The Firebird fixtures of the tests live in devhost, where the bench finds them too.
#pragma once

#include "devhost/firebird_files.h"
