#include "common/helpers/rapid_xml.h"

#include <rapidxml/rapidxml.hpp>

#include <cstring>

namespace {

using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

// The parser descends once per open element and has no limit of its own, so a hostile text of a
// few hundred thousand nested tags would exhaust the stack. No document this model serves comes
// near this depth.
constexpr std::size_t kMaximumDepth = 512;

// The parser's pointer and length for a name; nullptr matches everything. An empty name must still
// point at a terminated text, because the parser measures a zero length itself.
const char* namePointer(XMLName name) {
  if (!name) return nullptr;
  return name->empty() ? "" : name->data();
}
std::size_t nameSize(XMLName name) { return name ? name->size() : 0; }

bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

const char* skipPast(const char* p, const char* end) {
  const char* found = std::strstr(p, end);
  return found ? found + std::strlen(end) : p + std::strlen(p);
}

// A document type skips nested [ ] groups before its closing '>', as the parser does.
const char* skipDocumentType(const char* p) {
  while (*p && *p != '>') {
    if (*p++ != '[') continue;
    for (int depth = 1; *p && depth > 0; ++p) {
      if (*p == '[') ++depth;
      if (*p == ']') --depth;
    }
  }
  return *p ? p + 1 : p;
}

// Past the '>' of a start tag, honouring quoted attribute values; tells whether it closed itself.
const char* skipStartTag(const char* p, bool& selfClosing) {
  char quote = 0;
  char previous = 0;
  for (; *p; ++p) {
    if (quote) {
      if (*p == quote) quote = 0;
    } else if (*p == '"' || *p == '\'') {
      quote = *p;
    } else if (*p == '>') {
      selfClosing = previous == '/';
      return p + 1;
    }
    previous = *p;
  }
  selfClosing = true;
  return p;
}

// Follows the parser's own reading of markup (what it skips and where elements open and close),
// so the depth seen here is the depth the parser would reach before it either finishes or fails.
bool nestsTooDeep(const char* p) {
  std::size_t depth = 0;
  while (*p) {
    if (*p++ != '<') continue;
    if (*p == '/') {
      if (depth > 0) --depth;
      p = skipPast(p, ">");
    } else if (*p == '?') {
      p = skipPast(p, "?>");
    } else if (std::strncmp(p, "!--", 3) == 0) {
      p = skipPast(p + 3, "-->");
    } else if (std::strncmp(p, "![CDATA[", 8) == 0) {
      p = skipPast(p + 8, "]]>");
    } else if (std::strncmp(p, "!DOCTYPE", 8) == 0 && isBlank(p[8])) {
      p = skipDocumentType(p + 9);
    } else if (*p == '!') {
      p = skipPast(p, ">");
    } else {
      bool selfClosing = false;
      p = skipStartTag(p, selfClosing);
      if (!selfClosing && ++depth > kMaximumDepth) return true;
    }
  }
  return false;
}

std::string text(const char* chars, std::size_t size) { return chars ? std::string(chars, size) : std::string(); }

std::optional<RapidXMLNode> nodeHandle(const Node* node, const std::shared_ptr<const RapidXMLDoc>& doc) {
  if (!node) return std::nullopt;
  return RapidXMLNode(node, doc);
}

std::optional<RapidXMLAttribute> attributeHandle(const Attribute* attribute,
                                                 const std::shared_ptr<const RapidXMLDoc>& doc) {
  if (!attribute) return std::nullopt;
  return RapidXMLAttribute(attribute, doc);
}

}  // namespace

// --- Document -------------------------------------------------------------------------------------

struct RapidXMLDoc::Parsed {
  std::vector<char> buffer;
  rapidxml::xml_document<char> document;
};

RapidXMLDoc::RapidXMLDoc(std::unique_ptr<Parsed> parsed) : parsed_(std::move(parsed)) {}
RapidXMLDoc::~RapidXMLDoc() = default;

std::shared_ptr<RapidXMLDoc> RapidXMLDoc::initWithParse(std::string_view xml) {
  auto parsed = std::make_unique<Parsed>();
  // The tree points into this buffer, so it lives as long as the document; the zeros after the
  // text end every scan of the parser.
  parsed->buffer.assign(xml.size() + 16, '\0');
  std::memcpy(parsed->buffer.data(), xml.data(), xml.size());
  if (nestsTooDeep(parsed->buffer.data())) return nullptr;
  try {
    parsed->document.parse<rapidxml::parse_default>(parsed->buffer.data());
  } catch (const rapidxml::parse_error&) {
    return nullptr;
  }
  return std::shared_ptr<RapidXMLDoc>(new RapidXMLDoc(std::move(parsed)));
}

