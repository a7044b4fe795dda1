#pragma once
// The early exit of a program test's job that cannot go on.

#include <gtest/gtest.h>

// A failure at the line of the exit saying which step stopped the job, and
// the job's exit code 1. An exit that said nothing left a failed run's cause
// unreadable.
#define PROGTEST_STOP(step) (ADD_FAILURE() << "the job stopped: " << (step), 1)
