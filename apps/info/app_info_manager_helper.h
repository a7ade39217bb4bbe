#pragma once
// The installed-apps subsystem's two probes and the small tools around them. The process table
// tells what runs (by the kernel's short process name); the can-open query tells what is installed
// (by URL scheme). There is no other way to learn which apps a phone has.
//
// Stateless class operations, callable from any thread; the loader and the installed-app probe call
// them from their own threads. Tests replace the can-open query (setCanOpenQuery) to see the order
// of probes or to hold a probe; the test reset puts the platform's query back.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codec/zip_reader.h"
#include "platform/foundation/value.h"

class AppInfoManagerHelper {
 public:
  using CanOpenQuery = std::function<bool(std::string_view url)>;

  // Where the unpacking of a downloaded zip works: a folder made for it alone under tmp.
  static constexpr const char* kUnpackFolderStem = "lupkg";
  // The folder of Documents that downloaded packages and the libraries unpacked from them live in.
  static constexpr const char* kDownloadFolderName = "urllib";
  // Downloaded packages hold a few small files; anything larger is refused whole.
  static constexpr std::uint64_t kPackageMaximumUnpackedBytes = 16u << 20;
  // A library package holds its one property list (the shipped library is 27 KB), and a packer may
  // add a folder entry or a copy of the list's resource fork: past this, unpacking stops before any
  // list is read.
  static constexpr platform::codec::UnzipLimits kPackageUnzipLimits{.maximumTotalSize = kPackageMaximumUnpackedBytes,
                                                                    .maximumEntries = 8};

  // One dictionary per distinct process name ("ProcessID", "ProcessPriority", "ProcessUID",
  // "ProcessName", "ProcessStartTime"), the process latest in the table winning, listed from the
  // table's end to its start. Nothing when the table cannot be read.
  static std::optional<platform::Array> getRunningProcesses();
  // The first of the comma-separated schemes that, followed by "://", can be opened; parts are not
  // trimmed, so an empty part probes "://". Nothing for empty text or when none opens.
  static std::optional<std::string> isExistApp(std::string_view schemes);
  // isExistApp of the library entry's "url"; nothing when it has none.
  static std::optional<std::string> isExistAppUsingLib(const platform::Value& entry);
  // Lower case, then every ".app" removed: "Foo.APP" gives "foo", "x.app.app" gives "x".
  static std::string toAppKey(std::string_view name);
  // Nil, the null placeholder or an empty text; anything else (a number too) is not.
  static bool CvnNilOrEmpty(const platform::Value& value);
  static std::string md5(std::string_view text, bool lowerCase);
  // Seconds from b to a.
  static double diff(platform::Date a, platform::Date b);
  static double sinceFrom(platform::Date date);
  static double daysSinceFrom(platform::Date date);
  static double daysSinceFromSecondsSince1970(double seconds);
  // "<path>_<seconds since 1970>_<process id>_<random number>".
  static std::string tempName(std::string_view path);
  // Unpacks the zip into a folder of its own under the application's tmp and moves its first
  // top-level property list onto localPath, the earlier file kept aside and put back on failure.
  // An archive with an entry that would land outside its folder is refused whole.
  static bool extractPkg(const std::string& zipPath, const std::string& localPath);
  // The name inside Documents.
  static std::string getCachePath(std::string_view name);
  // Documents/urllib, made when missing.
  static std::string GetDownloadDir();
  // The system-process dictionary among the resources (nil when missing).
  static platform::Value loadProc_System_Filter_lib();

  // The can-open query every probe asks (the platform's URL opener unless replaced).
  static bool canOpen(std::string_view url);
  static void setCanOpenQuery(CanOpenQuery query);

  // A folder made for one unpacking (mode 0700, a name nobody else can take) under tmp; empty when
  // it could not be made.
  static std::string makePrivateUnpackFolder();
};