std::optional<RapidXMLNode> RapidXMLDoc::firstNode(XMLName name) const {
  const Node* found = parsed_->document.first_node(namePointer(name), nameSize(name));
  if (!found) return std::nullopt;
  return RapidXMLNode(found, shared_from_this());
}

std::vector<RapidXMLNode> RapidXMLDoc::nodeArray(XMLName name) const {
  std::optional<RapidXMLNode> first = firstNode(name);
  if (!first) return {};
  std::vector<RapidXMLNode> nodes{*first};
  for (auto next = first->nextNode(name); next; next = next->nextNode(name)) nodes.push_back(*next);
  return nodes;
}

std::string RapidXMLDoc::description() const {
  platform::Array items;
  for (const RapidXMLNode& node : nodeArray()) items.emplace_back(std::make_shared<RapidXMLNode>(node));
  return platform::Value(std::move(items)).description();
}

// --- Node -----------------------------------------------------------------------------------------

RapidXMLNode::RapidXMLNode(const Node* node, std::shared_ptr<const RapidXMLDoc> doc)
    : node_(node), doc_(std::move(doc)) {}

// The parser asserts that siblings are asked only of a node with a parent and the last child only
// of a node with children, so those cases answer nothing before it is asked.
std::optional<RapidXMLNode> RapidXMLNode::nextNode(XMLName name) const {
  if (!node_->parent()) return std::nullopt;
  return nodeHandle(node_->next_sibling(namePointer(name), nameSize(name)), doc_);
}

std::optional<RapidXMLNode> RapidXMLNode::previousNode(XMLName name) const {
  if (!node_->parent()) return std::nullopt;
  return nodeHandle(node_->previous_sibling(namePointer(name), nameSize(name)), doc_);
}

std::optional<RapidXMLNode> RapidXMLNode::firstNode(XMLName name) const {
  return nodeHandle(node_->first_node(namePointer(name), nameSize(name)), doc_);
}

std::optional<RapidXMLNode> RapidXMLNode::lastNode(XMLName name) const {
  if (!node_->first_node()) return std::nullopt;
  return nodeHandle(node_->last_node(namePointer(name), nameSize(name)), doc_);
}

std::optional<RapidXMLAttribute> RapidXMLNode::firstAttribute(XMLName name) const {
  return attributeHandle(node_->first_attribute(namePointer(name), nameSize(name)), doc_);
}

std::optional<RapidXMLAttribute> RapidXMLNode::lastAttribute(XMLName name) const {
  return attributeHandle(node_->last_attribute(namePointer(name), nameSize(name)), doc_);
}

std::vector<RapidXMLNode> RapidXMLNode::nodeArray(XMLName name) const {
  std::vector<RapidXMLNode> nodes;
  for (auto node = firstNode(name); node; node = node->nextNode(name)) nodes.push_back(*node);
  return nodes;
}

std::vector<RapidXMLAttribute> RapidXMLNode::attributeArray(XMLName name) const {
  std::vector<RapidXMLAttribute> attributes;
  for (auto attribute = firstAttribute(name); attribute; attribute = attribute->nextAttribute(name)) {
    attributes.push_back(*attribute);
  }
  return attributes;
}

std::string RapidXMLNode::name() const { return text(node_->name(), node_->name_size()); }
std::string RapidXMLNode::value() const { return text(node_->value(), node_->value_size()); }

bool RapidXMLNode::isEqual(const platform::ValueObject& other) const {
  const auto* node = dynamic_cast<const RapidXMLNode*>(&other);
  return node && isEqualToNode(*node);
}

std::string RapidXMLNode::description() const { return "Node " + name() + " -> " + value(); }

// --- Attribute ------------------------------------------------------------------------------------

RapidXMLAttribute::RapidXMLAttribute(const Attribute* attribute, std::shared_ptr<const RapidXMLDoc> doc)
    : attribute_(attribute), doc_(std::move(doc)) {}

std::optional<RapidXMLAttribute> RapidXMLAttribute::nextAttribute(XMLName name) const {
  return attributeHandle(attribute_->next_attribute(namePointer(name), nameSize(name)), doc_);
}

std::optional<RapidXMLAttribute> RapidXMLAttribute::previousAttribute(XMLName name) const {
  return attributeHandle(attribute_->previous_attribute(namePointer(name), nameSize(name)), doc_);
}

std::string RapidXMLAttribute::name() const { return text(attribute_->name(), attribute_->name_size()); }
std::string RapidXMLAttribute::value() const { return text(attribute_->value(), attribute_->value_size()); }

bool RapidXMLAttribute::isEqual(const platform::ValueObject& other) const {
  const auto* attribute = dynamic_cast<const RapidXMLAttribute*>(&other);
  return attribute && isEqualToAttribute(*attribute);
}

std::string RapidXMLAttribute::description() const { return "Attribute " + name() + " -> " + value(); }
