// The message store's file as the reader takes it: message by message (readBytes, readFile).

#include "messages/center/message_store_file.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "messages/center/message_xml_reader.h"
#include "platform/foundation/property_list.h"

using platform::Array;
using platform::Value;

namespace message_store {

namespace {

// --- Reading ----------------------------------------------------------------------------------------

// The tags of an XML text, one at a time, with what lies between them skipped.
class XmlTags {
 public:
  enum class Kind { Open, Close, Empty, End };
  struct Tag {
    Kind kind = Kind::End;
    std::string_view name;
    std::size_t begin = 0;
    std::size_t end = 0;  // just past its '>'
  };

  explicit XmlTags(std::string_view bytes) : bytes_(bytes) {}

  // The next element tag; declarations, comments and character data are passed over. End at the
  // text's end or at markup cut short.
  Tag next() {
    while ((at_ = bytes_.find('<', at_)) != std::string_view::npos) {
      const std::string_view rest = bytes_.substr(at_);
      if (rest.starts_with("<?")) {
        skipPast("?>");
      } else if (rest.starts_with("<!--")) {
        skipPast("-->");
      } else if (rest.starts_with("<![CDATA[")) {
        skipPast("]]>");
      } else if (rest.starts_with("<!")) {
        skipPast(">");
      } else {
        return elementTag();
      }
    }
    return Tag{};
  }

  // Goes on from there, past an element read by other means.
  void resumeAt(std::size_t at) { at_ = at; }

  // The end of the element the open tag starts, just past its close tag; 0 when it is cut short.
  std::size_t endOfElement() {
    int depth = 1;
    for (Tag tag = next(); tag.kind != Kind::End; tag = next()) {
      if (tag.kind == Kind::Open) ++depth;
      if (tag.kind == Kind::Close && --depth == 0) return tag.end;
    }
    return 0;
  }

 private:
  void skipPast(std::string_view closing) {
    const std::size_t found = bytes_.find(closing, at_);
    at_ = found == std::string_view::npos ? found : found + closing.size();
  }

  Tag elementTag() {
    Tag tag;
    tag.begin = at_;
    std::size_t end = at_ + 1;
    char quote = 0;
    while (end < bytes_.size() && (quote != 0 || bytes_[end] != '>')) {
      if (quote != 0 && bytes_[end] == quote) {
        quote = 0;
      } else if (quote == 0 && (bytes_[end] == '"' || bytes_[end] == '\'')) {
        quote = bytes_[end];
      }
      ++end;
    }
    if (end >= bytes_.size()) {
      at_ = std::string_view::npos;
      return Tag{};
    }
    const bool closing = bytes_[at_ + 1] == '/';
    tag.kind = closing ? Kind::Close : bytes_[end - 1] == '/' ? Kind::Empty : Kind::Open;
    const std::size_t nameStart = at_ + (closing ? 2 : 1);
    const std::size_t nameEnd = bytes_.find_first_of(" \t\r\n/>", nameStart);
    tag.name = bytes_.substr(nameStart, std::min(nameEnd, end) - nameStart);
    tag.end = end + 1;
    at_ = tag.end;
    return tag;
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
};

// One message's element read on its own.
std::optional<Value> readMessageElement(std::string_view element) {
  std::string document = "<plist version=\"1.0\">";
  document.append(element);
  document.append("</plist>");
  Value message = platform::readPropertyListData(document);
  if (message.isNil()) return std::nullopt;
  return message;
}

// The message whose open tag was just read: read plainly when it can be (the scan then goes on after
// it), else found whole and left to the platform's reader. False when the file ends inside it.
bool readXmlMessage(std::string_view bytes, XmlTags& tags, const XmlTags::Tag& tag, Reading& reading,
                    std::size_t& unreadable) {
  std::size_t plainEnd = 0;
  std::optional<Value> message = readPlainMessage(bytes.substr(tag.begin), plainEnd);
  if (message) {
    tags.resumeAt(tag.begin + plainEnd);
    reading.messages.push_back(std::move(*message));
    return true;
  }
  const std::size_t end = tag.kind == XmlTags::Kind::Empty ? tag.end : tags.endOfElement();
  if (end == 0) return false;
  message = readMessageElement(bytes.substr(tag.begin, end - tag.begin));
  if (message) {
    reading.messages.push_back(std::move(*message));
  } else {
    ++unreadable;
  }
  return true;
}

// The messages of the list that starts after the open tag of the <array>.
void readXmlMessages(std::string_view bytes, XmlTags& tags, Reading& reading, const GoOn& goOn) {
  std::size_t unreadable = 0;
  for (;;) {
    if (goOn && !goOn()) {
      reading.abandoned = true;
      reading.problem = "the read was abandoned";
      return;
    }
    const XmlTags::Tag tag = tags.next();
    if (tag.kind == XmlTags::Kind::End) {
      reading.problem = "it ends before its list does";
      break;
    }
    if (tag.kind == XmlTags::Kind::Close) {
      if (tag.name != "array") reading.problem = "its markup is damaged";
      break;
    }
    if (!readXmlMessage(bytes, tags, tag, reading, unreadable)) {
      reading.problem = "it ends inside a message";
      break;
    }
  }
  if (unreadable > 0 && reading.problem.empty()) {
    reading.problem = std::to_string(unreadable) + " of its messages do not read";
  }
}

Reading readXml(std::string_view bytes, const GoOn& goOn) {
  Reading reading;
  XmlTags tags(bytes);
  const XmlTags::Tag root = tags.next();
  if (root.kind != XmlTags::Kind::Open || root.name != "plist") {
    reading.problem = "it is no XML property list";
    return reading;
  }
  const XmlTags::Tag list = tags.next();
  if (list.kind == XmlTags::Kind::Empty && list.name == "array") return reading;
  if (list.kind != XmlTags::Kind::Open || list.name != "array") {
    reading.problem = "it holds no list";
    return reading;
  }
  readXmlMessages(bytes, tags, reading, goOn);
  return reading;
}

Reading readBinary(std::string_view bytes) {
  Reading reading;
  Value list = platform::readPropertyListData(bytes, platform::PropertyListRoot::Array);
  if (list.isArray()) {
    reading.messages = list.arrayItems();
  } else {
    reading.problem = "it is a binary list that does not read";
  }
  return reading;
}


}  // namespace


Reading readBytes(std::string_view bytes, const GoOn& goOn) {
  if (bytes.starts_with("bplist")) return readBinary(bytes);
  return readXml(bytes, goOn);
}

Reading readFile(const std::string& path, const GoOn& goOn) {
  std::optional<std::string> bytes = platform::files::readText(path, kMaximumReadBytes);
  if (!bytes) {
    Reading reading;
    reading.problem = "it is no regular file, or larger than " + std::to_string(kMaximumReadBytes) + " bytes";
    return reading;
  }
  return readBytes(*bytes, goOn);
}

}  // namespace message_store
