# The ctest entries that take longest, with their seconds at rest (ctest -j 8, the sanitizer build):
# ctest starts the entries of highest COST first, so that on a clean clone, which has no timings
# of an earlier run yet, the longest do not all start together at the end. Once a run has left its
# timings (Testing/Temporary/CTestCostData.txt), ctest orders by those. Read by
# ListTestSuites.cmake; each suite takes the figure of the first pattern its name matches.
set(BC_TEST_COSTS
  "/FixtureServersProgramAdStrip$" 55
  "^CorvaneApplication$" 40
  "/MarketSearchGallery$" 30
  "/MarketScreensGallery$" 25
  "/ShareGallery$" 25
  "/PagesControlAudit$" 20
  "/EulaGallery$" 20
  "Gallery$" 15
)
