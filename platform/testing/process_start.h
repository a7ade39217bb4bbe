#pragma once
// The start-up function of the program under test, which the test main calls once before any test,
// as the program's own main does. Test programs of the platform get one that does nothing; test
// programs of the application folders link app/process_start_test_support.cpp, which runs the
// application's (foundation::startProcess). Settings it installs survive the per-test reset.

namespace platform::testing {

void startProcess();

}  // namespace platform::testing
