# The ctest entries that take longest, with their seconds at rest (ctest -j 8, the sanitizer build,
# measured on main; read by ListTestSuites.cmake, each suite taking the figure of the first pattern
# its name matches).
#
# ctest starts the entries of highest COST first, so that on a clean clone, which has no timings of
# an earlier run yet, the longest do not all start together at the end. Once a run has left its
# timings (Testing/Temporary/CTestCostData.txt), ctest orders by those.
#
# A suite of several tests whose figure is above BC_TEST_ENTRY_SECONDS is dealt into as many ctest
# entries as it takes to bring each near that figure (GoogleTest's own sharding, one test to an
# entry at most), so that on a busy machine, which stretches every entry alike, none nears the
# per-entry limit. Each entry still runs its tests in one process.
set(BC_TEST_ENTRY_SECONDS 15)
set(BC_TEST_COSTS
  "^WebEngine$" 70
  "^Chinese/ToolsStorageGallery$" 55
  "^Screens/ChargingTabGallery$" 52
  "^Languages/MessageCenterGallery$" 51
  "^Chinese/MarketAlbumListsGallery$" 51
  "^English/ToolsStorageGallery$" 51
  "^Cases/MarketRootGallery$" 48
  "^ScreenSafeViewControllerTest$" 46
  "^Languages/ToolsGallery$" 44
  "^RemoteMedalsMgrTest$" 43
  "^ShareWeiboLoginTest$" 43
  "^Languages/WeatherGallery$" 42
  "^NewStateViewControllerTest$" 41
  "^Chinese568/ShareGallery$" 40
  "^English480/ShareGallery$" 39
  "^Chinese480/ShareGallery$" 39
  "^English568/ShareGallery$" 39
  "^Languages/AppsScreensGallery$" 38
  "^Languages/SettingsGallery$" 37
  "^Screens/MarketScreensGallery$" 33
  "^TraditionalChinese/PagesLayoutAudit$" 32
  "^Screens/MarketSearchGallery$" 32
  "^CorvaneApplication$" 32
  "^Japanese/PagesLayoutAudit$" 32
  "^IntroductionTest$" 31
  "^ChargingTabTest$" 31
  "^Chinese/PagesLayoutAudit$" 30
  "^Languages/WallpaperPagerGallery$" 30
  "^RelaunchPaths$" 30
  "^Languages/MarketDetailGallery$" 29
  "^HttpClientTest$" 29
  "^English/PagesLayoutAudit$" 29
  "^MarketSearchScreens$" 28
  "^ShareQQLoginTest$" 27
  "^Chinese/MessageCenterPaths$" 27
  "^LaunchLog$" 26
  "^SkinDownloadsTest$" 26
  "^BatteryCareProgramLaunch$" 26
  "^SimplifiedChinese/EulaGallery$" 26
  "^Cases/MarketHeaderButtonsGallery$" 26
  "^SeamAudit$" 25
  "^English/MessageCenterPaths$" 25
  "^English/MarketSearchPath$" 24
  "^TraditionalChinese/EulaGallery$" 24
  "^FixtureServersProgramFaults$" 24
  "^AppLinks$" 23
  "^CorvaneAppLaunchTest$" 23
  "^KeptPlacesOfARun$" 23
  "^Cases/MarketRootRowsGallery$" 22
  "^BatteryCareProgram$" 22
  "^BatteryCareProgramNight$" 22
  "^Languages/MedalScreensGallery$" 21
  "^WeatherWarningsTest$" 21
  "^Chinese/WallpaperPath$" 21
  "^Languages/AppsGallery$" 21
  "^LanguagesAndScreens/HistoryGallery$" 20
  "/FixtureServersProgramAdStrip$" 55
  "/MarketScreensGallery$" 25
  "/ShareGallery$" 25
  "/PagesControlAudit$" 20
  "/EulaGallery$" 20
  "Gallery$" 15
)
