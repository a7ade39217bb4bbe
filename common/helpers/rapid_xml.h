#pragma once
// An object model over the RapidXML parser. A document owns its parsed text and tree; nodes and
// attributes are light handles that share ownership of the document, so a handle stays usable after
// the document object itself is dropped. Two handles on the same node are distinct objects that
// compare equal.
//
// A name argument left out (nullopt) matches every node or attribute; a given name matches
// case-sensitively. Navigation that finds nothing gives nullopt; the array forms give an empty array.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

namespace rapidxml {
template <class Ch>
class xml_node;
template <class Ch>
class xml_attribute;
}  // namespace rapidxml

class RapidXMLDoc;
class RapidXMLAttribute;

using XMLName = std::optional<std::string_view>;

class RapidXMLNode final : public platform::ValueObject {
 public:
  RapidXMLNode(const rapidxml::xml_node<char>* node, std::shared_ptr<const RapidXMLDoc> doc);

  std::optional<RapidXMLNode> nextNode(XMLName name = std::nullopt) const;
  std::optional<RapidXMLNode> previousNode(XMLName name = std::nullopt) const;
  std::optional<RapidXMLNode> firstNode(XMLName name = std::nullopt) const;
  std::optional<RapidXMLNode> lastNode(XMLName name = std::nullopt) const;
  std::optional<RapidXMLAttribute> firstAttribute(XMLName name = std::nullopt) const;
  std::optional<RapidXMLAttribute> lastAttribute(XMLName name = std::nullopt) const;
  std::vector<RapidXMLNode> nodeArray(XMLName name = std::nullopt) const;
  std::vector<RapidXMLAttribute> attributeArray(XMLName name = std::nullopt) const;

  // Empty when the parser has none (a data node has no name, an element without text no value).
  std::string name() const;
  std::string value() const;

  bool isEqualToCNode(const rapidxml::xml_node<char>* node) const { return node_ == node; }
  bool isEqualToNode(const RapidXMLNode& other) const { return node_ == other.node_; }
  bool isEqual(const platform::ValueObject& other) const override;
  // "Node <name> -> <value>"
  std::string description() const override;

 private:
  const rapidxml::xml_node<char>* node_;
  std::shared_ptr<const RapidXMLDoc> doc_;
};

class RapidXMLAttribute final : public platform::ValueObject {
 public:
  RapidXMLAttribute(const rapidxml::xml_attribute<char>* attribute, std::shared_ptr<const RapidXMLDoc> doc);

  // Neighbours on the same node; an attribute that belongs to no node has none.
  std::optional<RapidXMLAttribute> nextAttribute(XMLName name = std::nullopt) const;
  std::optional<RapidXMLAttribute> previousAttribute(XMLName name = std::nullopt) const;

  std::string name() const;
  std::string value() const;

  bool isEqualToCAttribute(const rapidxml::xml_attribute<char>* attribute) const { return attribute_ == attribute; }
  bool isEqualToAttribute(const RapidXMLAttribute& other) const { return attribute_ == other.attribute_; }
  bool isEqual(const platform::ValueObject& other) const override;
  // "Attribute <name> -> <value>"
  std::string description() const override;

 private:
  const rapidxml::xml_attribute<char>* attribute_;
  std::shared_ptr<const RapidXMLDoc> doc_;
};

class RapidXMLDoc final : public std::enable_shared_from_this<RapidXMLDoc> {
 public:
  // Parses a private copy of the text with the parser's default options: declarations, comments,
  // document types and processing instructions are skipped, character data becomes nodes and
  // entities are translated. Null for a text that does not parse; never throws.
  static std::shared_ptr<RapidXMLDoc> initWithParse(std::string_view text);

  std::optional<RapidXMLNode> firstNode(XMLName name = std::nullopt) const;
  // The top-level nodes in document order.
  std::vector<RapidXMLNode> nodeArray(XMLName name = std::nullopt) const;
  // The old text form of the top-level nodes' descriptions.
  std::string description() const;

  ~RapidXMLDoc();
  RapidXMLDoc(const RapidXMLDoc&) = delete;
  RapidXMLDoc& operator=(const RapidXMLDoc&) = delete;

 private:
  struct Parsed;
  explicit RapidXMLDoc(std::unique_ptr<Parsed> parsed);

  std::unique_ptr<Parsed> parsed_;
};
