/*
 * Pins down what the XML model promises its callers, using short texts whose whole tree is known.
 * Most tests follow one path: parse a text, check that a document came back, then step from handle
 * to handle by name or order. Others feed in texts that must be refused, or let the document go
 * while handles into it are still in use. Lookups that find nothing give an empty optional, so the
 * tests check presence with EXPECT_FALSE, and failed ASSERT checks stop a test before it
 * dereferences.
 */
#include "common/helpers/rapid_xml.h"

#include <gtest/gtest.h>

namespace {

// Turns a node list into its names, so one comparison covers both the count and the order.
std::vector<std::string> names(const std::vector<RapidXMLNode>& nodes) {
  std::vector<std::string> out;
  for (const RapidXMLNode& node : nodes) out.push_back(node.name());
  return out;
}

TEST(RapidXMLTest, NavigatesElementsAndAttributesByName) {
  auto doc = RapidXMLDoc::initWithParse(R"(<?xml version="1.0"?><!-- c --><a x="1" y="2"><b/><c/><b/></a>)");
  ASSERT_TRUE(doc);
  auto root = doc->firstNode("a");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name(), "a");
  EXPECT_EQ(root->value(), "");  // an element without text

  std::vector<RapidXMLNode> bs = root->nodeArray("b");
  ASSERT_EQ(bs.size(), 2u);
  // Equality is about which node it is, not what it holds: the two b elements look alike but sit
  // at different places.
  EXPECT_FALSE(bs[0].isEqualToNode(bs[1]));
  EXPECT_TRUE(bs[1].isEqualToNode(*root->lastNode("b")));
  EXPECT_EQ(names(root->nodeArray()), (std::vector<std::string>{"b", "c", "b"}));
  EXPECT_EQ(bs[0].nextNode()->name(), "c");
  EXPECT_TRUE(bs[0].nextNode("b")->isEqualToNode(bs[1]));
  EXPECT_TRUE(bs[1].previousNode("b")->isEqualToNode(bs[0]));
  EXPECT_FALSE(bs[0].previousNode());
  EXPECT_FALSE(root->firstNode("B"));  // names compare case-sensitively
  EXPECT_FALSE(bs[0].firstNode());
  EXPECT_FALSE(bs[0].lastNode());

  auto y = root->lastAttribute();
  // The later lines dereference y, so the test has to stop here if it is empty.
  ASSERT_TRUE(y);
  EXPECT_EQ(y->name(), "y");
  EXPECT_EQ(y->value(), "2");
  EXPECT_EQ(y->previousAttribute()->value(), "1");
  EXPECT_FALSE(y->nextAttribute());
  EXPECT_TRUE(root->firstAttribute("y")->isEqualToAttribute(*y));
  EXPECT_FALSE(root->firstAttribute("z"));
  EXPECT_EQ(root->attributeArray().size(), 2u);
  EXPECT_EQ(root->attributeArray("x").size(), 1u);

  // The declaration and the comment are skipped: the element is the only top-level node.
  EXPECT_EQ(names(doc->nodeArray()), (std::vector<std::string>{"a"}));
  // A name that matches nothing gives an empty list.
  EXPECT_TRUE(doc->nodeArray("b").empty());
}

TEST(RapidXMLTest, TextEntitiesAndCharacterDataBecomeValues) {
  auto doc = RapidXMLDoc::initWithParse("<r><t>fish &amp; chips</t><d><![CDATA[<raw>]]></d><e>中文</e></r>");
  ASSERT_TRUE(doc);
  auto root = doc->firstNode();
  EXPECT_EQ(root->firstNode("t")->value(), "fish & chips");
  // Character data is a child node of its own, without a name.
  auto data = root->firstNode("d")->firstNode();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->name(), "");
  EXPECT_EQ(data->value(), "<raw>");
  EXPECT_EQ(root->firstNode("e")->value(), "中文");
  EXPECT_EQ(root->firstNode("t")->description(), "Node t -> fish & chips");
  EXPECT_EQ(root->firstNode("t")->firstNode()->name(), "");  // the text is a data node too
}

TEST(RapidXMLTest, DamagedTextsGiveNoDocument) {
  const char* damaged[] = {
      "<a><b></a",          // unclosed tag
      "<a>",                // truncated
      "<a x=1/>",           // unquoted attribute
      "text outside",       // no markup
      "<a>&#xZZ;</a>",      // bad character reference
      "<a><!-- open</a>",   // unterminated comment
      "<a><![CDATA[x</a>",  // unterminated character data
      "<?xml version='1.0'",
  };
  // The text is streamed into the message, so a failure shows which entry was accepted.
  for (const char* text : damaged) EXPECT_FALSE(RapidXMLDoc::initWithParse(text)) << text;
  auto empty = RapidXMLDoc::initWithParse("");
  // An empty text is not damaged: it gives a document that simply has no nodes.
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->firstNode());
  EXPECT_TRUE(empty->nodeArray().empty());
}

TEST(RapidXMLTest, RefusesNestingDeepEnoughToExhaustTheStack) {
  // Builds matching tags: a depth of 2 with "<a>" gives "<a><a></a></a>".
  auto nested = [](int depth, const std::string& open) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
  };
  EXPECT_FALSE(RapidXMLDoc::initWithParse(nested(200000, "<a>")));
  // The quoted > belongs to the attribute value and does not end the tag, so these tags nest just
  // as deep.
  EXPECT_FALSE(RapidXMLDoc::initWithParse(nested(200000, "<a q='>'>")));
  auto deepButFine = RapidXMLDoc::initWithParse(nested(500, "<a>"));
  ASSERT_TRUE(deepButFine);
  // Self-closed tags, comments and character data do not nest.
  std::string wide;
  // Each round holds three things that could be mistaken for an opening tag, 15000 in all, yet the
  // real depth stays at two.
  for (int i = 0; i < 5000; ++i) wide += "<b/><!-- <a> --><![CDATA[<a>]]>";
  EXPECT_TRUE(RapidXMLDoc::initWithParse("<r>" + wide + "</r>"));
}

TEST(RapidXMLTest, HandlesKeepTheDocumentAlive) {
  std::optional<RapidXMLNode> child;
  std::optional<RapidXMLAttribute> attribute;
  {
    // The document is local to this block, so after it only the two handles are left to keep the
    // parsed text and tree usable.
    auto doc = RapidXMLDoc::initWithParse(R"(<root k="v"><child>text</child></root>)");
    ASSERT_TRUE(doc);
    child = doc->firstNode()->firstNode("child");
    attribute = doc->firstNode()->firstAttribute();
  }
  EXPECT_EQ(child->name(), "child");
  EXPECT_EQ(child->value(), "text");
  EXPECT_EQ(attribute->description(), "Attribute k -> v");
}

TEST(RapidXMLTest, DocumentDescriptionListsTheTopLevelNodes) {
  auto doc = RapidXMLDoc::initWithParse("<a>1</a><b/>");
  ASSERT_TRUE(doc);
  // Nodes are separated by a comma with none after the last, and the arrow stays even when the
  // value is empty.
  EXPECT_EQ(doc->description(), "(\n    Node a -> 1,\n    Node b -> \n)");
  auto first = doc->firstNode();
  EXPECT_TRUE(first->isEqual(*doc->firstNode()));
  EXPECT_FALSE(first->isEqual(*first->nextNode()));
  EXPECT_FALSE(first->isEqualToCNode(nullptr));
}

}  // namespace
