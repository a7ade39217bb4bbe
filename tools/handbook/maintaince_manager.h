#pragma once
// The battery-care handbook's entries, read from the resource "tutorialspagewithios6.plist": an
// array of {"group", "title", "text", "img"} in display order. Titles and texts are keys of the
// string tables, so the one file serves every language. Entries are grouped by "group" (groups in
// the order of their first entry); with the cleaning modules switched off, the "save" group leaves
// out its second and third entries, which point to the cleaning tools.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MaintainceData {
 public:
  MaintainceData(std::string title, std::string content, std::string imageName)
      : title_(std::move(title)), content_(std::move(content)), imageName_(std::move(imageName)) {}
  const std::string& title() const { return title_; }
  const std::string& content() const { return content_; }
  const std::string& imageName() const { return imageName_; }

 private:
  std::string title_;
  std::string content_;
  std::string imageName_;
};

class MaintainceGroup {
 public:
  MaintainceGroup(std::string title, std::vector<MaintainceData> data)
      : title_(std::move(title)), data_(std::move(data)) {}
  const std::string& title() const { return title_; }
  const std::vector<MaintainceData>& allData() const { return data_; }
  std::size_t count() const { return data_.size(); }
  // Nothing when out of range.
  const MaintainceData* dataAtIndex(std::size_t index) const { return index < data_.size() ? &data_[index] : nullptr; }

 private:
  std::string title_;
  std::vector<MaintainceData> data_;
};

class MaintainceManager {
 public:
  static constexpr const char* kHandbookResource = "tutorialspagewithios6";
  static constexpr const char* kSaveGroup = "save";

  // Loaded on the first call (reading the cleaning-modules switch then), kept afterwards. No file,
  // or one that is not an array, gives no groups.
  const std::vector<std::shared_ptr<MaintainceGroup>>& allGroups();
  // Every entry of the file in its order, read afresh: with or without a group, whatever the
  // cleaning-modules switch (the older single-strip handbook's list).
  static std::vector<MaintainceData> allEntries();

 private:
  std::optional<std::vector<std::shared_ptr<MaintainceGroup>>> groups_;
};
