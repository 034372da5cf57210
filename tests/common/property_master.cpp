// The recording master of the stand-in host's own tests, built into this program too.
#include "tests/devhost/recording_master.cpp"
