#pragma once
// The application's start-up function: installs the process-wide settings once, before the first
// launch step, so that no result depends on which object happened to be made first.
//
// Installs today: the version-aware text ordering of the predicate evaluator (rule predicates,
// filters and medal rules compare "1.10" after "1.9" from the start).
//
// Called first by the program's main (app/main.cpp) and by the main of every application test
// program (platform/testing/test_main.cpp, through app/process_start_test_support.cpp). Main
// thread, once; calling it again changes nothing. A new process-wide setting is installed here,
// not in a constructor. The ports between subsystems (the light update's and the like) are
// not settings of this kind: they belong to the launch of the application, which sees every
// subsystem, and tests install the ones they need.

namespace foundation {

void startProcess();

}  // namespace foundation
