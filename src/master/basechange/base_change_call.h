#pragma once

// The call that a walk of a change (base_change_walk.h) hands its setup step and each of its steps, and
// that a step hands the price step of one resource.

#include "host/conflicts.h"

class CProgressWnd;
struct DATABASE_CHANGE_PARAMS;

/// What a walk of a change hands its setup step and each of its steps: the change's parameters, the list
/// that receives the step's conflicts, the progress sink and the conflicts of the walks before it. A walk
/// gives all four; a step called otherwise answers E_INVALIDARG for those it needs and lacks. A step hands
/// the price step of each resource (base_change_hooks.h) the same call with a list of its own for the
/// conflicts, which it then copies into the walk's with the line's identity.
struct BaseChangeCall
{
    DATABASE_CHANGE_PARAMS* params = nullptr;
    ConflictList* conflicts = nullptr;
    CProgressWnd* progress = nullptr;
    const ConflictList* earlier = nullptr;
};
